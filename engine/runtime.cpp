/*
 * Runs the program: starts SDL and the services, then drives one frame after another until
 * quitting is asked for. SDL events become queued input in design units, and later in the same
 * frame that queue goes to touch targets, key listeners and tilt listeners. Listeners of each kind
 * share one list, where removal just sets a mark and the dead ones are erased once per frame. All
 * state sits in a single object reached through S(). Its fields are meant for the thread that runs
 * the frames, apart from the posted functions, which have their own lock.
 */
#include "engine/runtime.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <mutex>

#include "engine/ads.h"
#include "engine/analytics.h"
#include "engine/audio.h"
#include "engine/device.h"
#include "engine/dialogs.h"
#include "engine/documents.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/settings.h"
#include "engine/tablefile.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/scene.h"
#include "engine/timer.h"
#include "engine/tween.h"

namespace lumo::runtime {
namespace {

enum class Kind { EnterFrame, Key, Accel, Hook };

// One record type serves four kinds, and just the callback that matches kind is filled in.
struct Listener {
    uint64_t id;
    Kind kind;
    FramePhase phase = FramePhase::Events;
    LifeRef owner;
    // False for frame hooks, which stay until they are removed or the runtime shuts down.
    bool hasOwner = true;
    // Marked instead of erased, so positions in the list hold while a loop is calling listeners.
    bool removed = false;
    FrameFn frame;
    KeyFn key;
    AccelFn accel;
    std::function<void()> hook;
};

// type tells which of the fields below count.
struct InputEvent {
    enum Type { Touch, Key, Accel } type = Touch;
    TouchPhase phase = TouchPhase::Began;
    int id = 0;
    double x = 0, y = 0;
    std::string key;
    KeyPhase keyPhase = KeyPhase::Down;
    AccelEvent accel;
};

// What is known about one finger between "began" and its end. The pointers are weak, so a touch
// doesn't keep a removed object alive.
struct TouchState {
    double xStart = 0, yStart = 0;
    std::weak_ptr<DisplayObject> beganOn;  // the object that consumed "began"
    std::weak_ptr<DisplayObject> interceptor;
    std::weak_ptr<DisplayObject> focus;
    // Kept apart from focus, so that a focus object which has died can be told from no focus at
    // all.
    bool hasFocus = false;
};

struct State {
    bool inited = false;
    RuntimeOptions opts;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    Viewport vp;
    // Milliseconds since init; timers, tweens and scenes are updated with this value.
    double clock = 0;
    uint64_t realStart = 0;
    uint64_t frames = 0;
    int fps = 60;
    bool quit = false;
    std::vector<Listener> listeners;
    uint64_t nextId = 1;
    std::deque<InputEvent> input;
    std::map<int, TouchState> touches;
    int primaryTouch = -1;  // single-touch mode: the finger being followed
    bool multitouch = false;
    std::function<bool(const DisplayObject*)> touchAllowed;
    // Guards posted, and nothing else in this struct.
    std::mutex postMutex;
    std::vector<std::function<void()>> posted;
    // Desktop tilt from the arrow keys.
    bool arrows[4] = {false, false, false, false};
    // Remembers that the last arrow reading was tilted, so that one level reading follows when the
    // keys are released.
    bool arrowsTilted = false;
    double accelInterval = 1000.0 / 10;
    double lastAccel = 0;
    SDL_Sensor* sensor = nullptr;
    bool mouseDown = false;
};

State& S() {
    static State s;
    return s;
}

// Fits the 960 by 720 design area into the window and centres it. At 1920 by 1080 the scale is
// min(2, 1.5) = 1.5, offsetX is (1920 - 1440) / 2 = 240, offsetY is 0 and the visible area is 1280
// by 720.
void computeViewport(int w, int h) {
    auto& v = S().vp;
    // At least one pixel each way, so the scale can't become 0 and toDesign can divide by it.
    v.pixelsW = std::max(1, w);
    v.pixelsH = std::max(1, h);
    v.scale = std::min(v.pixelsW / 960.0, v.pixelsH / 720.0);
    Vec2 vis = visibleArea(v.pixelsW, v.pixelsH);
    v.visibleW = vis.x;
    v.visibleH = vis.y;
    v.offsetX = (v.pixelsW - 960.0 * v.scale) / 2;
    v.offsetY = (v.pixelsH - 720.0 * v.scale) / 2;
}

// Ids count up from 1 and aren't reused, even after a shutdown, so an old id can't remove a newer
// listener.
ListenerId addListener(Listener l) {
    l.id = S().nextId++;
    S().listeners.push_back(std::move(l));
    return ListenerId{S().listeners.back().id};
}

bool listenerLive(const Listener& l) { return !l.removed && (!l.hasOwner || l.owner.alive()); }

// Goes by index and reads the size afresh, because a hook may add listeners and make the vector
// move.
void runHooks(FramePhase phase) {
    auto& ls = S().listeners;
    for (size_t i = 0; i < ls.size(); ++i) {
        if (ls[i].kind != Kind::Hook || ls[i].phase != phase || !listenerLive(ls[i])) continue;
        // The copy keeps the function alive while it runs, even if the vector moves underneath.
        auto fn = ls[i].hook;
        fn();
    }
}

// ---- touch dispatch

void collectHits(const ObjPtr& o, double x, double y, std::vector<ObjPtr>& out) {
    // Fills out with touch candidates, frontmost first. A hidden or fully transparent object takes
    // its whole subtree out.
    if (!o->isVisible || o->alpha <= 0 || o->removed()) return;
    if (o->kind == DisplayObject::Kind::Group) {
        auto* g = static_cast<Group*>(o.get());
        if (g->mask) {
            // A masked group hides (and takes no touches) where its mask is black.
            if (!g->hitTest(x, y)) return;
        }
        auto kids = g->children();  // copy: handlers may change the tree later
        // Later children come first, and the group itself follows its children, so a child gets a
        // touch before its parent.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) collectHits(*it, x, y, out);
        if (g->hasTouch() && g->hitTest(x, y)) out.push_back(o);
        return;
    }
    if (o->hasTouch() && o->hitTest(x, y)) out.push_back(o);
}

// While the Top layer has a visible child, objects outside that layer get no touches. Otherwise
// the installed filter decides, and without a filter everything passes.
bool allowed(const DisplayObject* o) {
    Group* top = stage::layer(Layer::Top);
    bool topActive = false;
    for (auto& c : top->children())
        if (c->isVisible) topActive = true;
    const DisplayObject* p = o;
    bool underTop = false;
    for (; p; p = p->parent())
        if (p == top) underTop = true;
    if (topActive) return underTop;
    if (underTop) return true;
    return !S().touchAllowed || S().touchAllowed(o);
}

void deliverTouch(const InputEvent& ev) {
    auto& st = S();
    if (!st.multitouch) {
        if (ev.phase == TouchPhase::Began) {
            // In single-touch mode the first finger is followed until it ends; others are ignored
            // in the meantime.
            if (st.primaryTouch != -1 && st.primaryTouch != ev.id) return;
            st.primaryTouch = ev.id;
        } else if (ev.id != st.primaryTouch) {
            return;
        }
    }
    TouchState& ts = st.touches[ev.id];
    if (ev.phase == TouchPhase::Began) {
        // Starts clean, so nothing is left of an earlier touch with the same id.
        ts = TouchState{};
        ts.xStart = ev.x;
        ts.yStart = ev.y;
    }
    TouchEvent te;
    te.phase = ev.phase;
    te.id = ev.id;
    te.x = ev.x;
    te.y = ev.y;
    te.xStart = ts.xStart;
    te.yStart = ts.yStart;
    te.time = st.clock;
    bool ending = ev.phase == TouchPhase::Ended || ev.phase == TouchPhase::Cancelled;

    // An ancestor of the object the touch began on may take it over (scroll views).
    if (ev.phase != TouchPhase::Began) {
        // Ancestors are asked from the nearest outward on each later event, and the first to
        // accept takes the touch.
        if (ObjPtr began = ts.beganOn.lock()) {
            for (Group* p = began->parent(); p; p = p->parent()) {
                if (!p->interceptTouch(te)) continue;
                ObjPtr taker = p->shared_from_this();
                TouchEvent c = te;
                c.phase = TouchPhase::Cancelled;
                // The one who held the touch until now is told it was cancelled, so that, for
                // example, a pressed look can be undone. If its focus object is gone, nobody is
                // told.
                ObjPtr holder = ts.hasFocus ? ts.focus.lock() : began;
                if (holder && !holder->removed()) holder->dispatchTouch(c);
                // Looked up again, since the handler just called may have changed the touch table.
                TouchState& again = st.touches[ev.id];
                // With beganOn cleared, the search for an interceptor isn't repeated for this
                // touch. The taker gets the current event through the focus branch below.
                again.beganOn.reset();
                again.focus = taker;
                again.hasFocus = true;
                break;
            }
        }
    }
    TouchState& cur = st.touches[ev.id];
    ObjPtr focus = cur.hasFocus ? cur.focus.lock() : nullptr;
    // A focused object gets the event without a hit test, even when the finger has left it. If it
    // is gone, the event goes by position again.
    if (focus && !focus->removed()) {
        focus->dispatchTouch(te);
    } else {
        std::vector<ObjPtr> hits;
        collectHits(std::static_pointer_cast<DisplayObject>(stage::root()->shared_from_this()), ev.x, ev.y, hits);
        // The first handler to return true consumes the event and those behind it don't see it.
        // Each phase is hit-tested at the current point, so without focus "ended" may reach
        // another object than "began".
        for (auto& h : hits) {
            if (!allowed(h.get())) continue;
            // Checked again, as a handler earlier in this loop may have removed the object or its
            // listeners.
            if (h->removed() || !h->hasTouch()) continue;
            if (h->dispatchTouch(te)) {
                if (ev.phase == TouchPhase::Began) st.touches[ev.id].beganOn = h;
                break;
            }
            // A handler that took focus owns the touch from now on.
            if (st.touches[ev.id].hasFocus) break;
        }
    }
    // Done last, so handlers of the final event can still find the touch. It also frees
    // single-touch mode for the next finger.
    if (ending) {
        st.touches.erase(ev.id);
        if (st.primaryTouch == ev.id) st.primaryTouch = -1;
    }
}

void deliverKey(const InputEvent& ev) {
    KeyEvent ke{ev.key, ev.keyPhase};
    auto& ls = S().listeners;
    // Newest first.
    std::vector<KeyFn> fns;
    for (auto it = ls.rbegin(); it != ls.rend(); ++it)
        if (it->kind == Kind::Key && listenerLive(*it)) fns.push_back(it->key);
    // The functions were copied out first, so a handler may add listeners freely. The first to
    // return true stops the rest.
    for (auto& f : fns)
        if (f(ke)) break;
}

// Unlike keys, a reading goes to every live listener, oldest first.
void deliverAccel(const AccelEvent& a) {
    auto& ls = S().listeners;
    for (size_t i = 0; i < ls.size(); ++i) {
        if (ls[i].kind != Kind::Accel || !listenerLive(ls[i])) continue;
        auto fn = ls[i].accel;
        fn(a);
    }
}

// Escape and Android's back key share the name "back". Other keys take SDL's name in lower case,
// so "Left" becomes "left".
std::string keyName(SDL_Keycode k) {
    if (k == SDLK_ESCAPE || k == SDLK_AC_BACK) return "back";
    std::string n = SDL_GetKeyName(k);
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
    return n;
}

// Translates and queues; apart from resizes, quitting and lost textures, nothing acts on the
// events until dispatchInput.
void pumpSdlEvents() {
    auto& st = S();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT: st.quit = true; break;
            case SDL_RENDER_TARGETS_RESET:
            case SDL_RENDER_DEVICE_RESET:
                // The GPU lost its textures: they are made again from the kept surfaces.
                images::dropTextures();
                // The image cache tells its own listeners, but the text cache is separate and has
                // to be dropped as well.
                textcache::dropTextures();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                    int w, h;
                    SDL_GetRendererOutputSize(st.renderer, &w, &h);
                    // Without a renderer the window size stands in for the output size.
                    if (!st.renderer) SDL_GetWindowSize(st.window, &w, &h);
                    computeViewport(w, h);
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
            case SDL_MOUSEMOTION: {
                // SDL also makes mouse events out of touches. They are skipped because the finger
                // events arrive too and would count twice.
                if (e.type == SDL_MOUSEMOTION ? e.motion.which == SDL_TOUCH_MOUSEID
                                              : e.button.which == SDL_TOUCH_MOUSEID)
                    break;
                if (e.type == SDL_MOUSEBUTTONDOWN && e.button.button != SDL_BUTTON_LEFT) break;
                if (e.type == SDL_MOUSEBUTTONUP && e.button.button != SDL_BUTTON_LEFT) break;
                // Moving the mouse with no button held isn't a touch.
                if (e.type == SDL_MOUSEMOTION && !st.mouseDown) break;
                int mx = e.type == SDL_MOUSEMOTION ? e.motion.x : e.button.x;
                int my = e.type == SDL_MOUSEMOTION ? e.motion.y : e.button.y;
                // Window coordinates may differ from renderer pixels on high-DPI screens.
                int ww, wh;
                SDL_GetWindowSize(st.window, &ww, &wh);
                // In a window 800 wide with 1600 pixels of output, mouse x 400 becomes pixel 800.
                double px = mx * double(st.vp.pixelsW) / std::max(1, ww);
                double py = my * double(st.vp.pixelsH) / std::max(1, wh);
                Vec2 d = toDesign(px, py);
                TouchPhase ph = e.type == SDL_MOUSEBUTTONDOWN ? TouchPhase::Began
                                : e.type == SDL_MOUSEBUTTONUP ? TouchPhase::Ended
                                                              : TouchPhase::Moved;
                st.mouseDown = e.type != SDL_MOUSEBUTTONUP;
                // The mouse is touch 0; finger ids below get 1 added to stay clear of it.
                injectTouch(ph, 0, d.x, d.y);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION: {
                // SDL gives finger positions as 0..1 of the window, so they are scaled to pixels
                // first.
                Vec2 d = toDesign(e.tfinger.x * st.vp.pixelsW, e.tfinger.y * st.vp.pixelsH);
                TouchPhase ph = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                                : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                         : TouchPhase::Moved;
                injectTouch(ph, int(e.tfinger.fingerId % 1000000) + 1, d.x, d.y);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                if (e.key.repeat) break;
                SDL_Keycode k = e.key.keysym.sym;
                bool down = e.type == SDL_KEYDOWN;
                // The order left, right, up, down is what dispatchInput expects in arrows. Arrow
                // keys are still sent on as ordinary keys.
                int arrow = k == SDLK_LEFT ? 0 : k == SDLK_RIGHT ? 1 : k == SDLK_UP ? 2 : k == SDLK_DOWN ? 3 : -1;
                if (arrow >= 0) st.arrows[arrow] = down;
                injectKey(keyName(k), down ? KeyPhase::Down : KeyPhase::Up);
                break;
            }
            default: break;
        }
    }
}

void dispatchInput() {
    auto& st = S();
    std::deque<InputEvent> batch;
    // Taking the whole queue first means that input injected by a handler waits for the next frame
    // instead of extending this loop.
    batch.swap(st.input);
    for (auto& ev : batch) {
        switch (ev.type) {
            case InputEvent::Touch: deliverTouch(ev); break;
            case InputEvent::Key: deliverKey(ev); break;
            case InputEvent::Accel: deliverAccel(ev.accel); break;
        }
    }
    // Tilt readings at the interval asked for: a device sensor, else the desktop's arrow keys.
    if (st.clock - st.lastAccel >= st.accelInterval) {
        bool any = false;
        for (auto& l : st.listeners) any |= l.kind == Kind::Accel && listenerLive(l);
        // Without a live tilt listener the sensor isn't read at all.
        if (any) {
            AccelEvent a;
            bool have = false;
            if (st.sensor) {
                float data[3];
                if (SDL_SensorGetData(st.sensor, data, 3) == 0) {
                    // SDL reports the acceleration the device feels (up when held upright);
                    // gravity points the other way. Readings stay on the portrait axes; in the
                    // flipped landscape orientation both axes turn round, so the lowered side
                    // stays the lowered side.
                    double k = -1.0 / SDL_STANDARD_GRAVITY;
                    if (SDL_GetDisplayOrientation(0) == SDL_ORIENTATION_LANDSCAPE_FLIPPED) k = -k;
                    // Dividing by standard gravity gives units of g: about 9.81 on y becomes -1,
                    // or 1 in the flipped orientation. z doesn't depend on the flip, so it doesn't
                    // use k.
                    a = {data[0] * k, data[1] * k, -data[2] / SDL_STANDARD_GRAVITY};
                    have = true;
                }
            }
            bool arrows = st.arrows[0] || st.arrows[1] || st.arrows[2] || st.arrows[3];
            if (!have && (arrows || st.arrowsTilted)) {
                // Desktop: the arrow keys lower that side of the screen; releasing them levels it.
                // Landscape: the screen's x runs along the device's -y axis, its y along -x.
                a.yGravity = (st.arrows[0] ? 0.5 : 0) - (st.arrows[1] ? 0.5 : 0);
                a.xGravity = (st.arrows[2] ? 0.5 : 0) - (st.arrows[3] ? 0.5 : 0);
                // While keys are held this stays true. After release one reading of zero goes out,
                // then it turns false and the readings stop.
                st.arrowsTilted = arrows;
                have = true;
            }
            if (have) deliverAccel(a);
        }
        // Set even when nothing was sent. As this is checked once per frame, the true interval is
        // rounded up to whole frames.
        st.lastAccel = st.clock;
    }
}

// present is false when the picture is to be read back before it is shown.
void render(bool present) {
    auto& st = S();
    if (!st.renderer) return;
    SDL_SetRenderDrawColor(st.renderer, 0, 0, 0, 255);
    SDL_RenderClear(st.renderer);
    {
        RenderContext rc(st.renderer);
        // Maps design units to pixels with the same scale and offsets toPixels uses, so touches
        // and drawing agree.
        rc.setView(Affine{st.vp.scale, 0, 0, st.vp.scale, st.vp.offsetX, st.vp.offsetY});
        stage::root()->draw(rc, Affine{}, 1);
        rc.flush();
    }
    if (present) SDL_RenderPresent(st.renderer);
}

// The platform services: settings, device, storage, audio, dialogs, advertising.
void initServices(const RuntimeOptions& o) {
    auto& st = S();
    // init has set the asset and writable folders before this, and the calls below pass them on.
    settings::load(o.settingsPath, resources::assetRoot());
    device::reset();  // a new run starts from the real values and the settings file
    device::Overrides ov;
    // Just the values given in the options are overridden; the others keep what the device
    // reports.
    if (!o.platform.empty()) ov.platform = o.platform;
    if (!o.locale.empty()) ov.locale = o.locale;
    device::setOverrides(ov);
    device::setWindow(st.window);
    prefs::open(resources::prefDir());
    tablefile::setDir(resources::prefDir());
    documents::setDir(resources::documentsDir());
    audio::Options ao;
    ao.virtualClock = o.virtualClock;
    ao.useDevice = !o.headless;
    // Audio gets the runtime's clock, a way to run functions on the frame thread, and the path
    // lookup, so it needn't know the runtime.
    audio::init(ao, {[] { return now(); }, [](std::function<void()> f) { post(std::move(f)); },
                     [](const std::string& p) { return resources::resolve(p); }});
    // shutdown empties the listener list, so this hook and the one for ads have to be added again
    // at each init.
    addFrameHook(FramePhase::Events, [] { audio::update(); });
    dialogs::setHooks({[](std::function<void()> f) { post(std::move(f)); }, [] { requestQuit(); }});
    dialogs::setWindow(st.window, o.headless);
    dialogs::clearPending();
    ads::reset();
    ads::loadKnobsFromSettings();
    ads::setClock([] { return now(); });
    ads::setSurface(std::make_shared<ads::StageSurface>());
    addFrameHook(FramePhase::AfterTweens, [] { ads::update(); });
}

}  // namespace

// A second call without a shutdown in between returns true and ignores its options. Order matters:
// SDL before the window, the window before the renderer, the renderer before the image cache.
bool init(const RuntimeOptions& o) {
    auto& st = S();
    if (st.inited) return true;
    st.opts = o;
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    // A driver named in the environment is left to stand.
    if (!SDL_getenv("SDL_RENDER_DRIVER")) {
#ifdef __ANDROID__
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
#else
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
#endif
    }
    if (o.headless && !SDL_getenv("SDL_VIDEODRIVER")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        logf("runtime: SDL_Init failed: %s", SDL_GetError());
        return false;
    }
    // A sensor is optional: if none is found the arrow keys supply the tilt.
    if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) {
        for (int i = 0; i < SDL_NumSensors(); ++i)
            if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) {
                st.sensor = SDL_SensorOpen(i);
                break;
            }
    }
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
    TTF_Init();
    resources::setAssetRoot(o.assetRoot);
    resources::setPrefDir(o.prefDir);
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (o.headless ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE);
    st.window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.windowW,
                                 o.windowH, flags);
    if (!st.window) {
        logf("runtime: no window: %s", SDL_GetError());
        return false;
    }
    Uint32 rflags = SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE;
    // Waiting for the display would slow down headless runs and those on a virtual clock.
    if (!o.headless && !o.virtualClock) rflags |= SDL_RENDERER_PRESENTVSYNC;
    st.renderer = SDL_CreateRenderer(st.window, -1, rflags);
    if (st.renderer) {
        SDL_RendererInfo info;
        SDL_GetRendererInfo(st.renderer, &info);
        if (std::string(info.name) == "software") {
            // Too slow and missing custom blending: run without drawing instead.
            logLine("runtime: only the software renderer is available; drawing is off");
            SDL_DestroyRenderer(st.renderer);
            st.renderer = nullptr;
        }
    } else {
        // A missing renderer isn't a failure: logic, timers and sound go on, and the drawing
        // functions return early.
        logf("runtime: no GPU renderer (%s); drawing is off", SDL_GetError());
    }
    // These stay as the size when there is no renderer to ask for its output.
    int w = o.windowW, h = o.windowH;
    if (st.renderer) SDL_GetRendererOutputSize(st.renderer, &w, &h);
    computeViewport(w, h);
    images::setRenderer(st.renderer);
    st.clock = 0;
    initServices(o);
    // Taken after the services have started, so their loading time doesn't count on the clock.
    st.realStart = SDL_GetTicks64();
    st.frames = 0;
    st.quit = false;
    st.inited = true;
    return true;
}

// Stops what can still call into the program first, then frees the caches, and closes SDL last.
void shutdown() {
    auto& st = S();
    if (!st.inited) return;
    scenes::reset();
    tween::cancelAll();
    timer::clearAll();
    audio::shutdown();
    ads::reset();
    ads::setSurface(nullptr);
    for (Layer l : {Layer::Background, Layer::Scenes, Layer::Overlay, Layer::Above, Layer::Top}) stage::layer(l)->clear();
    st.listeners.clear();
    {
        // Work posted for this run (audio completions, closing an interstitial) dies with it.
        std::lock_guard<std::mutex> lk(st.postMutex);
        st.posted.clear();
    }
    st.input.clear();
    st.touches.clear();
    st.primaryTouch = -1;
    st.touchAllowed = nullptr;
    // Drops the textures and tells their owners while the renderer still exists; it is destroyed
    // further down.
    images::setRenderer(nullptr);
    images::clear();
    // Closes the fonts, which has to happen before TTF_Quit.
    textcache::clear();
    if (st.sensor) SDL_SensorClose(st.sensor);
    st.sensor = nullptr;
    if (st.renderer) SDL_DestroyRenderer(st.renderer);
    if (st.window) SDL_DestroyWindow(st.window);
    st.renderer = nullptr;
    st.window = nullptr;
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    st.inited = false;
}

bool initialized() { return S().inited; }
const RuntimeOptions& options() { return S().opts; }
double now() { return S().clock; }

// Runs one frame. dtMs moves a virtual clock, which makes runs repeatable; with a real clock it is
// ignored and the time since init is used.
void frame(double dtMs) {
    auto& st = S();
    if (st.opts.virtualClock)
        st.clock += dtMs;
    else
        st.clock = double(SDL_GetTicks64() - st.realStart);
    ++st.frames;

    pumpSdlEvents();
    {
        std::vector<std::function<void()>> posted;
        {
            std::lock_guard<std::mutex> lk(st.postMutex);
            // Swapping under the lock and calling without it lets a posted function call post
            // itself. What it adds runs in the next frame.
            posted.swap(st.posted);
        }
        for (auto& f : posted) f();
    }
    runHooks(FramePhase::Events);
    // Input comes before timers and tweens, so what a handler starts is already updated in this
    // frame.
    dispatchInput();
    timer::update(st.clock);
    tween::update(st.clock);
    runHooks(FramePhase::AfterTweens);
    {
        auto& ls = st.listeners;
        // Goes by index and copies the function for the same reason as runHooks: a handler may add
        // listeners.
        for (size_t i = 0; i < ls.size(); ++i) {
            if (ls[i].kind != Kind::EnterFrame || !listenerLive(ls[i])) continue;
            auto fn = ls[i].frame;
            fn(st.clock);
        }
    }
    runHooks(FramePhase::Physics);
    scenes::update(st.clock);
    runHooks(FramePhase::AfterScenes);
    // Drop dead listeners.
    st.listeners.erase(std::remove_if(st.listeners.begin(), st.listeners.end(),
                                      [](const Listener& l) { return !listenerLive(l); }),
                       st.listeners.end());
    // BeforeDraw hooks are skipped together with the drawing.
    if (st.opts.draw && st.renderer) {
        runHooks(FramePhase::BeforeDraw);
        render(true);
    }
}

// At 60 frames a second the budget is 16.67 ms; after 5 ms of work it waits 11 ms, the fraction
// being dropped. Less than a millisecond to spare isn't waited for.
void run() {
    auto& st = S();
    while (!st.quit) {
        uint64_t t0 = SDL_GetTicks64();
        frame();
        double budget = 1000.0 / st.fps;
        double spent = double(SDL_GetTicks64() - t0);
        if (spent + 1 < budget) SDL_Delay(Uint32(budget - spent));
    }
}

void requestQuit() { S().quit = true; }
bool quitRequested() { return S().quit; }
// At least 1, because run divides by it.
void setFrameRate(int fps) { S().fps = std::max(1, fps); }
int frameRate() { return S().fps; }
uint64_t frameCount() { return S().frames; }

const Viewport& viewport() { return S().vp; }

// The design area seen at this window shape: one side stays at 960 or 720 and the other grows. 720
// by 960 pixels gives 960 by 1280. Sizes of zero or less give the plain design area.
Vec2 visibleArea(int pixelsW, int pixelsH) {
    Vec2 v{960, 720};
    if (pixelsW <= 0 || pixelsH <= 0) return v;
    // Compare w/960 with h/720 without dividing, so no rounding noise reaches the edges.
    double w = pixelsW, h = pixelsH;
    if (w * 720 <= h * 960)
        v.y = h * 960 / w;
    else
        v.x = w * 720 / h;
    return v;
}

void setWindowSize(int w, int h) {
    auto& st = S();
    if (st.window) SDL_SetWindowSize(st.window, w, h);
    // Takes effect at once with the size asked for; the size event that follows sets it again from
    // the renderer's real output.
    computeViewport(w, h);
}

// The inverse of toPixels. At 1920 by 1080, with scale 1.5 and offsetX 240, pixel (960,540) is the
// design centre (480,360).
Vec2 toDesign(double px, double py) {
    auto& v = S().vp;
    return {(px - v.offsetX) / v.scale, (py - v.offsetY) / v.scale};
}

Vec2 toPixels(double dx, double dy) {
    auto& v = S().vp;
    return {dx * v.scale + v.offsetX, dy * v.scale + v.offsetY};
}

// The listener ends with its owner: once the owner's reference is no longer alive it isn't called
// and is erased at the end of a frame.
ListenerId addEnterFrame(const Lifetime& owner, FrameFn fn) {
    Listener l{};
    l.kind = Kind::EnterFrame;
    l.owner = owner.ref();
    l.frame = std::move(fn);
    return addListener(std::move(l));
}

ListenerId addKeyListener(const Lifetime& owner, KeyFn fn) {
    Listener l{};
    l.kind = Kind::Key;
    l.owner = owner.ref();
    l.key = std::move(fn);
    return addListener(std::move(l));
}

ListenerId addAccelerometer(const Lifetime& owner, AccelFn fn) {
    Listener l{};
    l.kind = Kind::Accel;
    l.owner = owner.ref();
    l.accel = std::move(fn);
    return addListener(std::move(l));
}

// Rates below 1 count as 1, so the interval is 1000 ms at most; 10 gives 100 ms.
void setAccelerometerInterval(double hz) { S().accelInterval = 1000.0 / std::max(1.0, hz); }

ListenerId addFrameHook(FramePhase phase, std::function<void()> fn) {
    Listener l{};
    l.kind = Kind::Hook;
    l.phase = phase;
    l.hasOwner = false;
    l.hook = std::move(fn);
    return addListener(std::move(l));
}

// Works during dispatch, as the entry just gets a mark that frame acts on later. An unknown id
// does nothing.
void remove(ListenerId id) {
    for (auto& l : S().listeners)
        if (l.id == id.id) l.removed = true;
}

// May be called from another thread; the function runs early in a later frame, on the thread that
// calls frame.
void post(std::function<void()> fn) {
    std::lock_guard<std::mutex> lk(S().postMutex);
    S().posted.push_back(std::move(fn));
}

void injectTouch(TouchPhase phase, int id, double x, double y) {
    auto& q = S().input;
    if (phase == TouchPhase::Moved) {
        // At most one "moved" per finger per frame: keep the latest point.
        for (auto it = q.rbegin(); it != q.rend(); ++it) {
            // Looks for this finger's newest event. Began, Moved to 10, Moved to 20 is queued as
            // Began, Moved to 20, while a move right after Began is added as a new event, so the
            // order of phases is kept.
            if (it->type != InputEvent::Touch || it->id != id) continue;
            if (it->phase == TouchPhase::Moved) {
                it->x = x;
                it->y = y;
                return;
            }
            break;
        }
    }
    InputEvent e;
    e.type = InputEvent::Touch;
    e.phase = phase;
    e.id = id;
    e.x = x;
    e.y = y;
    q.push_back(e);
}

void injectKey(const std::string& keyName, KeyPhase phase) {
    InputEvent e;
    e.type = InputEvent::Key;
    e.key = keyName;
    e.keyPhase = phase;
    S().input.push_back(e);
}

void injectAccel(const AccelEvent& a) {
    InputEvent e;
    e.type = InputEvent::Accel;
    e.accel = a;
    S().input.push_back(e);
}

// Has an effect only while that touch is in progress. deliverTouch checks for it after each
// handler, so focus taken inside a handler ends the search for further targets. A null object
// gives the touch back to hit testing.
void setFocus(DisplayObject* obj, int touchId) {
    auto it = S().touches.find(touchId);
    if (it == S().touches.end()) return;
    if (obj) {
        it->second.focus = obj->weak_from_this();
        it->second.hasFocus = true;
    } else {
        it->second.focus.reset();
        it->second.hasFocus = false;
    }
}

void setMultitouch(bool on) { S().multitouch = on; }
bool multitouch() { return S().multitouch; }
void setTouchRoot(std::function<bool(const DisplayObject*)> allowedFn) { S().touchAllowed = std::move(allowedFn); }

SDL_Window* window() { return S().window; }
SDL_Renderer* renderer() { return S().renderer; }

// Draws outside the normal frame: the clock, timers and input don't advance. The hooks run even
// when there is no renderer.
void drawNow() {
    runHooks(FramePhase::BeforeDraw);
    render(true);
}

bool screenshot(const std::string& file) {
    auto& st = S();
    if (!st.renderer) {
        logLine("runtime: no renderer, no screenshot");
        return false;
    }
    runHooks(FramePhase::BeforeDraw);
    // Read back before presenting, because SDL doesn't keep the back buffer's contents after a
    // present.
    render(false);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, st.vp.pixelsW, st.vp.pixelsH, 32, SDL_PIXELFORMAT_RGBA32);
    bool ok = s && SDL_RenderReadPixels(st.renderer, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels, s->pitch) == 0 &&
              IMG_SavePNG(s, file.c_str()) == 0;
    if (s) SDL_FreeSurface(s);
    // The drawn frame is shown even if saving it failed.
    SDL_RenderPresent(st.renderer);
    if (!ok) logf("runtime: screenshot failed: %s", SDL_GetError());
    return ok;
}

}  // namespace lumo::runtime
