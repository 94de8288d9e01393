/*
 * Keeps a picture into which each object is drawn once, and which can be rebuilt when its GPU
 * texture goes. add() fills queued_, invalidate() shifts that to pending_, drawPending() draws it
 * into target_ and moves it to strokes_, and readBack() copies target_ into cpu_ and empties
 * strokes_. The rule behind this chain is that cpu_ with strokes_ drawn over it gives the content
 * of target_, so ensureTarget() can restore the texture from those two. Without a renderer,
 * objects are rasterised straight into cpu_. The functions at the end write PNGs, from a Canvas or
 * from a view drawn into a temporary target.
 */
#include "engine/canvas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>

#include "engine/effects.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/runtime.h"

namespace lumo {
namespace {

// Dabs drawn into a target before it is copied to the CPU, bounding what a lost context replays.
constexpr size_t kStrokesBeforeCopy = 400;

// Raw pointers for the two callbacks below. The constructor inserts and the destructor erases, so
// an entry does not outlive its canvas.
std::set<Canvas*>& canvases() {
    static std::set<Canvas*> s;
    return s;
}

// Only marks the targets; the rebuilding waits for the next ensureTarget(). SDL ignores what an
// event watch returns.
int onRenderEvent(void*, SDL_Event* e) {
    if (e->type == SDL_RENDER_TARGETS_RESET || e->type == SDL_RENDER_DEVICE_RESET)
        for (Canvas* c : canvases()) c->targetLost();
    return 0;
}

// Runs for every new Canvas. The cache listener is registered once per process, but the SDL watch
// is renewed each time, since SDL may have been restarted between two canvases.
void listen() {
    static bool done = false;
    if (!done) {
        done = true;
        images::addCacheListener({[] {
                                      for (Canvas* c : canvases()) c->texturesDropped();
                                  },
                                  nullptr});
    }
    // SDL forgets its event watches when it shuts down, so add it again (never twice).
    SDL_DelEventWatch(onRenderEvent, nullptr);
    SDL_AddEventWatch(onRenderEvent, nullptr);
}

// Result = source + destination * (1 - source alpha), for colour and alpha alike.
// SDL_BLENDMODE_BLEND would multiply the colour by its alpha a second time and darken
// half-transparent edges.
SDL_BlendMode premultipliedOver() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                      SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                      SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

// Corners must run round the outline, because the quad is split along 0-2. It goes straight to
// SDL, past the batch of a RenderContext, so whatever that has batched must be flushed first.
void rawQuad(SDL_Renderer* r, SDL_Texture* tex, const Vec2 pos[4], const Vec2 uv[4], SDL_Color c) {
    SDL_Vertex v[6];
    static const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i) {
        int k = order[i];
        v[i].position = {float(pos[k].x), float(pos[k].y)};
        v[i].color = c;
        v[i].tex_coord = {float(uv[k].x), float(uv[k].y)};
    }
    SDL_RenderGeometry(r, tex, v, 6, nullptr, 0);
}

// Premultiplied "over" of a straight colour with coverage into a premultiplied texel.
void blendTexel(uint8_t* d, double r, double g, double b, double a) {
    if (a <= 0) return;
    // Red at alpha 0.5 over opaque blue (0, 0, 255, 255) gives k = 0.5 and the texel (128, 0, 128,
    // 255), as 127.5 rounds up.
    double k = 1 - a;
    d[0] = uint8_t(std::lround(std::min(255.0, r * a * 255 + d[0] * k)));
    d[1] = uint8_t(std::lround(std::min(255.0, g * a * 255 + d[1] * k)));
    d[2] = uint8_t(std::lround(std::min(255.0, b * a * 255 + d[2] * k)));
    d[3] = uint8_t(std::lround(std::min(255.0, a * 255 + d[3] * k)));
}

// Takes only the object's own transform and alpha; the placement and alpha of a parent would not
// count.
void drawDab(RenderContext& rc, const DisplayObject& d) {
    if (!d.isVisible || d.alpha <= 0) return;
    if (d.mask)
        effects::drawMasked(rc, d, d.local(), d.alpha);
    else
        d.draw(rc, d.local(), d.alpha);
}

// Groups pass because rasterise() goes into them and tests each child again, so one unsupported
// child does not cost its siblings.
bool cpuSupported(const DisplayObject& o) {
    using K = DisplayObject::Kind;
    return o.kind == K::Image || o.kind == K::Rect || o.kind == K::RoundedRect || o.kind == K::Circle ||
           o.kind == K::Group;
}

// Draws one object (and a group's children) into premultiplied texels; m maps its own units to texels.
void rasterise(gfx::ImageData& dst, const DisplayObject& o, const Affine& m, double alpha) {
    // The alpha passed in already includes the object's own, multiplied in by the caller.
    if (!o.isVisible || alpha <= 0) return;
    using K = DisplayObject::Kind;
    if (!cpuSupported(o)) {
        static bool told = false;
        if (!told) logLine("canvas: only images and plain shapes are drawn without a renderer");
        told = true;
        return;
    }
    if (o.kind == K::Group) {
        // Children blend one by one straight into dst. A child of alpha 0.5 in a group of alpha
        // 0.5 arrives here with 0.25.
        for (const auto& c : static_cast<const Group&>(o).children())
            rasterise(dst, *c, m * c->local(), alpha * c->alpha);
        return;
    }
    Rect l = o.localBounds();
    // Also protects the divisions by width and height in the image lookup.
    if (l.empty() || l.width() <= 0 || l.height() <= 0) return;
    // All four corners are transformed because a rotated object can have any of them outermost.
    // The box is then cut to the picture, and an object wholly outside leaves an empty loop.
    Rect box = Rect::none();
    for (Vec2 c : {Vec2{l.xMin, l.yMin}, Vec2{l.xMax, l.yMin}, Vec2{l.xMax, l.yMax}, Vec2{l.xMin, l.yMax}})
        box.add(m.apply(c));
    int x0 = std::max(0, int(std::floor(box.xMin))), y0 = std::max(0, int(std::floor(box.yMin)));
    int x1 = std::min(dst.width, int(std::ceil(box.xMax))),
        y1 = std::min(dst.height, int(std::ceil(box.yMax)));
    // Works backwards, taking each texel centre to the object's own units, so that scaling up or
    // rotating leaves no holes.
    Affine inv = m.inverse();
    const images::Entry* e = nullptr;
    Rect s;
    if (o.kind == K::Image) {
        const auto& img = static_cast<const Image&>(o);
        e = images::get(img.path, img.base);
        if (!e || !e->surface) return;
        s = img.src.empty() ? Rect{0, 0, double(e->w), double(e->h)} : img.src;
    }
    const auto* shape = o.kind == K::Image ? nullptr : static_cast<const Shape*>(&o);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            Vec2 p = inv.apply(x + 0.5, y + 0.5);
            if (!l.contains(p.x, p.y)) continue;
            double r = o.fill.r, g = o.fill.g, b = o.fill.b, a = o.fill.a * alpha;
            if (e) {
                // Nearest pixel: for a source 50 pixels wide shown 100 units wide, a point 75.5
                // units from the left edge gives 37.75, so column 37. The clamp below keeps the
                // index inside the surface when the source rectangle reaches past the image.
                int tx = int(s.xMin + (p.x - l.xMin) / l.width() * s.width());
                int ty = int(s.yMin + (p.y - l.yMin) / l.height() * s.height());
                tx = std::clamp(tx, 0, e->w - 1), ty = std::clamp(ty, 0, e->h - 1);
                const auto* px =
                    static_cast<const uint8_t*>(e->surface->pixels) + ty * e->surface->pitch + tx * 4;
                r *= px[0] / 255.0, g *= px[1] / 255.0, b *= px[2] / 255.0, a *= px[3] / 255.0;
            } else {
                // The radius of a rounded rectangle is held to half of each side; a larger one
                // would give the clamps below a lower bound above the upper.
                double cr = shape->kind == K::Circle ? l.width() / 2
                            : shape->kind == K::RoundedRect
                                ? std::min({shape->cornerRadius, l.width() / 2, l.height() / 2})
                                : 0;
                if (cr > 0) {
                    // (cx, cy) is the nearest point of the inner box left after shrinking by cr.
                    // With bounds -50..50 by -30..30 and cr = 20, the point (48, 28) gets (30,
                    // 10), a distance of about 25.5, and is skipped; (0, 28) gets (0, 10), a
                    // distance of 18, and is filled.
                    double cx = std::clamp(p.x, l.xMin + cr, l.xMax - cr),
                           cy = std::clamp(p.y, l.yMin + cr, l.yMax - cr);
                    if (std::hypot(p.x - cx, p.y - cy) > cr) continue;
                }
            }
            blendTexel(dst.at(x, y), r, g, b, a);
        }
}

}  // namespace

// ---------------------------------------------------------------- Canvas

Canvas::Canvas(int w, int h) : tw_(std::max(1, w)), th_(std::max(1, h)), cpu_(tw_, th_) {
    cpu_.premultiplied = true;
    // The size in units follows the raised size, so a width of 0 gives one unit and one texel.
    w_ = tw_;
    h_ = th_;
    listen();
    canvases().insert(this);
}

Canvas::~Canvas() {
    canvases().erase(this);
    // Destroying a renderer frees its textures too, so the handle may be used only while there is
    // a renderer.
    if (target_ && images::currentRenderer()) SDL_DestroyTexture(target_);
}

void Canvas::add(const ObjPtr& dab) {
    if (dab) queued_.push_back(dab);
}

void Canvas::invalidate() {
    // Goes behind anything still pending, which keeps the drawing order equal to the order of
    // add().
    pending_.insert(pending_.end(), queued_.begin(), queued_.end());
    queued_.clear();
    // Drawn at once (between frames, into the canvas's own target), so runs that draw no frames keep
    // nothing queued.
    if (SDL_Renderer* r = images::currentRenderer()) {
        drawPending(r);
    } else {
        drawOnCpu(pending_);
        pending_.clear();
    }
}

void Canvas::clear() {
    queued_.clear();
    pending_.clear();
    strokes_.clear();
    // Emptied along with strokes_; if either kept its content, the next rebuild of the target
    // would bring the old picture back.
    cpu_ = gfx::ImageData(tw_, th_);
    cpu_.premultiplied = true;
    SDL_Renderer* r = images::currentRenderer();
    if (target_ && r) {
        SDL_Texture* prev = SDL_GetRenderTarget(r);
        SDL_SetRenderTarget(r, target_);
        SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
        SDL_RenderClear(r);
        SDL_SetRenderTarget(r, prev);
    }
}

void Canvas::drawOnCpu(const std::vector<ObjPtr>& dabs) const {
    // Moves the origin from the centre to the top left corner: on a 200 x 100 canvas the dab
    // position (0, 0) becomes (100, 50).
    Affine toTexels{1, 0, 0, 1, tw_ / 2.0, th_ / 2.0};
    for (const auto& d : dabs) rasterise(cpu_, *d, toTexels * d->local(), d->alpha);
}

bool Canvas::ensureTarget(SDL_Renderer* r) const {
    if (target_ && !lost_) return true;
    if (target_) SDL_DestroyTexture(target_);
    target_ = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, tw_, th_);
    // Cleared even when creation failed: target_ is null then, and that alone makes the next call
    // try again.
    lost_ = false;
    if (!target_) {
        logf("canvas: no render target (%s)", SDL_GetError());
        return false;
    }
    SDL_SetTextureBlendMode(target_, premultipliedOver());
    SDL_Texture* prev = SDL_GetRenderTarget(r);
    SDL_SetRenderTarget(r, target_);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);
    // Restore the CPU copy, then replay the dabs drawn since it was taken.
    if (SDL_Texture* copy = effects::makeTexture(cpu_)) {
        // cpu_ is already premultiplied, so its texels must replace the cleared ones unchanged,
        // without blending.
        SDL_SetTextureBlendMode(copy, SDL_BLENDMODE_NONE);
        const Vec2 pos[4] = {{0, 0}, {double(tw_), 0}, {double(tw_), double(th_)}, {0, double(th_)}};
        const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        rawQuad(r, copy, pos, uv, {255, 255, 255, 255});
        SDL_DestroyTexture(copy);  // SDL flushes the queued copy first
    }
    {
        RenderContext sub(r);
        sub.setView(Affine{1, 0, 0, 1, tw_ / 2.0, th_ / 2.0});
        // strokes_ holds pointers, not copies, so a dab altered after it was drawn is replayed in
        // its new state.
        for (const auto& d : strokes_) drawDab(sub, *d);
        sub.flush();
    }
    SDL_SetRenderTarget(r, prev);
    return true;
}

void Canvas::drawPending(SDL_Renderer* r) const {
    if (!ensureTarget(r)) {
        drawOnCpu(pending_);
        pending_.clear();
        return;
    }
    if (pending_.empty()) return;
    SDL_Texture* prev = SDL_GetRenderTarget(r);
    SDL_SetRenderTarget(r, target_);
    {
        RenderContext sub(r);
        sub.setView(Affine{1, 0, 0, 1, tw_ / 2.0, th_ / 2.0});
        for (const auto& d : pending_) drawDab(sub, *d);
        // Must happen before the old target is set again, or the batch would be drawn there
        // instead.
        sub.flush();
    }
    SDL_SetRenderTarget(r, prev);
    strokes_.insert(strokes_.end(), pending_.begin(), pending_.end());
    pending_.clear();
    // Tested after the whole batch: 390 kept dabs and 20 new ones make 410, which causes one read.
    if (strokes_.size() > kStrokesBeforeCopy) readBack(r);
}

void Canvas::readBack(SDL_Renderer* r) const {
    if (!target_) return;
    // Read into a separate image, so that a failure leaves cpu_ and strokes_ as a matching pair.
    gfx::ImageData img(tw_, th_);
    img.premultiplied = true;
    SDL_Texture* prev = SDL_GetRenderTarget(r);
    SDL_SetRenderTarget(r, target_);
    // RGBA32 means the byte order R, G, B, A on any CPU, the order in which blendTexel() and
    // savePng() index a texel.
    int rc = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, img.pixels.data(), tw_ * 4);
    SDL_SetRenderTarget(r, prev);
    if (rc != 0) {
        logf("canvas: cannot read the picture back (%s)", SDL_GetError());
        return;
    }
    cpu_ = std::move(img);
    strokes_.clear();
}

void Canvas::texturesDropped() {
    // The renderer is still alive here: keep the picture before its target goes.
    if (SDL_Renderer* r = images::currentRenderer(); r && target_) {
        // A lost target has nothing worth reading; cpu_ and strokes_ still describe the picture,
        // and the next ensureTarget() replays them.
        if (!lost_) readBack(r);
        SDL_DestroyTexture(target_);
    }
    target_ = nullptr;
}

gfx::ImageData Canvas::pixels() {
    // Also commits dabs that were only added, so the result can hold more than the screen has
    // shown so far.
    invalidate();
    if (SDL_Renderer* r = images::currentRenderer()) {
        drawPending(r);
        readBack(r);
    }
    return cpu_;
}

bool Canvas::save(const std::string& fileName, Color background) {
    std::string full = resources::resolve(fileName, BaseDir::Documents);
    if (full.empty()) return false;
    bool ok = canvas::savePng(pixels(), full, background);
    if (ok) images::invalidate(fileName, BaseDir::Documents);
    return ok;
}

void Canvas::draw(RenderContext& rc, const Affine& m, double alpha) const {
    SDL_Renderer* r = rc.sdl();
    if (!r) return;
    // The quad below skips the batch of rc, so objects batched earlier must be drawn now to stay
    // underneath.
    rc.flush();
    drawPending(r);
    if (!target_) return;
    Rect l = localBounds();
    Affine full = rc.view() * m;
    const Vec2 pos[4] = {full.apply(l.xMin, l.yMin), full.apply(l.xMax, l.yMin), full.apply(l.xMax, l.yMax),
                         full.apply(l.xMin, l.yMax)};
    const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The target holds premultiplied colour, so the alpha multiplies every channel.
    Uint8 a = Uint8(std::lround(std::clamp(alpha, 0.0, 1.0) * 255));
    SDL_SetTextureBlendMode(target_, premultipliedOver());
    rawQuad(r, target_, pos, uv, {a, a, a, a});
}

// ---------------------------------------------------------------- module

namespace canvas {

std::shared_ptr<Canvas> newCanvas(Group* parent, int w, int h, double x, double y) {
    auto c = std::make_shared<Canvas>(w, h);
    c->x = x;
    c->y = y;
    // The parent shares ownership; with a null parent the returned pointer is the only owner.
    if (parent) parent->insert(c);
    return c;
}

bool savePng(const gfx::ImageData& img, const std::string& fullPath, Color bg) {
    if (img.empty() || fullPath.empty()) {
        logf("canvas: nothing to save to %s", fullPath.c_str());
        return false;
    }
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, img.width, img.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        logf("canvas: cannot save %s (%s)", fullPath.c_str(), SDL_GetError());
        return false;
    }
    for (int y = 0; y < img.height; ++y) {
        // Rows are found through pitch, because SDL may pad them beyond width * 4 bytes.
        auto* row = static_cast<uint8_t*>(s->pixels) + y * s->pitch;
        for (int x = 0; x < img.width; ++x) {
            const uint8_t* p = img.at(x, y);
            double a = p[3] / 255.0;
            // A premultiplied texel (128, 0, 0, 128) over opaque white has a = 0.502 and outA = 1,
            // and is written as (255, 127, 127, 255). PNG stores straight colour, hence the
            // division by outA, which is skipped at 0.
            double outA = a + bg.a * (1 - a);
            for (int c = 0; c < 3; ++c) {
                double src = img.premultiplied ? p[c] / 255.0 : p[c] / 255.0 * a;  // premultiplied source
                double bgc = (c == 0 ? bg.r : c == 1 ? bg.g : bg.b) * bg.a * (1 - a);
                double v = outA > 0 ? (src + bgc) / outA : 0;
                row[x * 4 + c] = uint8_t(std::lround(std::clamp(v, 0.0, 1.0) * 255));
            }
            row[x * 4 + 3] = uint8_t(std::lround(std::clamp(outA, 0.0, 1.0) * 255));
        }
    }
    // Written beside the final file, so a failed write leaves an existing picture untouched.
    std::string tmp = fullPath + ".tmp";
    bool ok = IMG_SavePNG(s, tmp.c_str()) == 0;
    SDL_FreeSurface(s);
    std::error_code ec;
    if (ok) std::filesystem::rename(tmp, fullPath, ec);
    if (!ok || ec) {
        logf("canvas: cannot save %s", fullPath.c_str());
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

bool captureView(const DisplayObject& view, const std::string& fileName) {
    SDL_Renderer* r = images::currentRenderer();
    if (!r) {
        logLine("canvas: no renderer, no capture");
        return false;
    }
    std::string full = resources::resolve(fileName, BaseDir::Documents);
    if (full.empty()) return false;
    const runtime::Viewport& vp = runtime::viewport();
    int w = vp.pixelsW, h = vp.pixelsH;
    SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!t) {
        logf("canvas: no render target for the capture (%s)", SDL_GetError());
        return false;
    }
    gfx::ImageData img(w, h);
    img.premultiplied = true;
    SDL_Texture* prev = SDL_GetRenderTarget(r);
    SDL_SetRenderTarget(r, t);
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);
    {
        RenderContext rc(r);
        rc.setView(Affine{vp.scale, 0, 0, vp.scale, vp.offsetX, vp.offsetY});
        // The view with its own place in the tree (its parents' transforms), as the screen shows it.
        Affine m = view.toContent();
        double a = view.alpha;
        // toContent() supplies only the transforms, so the parents' alpha is gathered here: 0.8
        // inside a group of 0.5 is drawn at 0.4.
        for (const Group* p = view.parent(); p; p = p->parent()) a *= p->alpha;
        if (view.isVisible && a > 0) {
            if (view.mask)
                effects::drawMasked(rc, view, m, a);
            else
                view.draw(rc, m, a);
        }
        rc.flush();
    }
    // Reads whichever target is current, so it belongs after the flush and before prev is set
    // again.
    int rc = SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_RGBA32, img.pixels.data(), w * 4);
    SDL_SetRenderTarget(r, prev);
    SDL_DestroyTexture(t);
    if (rc != 0) {
        logf("canvas: cannot read the capture (%s)", SDL_GetError());
        return false;
    }
    bool ok = savePng(img, full, {1, 1, 1, 1});
    if (ok) images::invalidate(fileName, BaseDir::Documents);
    return ok;
}

}  // namespace canvas
}  // namespace lumo
