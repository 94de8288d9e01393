/*
 * Keeps named scenes and one overlay, and switches, shows or hides them with optional animated
 * effects. Calls such as gotoScene and showOverlay only queue a request; update() first advances
 * running effects, then starts queued requests in order, and frees destroyed scenes last. All of
 * it shares one Manager, reached through M() without locks, so calls belong on the loop thread.
 * Scene callbacks run in the middle of these steps and may call back in, so the code looks again
 * at its state after them.
 */
#include "engine/scene.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>
#include <set>

#include "engine/log.h"
#include "engine/runtime.h"

namespace lumo {

// Access to Scene's private members for the manager.
class SceneManagerImpl {
public:
    static void setName(Scene& s, const std::string& n) { s.name_ = n; }
    static void endLife(Scene& s) { s.life_.end(); }
};

namespace scenes {
namespace {

struct Request {
    enum Type { Goto, ShowOverlay, HideOverlay } type;
    std::string name;
    Transition t;
    SceneParams params;
    bool modal = false;
};

// Timing of one effect, in milliseconds on the runtime clock. advanceAnims divides by time; the
// start functions finish a zero-length or nameless effect at once, so it never meets a 0 there.
struct Anim {
    bool active = false;
    std::string effect;
    double time = 0, start = 0;
};

struct Manager {
    std::map<std::string, SceneFactory> factories;
    std::map<std::string, std::unique_ptr<Scene>> loaded;
    std::vector<std::unique_ptr<Scene>> graveyard;  // destroyed, freed after the update
    std::string current, previous;
    bool recycleOnChange = false;
    std::deque<Request> queue;
    // Scenes for which removeScene was called while they were leaving; finishTransition destroys
    // them after their hide Did.
    std::set<std::string> removeAfterHide;
    // The scene transition in progress.
    Anim tr;
    std::string from, to;
    // The overlay.
    std::string overlay;
    // A fresh instance for each show, kept out of loaded, so a scene of the same name may exist
    // there as well.
    std::unique_ptr<Scene> overlayScene;
    bool overlayModal = false;
    bool overlayHiding = false;
    Anim ov;
};

Manager& M() {
    static Manager m;
    return m;
}

// p is borrowed: it points into the Request that update() holds on its stack, so a callback must
// copy what it wants to keep.
SceneEvent event(ScenePhase ph, const std::string& name, const SceneParams* p = nullptr) {
    SceneEvent e;
    e.phase = ph;
    e.sceneName = name;
    e.params = p;
    return e;
}

Scene* loadedScene(const std::string& name) {
    auto it = M().loaded.find(name);
    return it == M().loaded.end() ? nullptr : it->second.get();
}

bool isUnder(const DisplayObject* o, const Group* g) {
    if (!g) return false;
    for (const DisplayObject* p = o; p; p = p->parent())
        if (p == g) return true;
    return false;
}

// The predicate captures nothing and reads the Manager at each call, so its answer follows later
// changes. The order of tests matters: the overlay's own view passes first, then a modal overlay
// refuses everything else, and only then does a running transition decide.
void updateTouchRoot() {
    runtime::setTouchRoot([](const DisplayObject* o) {
        auto& m = M();
        if (m.overlayScene && m.overlayScene->view && isUnder(o, m.overlayScene->view.get())) return true;
        if (m.overlayScene && m.overlayModal) return false;
        if (m.tr.active) {
            Scene* in = loadedScene(m.to);
            if (in && in->view && isUnder(o, in->view.get())) return true;
            // The outgoing scene never takes touches; other layers may.
            Scene* out = loadedScene(m.from);
            if (out && out->view && isUnder(o, out->view.get())) return false;
        }
        return true;
    });
}

// Puts a view's transform for an effect at progress f (0..1) of its own half.
void setLook(Group* v, double scale, double rot, double alpha, double dx = 0, double dy = 0) {
    if (!v) return;
    const double cx = 480, cy = 360;
    double r = rot * M_PI / 180, cs = std::cos(r), sn = std::sin(r);
    v->xScale = v->yScale = scale;
    v->rotation = rot;
    // Scaling and rotation act about the view's origin, so x and y are shifted to hold the design
    // centre (480, 360) still. At scale 0.5 without rotation this gives x = 480 - 240 = 240 and y
    // = 360 - 180 = 180.
    v->x = cx - (cs * scale * cx - sn * scale * cy) + dx;
    v->y = cy - (sn * scale * cx + cs * scale * cy) + dy;
    v->alpha = alpha;
}

void resetLook(Group* v) { setLook(v, 1, 0, 1); }

// The look of the outgoing (out = true) or incoming view at time fraction f of the whole transition.
void applyEffect(const std::string& e, Group* v, bool out, double f) {
    if (!v) return;
    // Effect names are read by prefix and substring, so one name can combine parts:
    // zoomOutInFadeRotate shrinks, fades and turns. A name that matches nothing becomes a hard cut
    // at f = 0.5.
    bool fade = e.find("Fade") != std::string::npos || e == "fade";
    bool rotate = e.find("Rotate") != std::string::npos;
    auto has = [&](const char* s) { return e.rfind(s, 0) == 0; };
    if (e == "crossFade") {
        setLook(v, 1, 0, out ? 1 - f : f);
        return;
    }
    if (has("slide") || has("from")) {
        const double W = runtime::viewport().visibleW, H = runtime::viewport().visibleH;
        double dx = 0, dy = 0;
        if (e.find("Left") != std::string::npos) dx = -W;
        if (e.find("Right") != std::string::npos) dx = W;
        if (e.find("Up") != std::string::npos || e.find("Top") != std::string::npos) dy = -H;
        if (e.find("Down") != std::string::npos || e.find("Bottom") != std::string::npos) dy = H;
        if (has("from")) dx = -dx, dy = -dy;
        // The new scene comes in from the opposite side while the old one leaves.
        double k = out ? f : f - 1;
        if (has("from") && out) k = 0;
        // slideLeft with W = 960 at f = 0.25: dx is -960, so the old view sits at -960 * 0.25 =
        // -240 and the new one at -960 * -0.75 = 720, edge to edge.
        setLook(v, 1, 0, 1, dx * k * (has("slide") ? 1 : -1), dy * k * (has("slide") ? 1 : -1));
        return;
    }
    // Two halves: the old scene leaves in the first, the new one arrives in the second.
    double g = out ? std::min(1.0, f * 2) : std::max(0.0, f * 2 - 1);  // progress within own half
    bool visible = out ? f < 0.5 : f >= 0.5;
    double alpha = fade ? (out ? 1 - g : g) : 1;
    if (!visible) alpha = 0;
    double scale = 1, rot = 0;
    if (has("zoomOutIn")) scale = out ? 1 - g : g;
    if (has("zoomInOut")) scale = out ? 1 + g : 2 - g;
    if (rotate) rot = out ? 360 * g : 360 * (g - 1);
    // The floor keeps the transform invertible where a zoom would reach scale 0.
    setLook(v, std::max(scale, 1e-4), rot, alpha);
}

Scene* ensureLoaded(const std::string& name) {
    auto& m = M();
    if (Scene* s = loadedScene(name)) return s;
    auto it = m.factories.find(name);
    if (it == m.factories.end()) return nullptr;
    auto inst = it->second();
    SceneManagerImpl::setName(*inst, name);
    Scene* raw = inst.get();
    // Stored before create runs, so get() finds the scene from inside its own create.
    m.loaded[name] = std::move(inst);
    return raw;
}

void dropView(Scene& s) {
    if (!s.view) return;
    // The local reference keeps the view alive through removeSelf, while the scene already shows
    // none. A null view is also what makes the next startGoto run create again.
    auto v = s.view;
    s.view.reset();
    v->removeSelf();
}

// Runs destroy, ends the scene's life at once and frees it after the update.
void destroyInstance(std::unique_ptr<Scene> s) {
    if (!s) return;
    auto e = event(ScenePhase::Did, s->name());
    s->destroy(e);
    dropView(*s);
    SceneManagerImpl::endLife(*s);
    // The scene may be the one whose callback is now running, so deleting it here would pull the
    // object from under its own code.
    M().graveyard.push_back(std::move(s));
}

void destroyLoaded(const std::string& name) {
    auto& m = M();
    auto it = m.loaded.find(name);
    if (it == m.loaded.end()) return;
    auto inst = std::move(it->second);
    // Erased before destroy runs, so a removeScene for the same name from inside destroy finds
    // nothing and returns.
    m.loaded.erase(it);
    destroyInstance(std::move(inst));
}

void finishOverlayHide() {
    auto& m = M();
    // State is cleared before hide Did, so overlay() is already empty inside the callback; the
    // local pointer keeps the scene alive until destroyInstance takes it.
    auto sc = std::move(m.overlayScene);
    std::string name = m.overlay;
    m.overlay.clear();
    m.ov.active = false;
    m.overlayHiding = false;
    if (!sc) return;
    auto e = event(ScenePhase::Did, name);
    e.parentName = m.current;
    sc->hide(e);
    destroyInstance(std::move(sc));
    updateTouchRoot();
}

// Hides the overlay at once: its hide Will (unless it is already hiding), then Did.
void hideOverlayNow() {
    auto& m = M();
    if (!m.overlayScene) return;
    if (!m.overlayHiding) {
        Scene* sc = m.overlayScene.get();
        m.overlayHiding = true;
        auto e = event(ScenePhase::Will, m.overlay);
        e.parentName = m.current;
        sc->hide(e);
        if (m.overlayScene.get() != sc) return;
    }
    finishOverlayHide();
}

void finishTransition() {
    auto& m = M();
    // Cleared before the callbacks, so removeScene on the old scene from its hide Did destroys it
    // directly; out stays readable after that because the graveyard still owns it.
    m.tr.active = false;
    Scene* in = loadedScene(m.to);
    Scene* out = m.from.empty() ? nullptr : loadedScene(m.from);
    if (in && in->view) resetLook(in->view.get());
    if (out) {
        auto e = event(ScenePhase::Did, m.from);
        out->hide(e);
        if (m.removeAfterHide.erase(m.from)) {
            destroyLoaded(m.from);
        } else if (m.recycleOnChange) {
            dropView(*out);
        } else if (out->view) {
            resetLook(out->view.get());
            out->view->isVisible = false;
        }
    }
    updateTouchRoot();
    if (in) {
        auto e = event(ScenePhase::Did, m.to);
        in->show(e);
    }
}

void startGoto(Request& r) {
    auto& m = M();
    if (r.name == m.current) return;
    if (!m.factories.count(r.name)) {
        logf("scene not found: %s", r.name.c_str());
        return;
    }
    // 0. An overlay hides at once.
    if (m.overlayScene) hideOverlayNow();
    std::string oldName = m.current;
    Scene* old = oldName.empty() ? nullptr : loadedScene(oldName);
    // 1. The old scene's hide Will.
    if (old) {
        auto e = event(ScenePhase::Will, oldName);
        old->hide(e);
    }
    // 2. The new scene's create, when it has no view.
    Scene* in = ensureLoaded(r.name);
    if (!in) return;
    // From here current() names the new scene, so its create and show see themselves as current,
    // while the old scene's hide Will still saw the old name.
    m.previous = oldName;
    m.current = r.name;
    m.from = oldName;
    m.to = r.name;
    if (!in->view) {
        in->view = display::newGroup(stage::layer(Layer::Scenes));
        auto e = event(ScenePhase::Will, r.name, &r.params);
        in->create(e);
    } else {
        stage::layer(Layer::Scenes)->insert(in->view);
    }
    if (!in->view) return;  // the scene removed itself in create
    in->view->isVisible = true;
    // 3. The new scene's show Will.
    {
        auto e = event(ScenePhase::Will, r.name, &r.params);
        in->show(e);
    }
    // 4. The effect.
    m.tr = Anim{true, r.t.effect, r.t.time, runtime::now()};
    updateTouchRoot();
    if (r.t.effect.empty() || r.t.time <= 0) {
        finishTransition();
    } else {
        // If create or show called removeScene on the old scene, the graveyard still owns it, so
        // old can be read here. Its view is then null and applyEffect returns at once.
        Scene* o = old;
        applyEffect(r.t.effect, o && o->view ? o->view.get() : nullptr, true, 0);
        applyEffect(r.t.effect, in->view.get(), false, 0);
    }
}

void startShowOverlay(Request& r) {
    auto& m = M();
    auto it = m.factories.find(r.name);
    if (it == m.factories.end()) {
        logf("scene not found: %s", r.name.c_str());
        return;
    }
    if (m.overlayScene) hideOverlayNow();
    m.overlayScene = it->second();
    SceneManagerImpl::setName(*m.overlayScene, r.name);
    m.overlay = r.name;
    m.overlayModal = r.modal;
    m.overlayHiding = false;
    Scene* sc = m.overlayScene.get();
    sc->view = display::newGroup(stage::layer(Layer::Overlay));
    auto e = event(ScenePhase::Will, r.name, &r.params);
    e.parentName = m.current;
    sc->create(e);
    if (m.overlayScene.get() != sc) return;
    sc->show(e);
    if (m.overlayScene.get() != sc) return;
    updateTouchRoot();
    m.ov = Anim{true, r.t.effect, r.t.time, runtime::now()};
    if (r.t.effect.empty() || r.t.time <= 0) {
        m.ov.active = false;
        // Without an effect, show Did follows at once and still gets the params; after an animated
        // show advanceAnims sends it without them.
        auto d = event(ScenePhase::Did, r.name, &r.params);
        d.parentName = m.current;
        sc->show(d);
    } else {
        applyEffect(r.t.effect, sc->view.get(), false, 0.5);
    }
}

void startHideOverlay(Request& r) {
    auto& m = M();
    if (!m.overlayScene || m.overlayHiding) return;
    Scene* sc = m.overlayScene.get();
    if (m.ov.active) {  // still showing: complete the show first
        m.ov.active = false;
        if (sc->view) resetLook(sc->view.get());
    }
    m.overlayHiding = true;
    auto e = event(ScenePhase::Will, m.overlay);
    e.parentName = m.current;
    sc->hide(e);
    if (m.overlayScene.get() != sc) return;
    if (r.t.effect.empty() || r.t.time <= 0) {
        finishOverlayHide();
    } else {
        m.ov = Anim{true, r.t.effect, r.t.time, runtime::now()};
    }
}

void advanceAnims(double now) {
    auto& m = M();
    if (m.tr.active) {
        double f = std::clamp((now - m.tr.start) / m.tr.time, 0.0, 1.0);
        Scene* in = loadedScene(m.to);
        Scene* out = m.from.empty() ? nullptr : loadedScene(m.from);
        if (f >= 1) {
            finishTransition();
        } else {
            if (out && out->view) applyEffect(m.tr.effect, out->view.get(), true, f);
            if (in && in->view) applyEffect(m.tr.effect, in->view.get(), false, f);
        }
    }
    if (m.ov.active && m.overlayScene) {
        double f = std::clamp((now - m.ov.start) / m.ov.time, 0.0, 1.0);
        Group* v = m.overlayScene->view.get();
        // An overlay's effect is only its own half: in on show, out on hide.
        if (m.overlayHiding) {
            if (f >= 1) {
                finishOverlayHide();
            } else {
                // Maps the overlay's whole time onto the first half of a transition: f = 0.5
                // passes 0.25, for which a two-part effect has g = 0.5.
                applyEffect(m.ov.effect, v, true, f / 2);
            }
        } else if (f >= 1) {
            m.ov.active = false;
            if (v) resetLook(v);
            auto e = event(ScenePhase::Did, m.overlay);
            e.parentName = m.current;
            m.overlayScene->show(e);
        } else {
            applyEffect(m.ov.effect, v, false, 0.5 + f / 2);
        }
    }
}

}  // namespace

// Names given together share a factory but get separate instances, and a repeated name replaces
// the factory for later creations. M() builds the Manager on first use, so this can also run from
// a static initializer.
bool registerScene(const std::vector<std::string>& names, SceneFactory factory) {
    for (auto& n : names) M().factories[n] = factory;
    return true;
}

bool exists(const std::string& name) { return M().factories.count(name) > 0; }

void gotoScene(const std::string& name, Transition t, SceneParams params) {
    auto& q = M().queue;
    // While a transition runs only the last scene request counts.
    q.erase(std::remove_if(q.begin(), q.end(), [](const Request& r) { return r.type == Request::Goto; }), q.end());
    q.push_back(Request{Request::Goto, name, t, std::move(params)});
}

void showOverlay(const std::string& name, bool modal, Transition t, SceneParams params) {
    Request r{Request::ShowOverlay, name, t, std::move(params)};
    r.modal = modal;
    M().queue.push_back(std::move(r));
}

void hideOverlay(Transition t) { M().queue.push_back(Request{Request::HideOverlay, "", t, {}}); }

void removeScene(const std::string& name) {
    auto& m = M();
    if (!loadedScene(name)) return;
    if (m.tr.active && name == m.from) {
        m.removeAfterHide.insert(name);
        return;
    }
    if (name == m.current) {
        logf("scenes: not removing the current scene %s", name.c_str());
        return;
    }
    destroyLoaded(name);
}

void removeHidden() {
    auto& m = M();
    std::vector<std::string> names;
    for (auto& [n, s] : m.loaded)
        if (n != m.current) names.push_back(n);
    // Names are collected first because removeScene erases from loaded, which would break a loop
    // over it. During a transition the outgoing scene is only marked here.
    for (auto& n : names) removeScene(n);
}

void recycleScene(const std::string& name) {
    auto& m = M();
    Scene* s = loadedScene(name);
    if (!s || name == m.current || (m.tr.active && name == m.from)) return;
    dropView(*s);
}

void setRecycleOnSceneChange(bool on) { M().recycleOnChange = on; }
std::string current() { return M().current; }
std::string overlay() { return M().overlay; }
std::string previous() { return M().previous; }

Scene* get(const std::string& name) {
    if (name == M().overlay && M().overlayScene) return M().overlayScene.get();
    return loadedScene(name);
}

bool transitioning() { return M().tr.active; }

std::vector<std::string> registeredNames() {
    std::vector<std::string> out;
    for (auto& [n, f] : M().factories) out.push_back(n);
    return out;
}

void update(double now) {
    auto& m = M();
    // Effects advance first, so a goto waiting on a transition that ends now can start in this
    // same update.
    advanceAnims(now);
    // Apply requests in order; a scene change waits for the running transition.
    size_t guard = 0;
    // Callbacks may queue more requests while this runs; the limit of 64 leaves the rest for the
    // next update instead of looping without end.
    while (!m.queue.empty() && guard++ < 64) {
        Request& front = m.queue.front();
        // Holds back the whole queue, not just this request, so an overlay queued behind the goto
        // still opens after it.
        if (front.type == Request::Goto && m.tr.active) break;
        // Moved out and popped before it runs, since a gotoScene from a callback erases from the
        // queue and would leave front dangling.
        Request r = std::move(front);
        m.queue.pop_front();
        switch (r.type) {
            case Request::Goto: startGoto(r); break;
            case Request::ShowOverlay: startShowOverlay(r); break;
            case Request::HideOverlay: startHideOverlay(r); break;
        }
    }
    m.graveyard.clear();
}

// Sends destroy but no hide events. Factories and the recycle setting survive, so registered
// scenes can be opened again.
void reset() {
    auto& m = M();
    if (m.overlayScene) destroyInstance(std::move(m.overlayScene));
    std::vector<std::string> names;
    for (auto& [n, s] : m.loaded) names.push_back(n);
    for (auto& n : names) destroyLoaded(n);
    m.graveyard.clear();
    m.loaded.clear();
    m.queue.clear();
    m.removeAfterHide.clear();
    m.current.clear();
    m.previous.clear();
    m.overlay.clear();
    m.tr = Anim{};
    m.ov = Anim{};
    m.overlayHiding = false;
    runtime::setTouchRoot(nullptr);
}

}  // namespace scenes
}  // namespace lumo
