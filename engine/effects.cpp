/*
 * Draws masked objects and the blur and swirl effects, keeping the textures it makes in one shared
 * State. drawMasked takes the GPU path, which draws the object into a pooled target and multiplies
 * it by the mask, or the CPU path for images. The effect functions get a blurred picture from
 * blurFor or bend the texture with a mesh, and return false when the caller should draw plainly.
 * Cached textures are dropped through a listener on the image cache, registered on the first call
 * of S().
 */
#include "engine/effects.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/gfx/blur.h"
#include "engine/gfx/mask.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/runtime.h"

namespace lumo::effects {
namespace {

// ---------------------------------------------------------------- state

struct MaskTex {
    // Null when the picture could not be loaded or uploaded; the entry is cached all the same.
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;  // mask texels, without the 1-texel transparent border
};

// A pooled render target. Its size is rounded up, so it is often larger than the area drawn into
// it, and busy holds from acquireTarget to releaseTarget.
struct Target {
    SDL_Texture* tex = nullptr;
    int w = 0, h = 0;
    bool busy = false;
};

// One finished blur. The sizes and sigmas are the quantised ones it was built with, which blurFor
// compares when it looks for the nearest match; texels counts towards the cache's memory limit.
struct BlurEntry {
    std::string source;  // picture id
    std::string kind;
    int sizeX = 0, sizeY = 0;
    float sigmaX = 0, sigmaY = 0;
    SDL_Texture* tex = nullptr;
    uint64_t used = 0;
    size_t texels = 0;
};

struct CpuMasked {
    SDL_Texture* tex = nullptr;
    uint64_t used = 0;
};

struct State {
    std::map<std::string, MaskTex> masks;  // "base|path"
    std::vector<Target> targets;
    std::map<std::string, BlurEntry> blurs;
    std::map<std::string, CpuMasked> cpuMasked;
    // The renderer that gpuOk was tested on; a different one, or null, makes gpuMasks test again.
    SDL_Renderer* probed = nullptr;
    bool gpuOk = false;
    bool forceCpu = false;
    // Starts at the largest value so that a blur can be built in frame 0 too.
    uint64_t lastBuildFrame = ~uint64_t(0);
    long builds = 0;
    // Rises by one on each use of a blur or a CPU-masked picture; the blur cache evicts the entry
    // with the smallest stamp.
    uint64_t tick = 0;
    bool listening = false;
};

// Declared early because dropAll and forget use S(), while S() registers both of them.
State& S();

void destroy(SDL_Texture*& t) {
    if (t) SDL_DestroyTexture(t);
    t = nullptr;
}

// Clears every cache and the target pool. Forgetting the probed renderer makes the next gpuMasks
// call test afresh; the forced CPU setting and the build count stay.
void dropAll() {
    auto& st = S();
    for (auto& [k, m] : st.masks) destroy(m.tex);
    st.masks.clear();
    for (auto& t : st.targets) destroy(t.tex);
    st.targets.clear();
    for (auto& [k, b] : st.blurs) destroy(b.tex);
    st.blurs.clear();
    for (auto& [k, c] : st.cpuMasked) destroy(c.tex);
    st.cpuMasked.clear();
    st.probed = nullptr;
}

// The base is part of the key, so equal paths under two bases stay apart: base value 0 and "a.png"
// give "0|a.png".
std::string pathKey(const std::string& path, BaseDir base) {
    return std::to_string(int(base)) + "|" + path;
}

// Everything made from one picture goes when that picture is forgotten (a documents file rewritten).
void forget(const std::string& path, BaseDir base) {
    auto& st = S();
    if (path.empty()) {
        dropAll();
        return;
    }
    std::string k = pathKey(path, base);
    // Searches inside the key because a CPU-masked key holds both the image and the mask, and a
    // blur source has a letter in front. A longer path containing this key is dropped as well,
    // which costs a rebuild.
    auto has = [&](const std::string& key) { return key.find(k) != std::string::npos; };
    // The texture is destroyed before its entry is erased, and erase returns the next valid
    // iterator.
    for (auto it = st.masks.begin(); it != st.masks.end();)
        if (has(it->first))
            destroy(it->second.tex), it = st.masks.erase(it);
        else
            ++it;
    for (auto it = st.blurs.begin(); it != st.blurs.end();)
        if (has(it->second.source))
            destroy(it->second.tex), it = st.blurs.erase(it);
        else
            ++it;
    for (auto it = st.cpuMasked.begin(); it != st.cpuMasked.end();)
        if (has(it->first))
            destroy(it->second.tex), it = st.cpuMasked.erase(it);
        else
            ++it;
}

State& S() {
    static State s;
    if (!s.listening) {
        // Set before registering, so that a callback reaching S() during the call would not
        // register a second time.
        s.listening = true;
        images::addCacheListener({dropAll, forget});
    }
    return s;
}

SDL_BlendMode maskMultiply() {
    // dst = dst * mask (colour and alpha); the mask texture carries its level in alpha.
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                      SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_SRC_ALPHA,
                                      SDL_BLENDOPERATION_ADD);
}

// result = source + destination * (1 - source alpha), for colours already multiplied by alpha.
// White at alpha 0.5 drawn into a cleared target leaves colour 0.5 and alpha 0.5; ordinary
// blending would multiply again and add just 0.25.
SDL_BlendMode premultipliedOver() {
    return SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                                      SDL_BLENDOPERATION_ADD, SDL_BLENDFACTOR_ONE,
                                      SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
}

uint64_t frameNo() {
    return runtime::frameCount();
}

// Turns a source rectangle in texels into texture fractions: 64..128 of a picture 256 wide becomes
// 0.25..0.5. An empty src means the whole picture.
Rect uvOf(const images::Entry* e, Rect src) {
    Rect s = src.empty() ? Rect{0, 0, double(e->w), double(e->h)} : src;
    return {s.xMin / e->w, s.yMin / e->h, s.xMax / e->w, s.yMax / e->h};
}

// ---------------------------------------------------------------- mask textures

const MaskTex* maskTexture(const Mask& mk) {
    auto& st = S();
    std::string k = pathKey(mk.path, mk.base);
    auto it = st.masks.find(k);
    // Map entries don't move when others are added, so the pointer holds until dropAll or forget
    // removes the entry.
    if (it != st.masks.end()) return &it->second;
    MaskTex mt;
    gfx::ImageData src = imageData(mk.path, mk.base);
    if (!src.empty()) {
        // Level = grey x alpha in every channel, with a transparent border so that sampling outside the
        // mask (the renderer clamps) gives 0: everything outside the mask hides.
        gfx::ImageData t(src.width + 2, src.height + 2);
        for (int y = 0; y < src.height; ++y)
            for (int x = 0; x < src.width; ++x) {
                const uint8_t* p = src.at(x, y);
                // Average grey times alpha in integers: opaque grey 100 gives 300 * 255 / 765 =
                // 100, and white at alpha 128 gives 128.
                int level = (p[0] + p[1] + p[2]) * p[3] / (3 * 255);
                // Shifted by one texel to leave the border untouched.
                uint8_t* q = t.at(x + 1, y + 1);
                q[0] = q[1] = q[2] = q[3] = uint8_t(level);
            }
        mt.tex = makeTexture(t);
        mt.w = src.width;
        mt.h = src.height;
        if (mt.tex) SDL_SetTextureScaleMode(mt.tex, SDL_ScaleModeLinear);
    }
    // Stored even without a texture, so a missing mask is not looked up again on every draw.
    return &st.masks.emplace(k, mt).first->second;
}

// Hands out the smallest free target that fits, or makes a new one; null if SDL cannot create it.
// The returned pointer goes stale when the vector grows or loses an element.
Target* acquireTarget(SDL_Renderer* r, int w, int h) {
    auto& st = S();
    Target* best = nullptr;
    for (auto& t : st.targets)
        if (!t.busy && t.w >= w && t.h >= h && (!best || t.w * t.h < best->w * best->h)) best = &t;
    if (!best) {
        // Rounding up to multiples of 64 lets a slightly changed area reuse the target: 100
        // becomes 128, while 64 stays 64.
        int tw = (w + 63) / 64 * 64, th = (h + 63) / 64 * 64;
        SDL_Texture* tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, tw, th);
        if (!tex) return nullptr;
        st.targets.push_back({tex, tw, th, false});
        best = &st.targets.back();
    }
    // Keeps a mask nested inside this one from drawing into the same texture.
    best->busy = true;
    return best;
}

// Target pointers stay valid while busy: the pool only grows while a target is in use, so find by texture.
void releaseTarget(SDL_Texture* tex) {
    auto& st = S();
    for (auto& t : st.targets)
        if (t.tex == tex) t.busy = false;
    // Keep a few spare targets; large ones are dropped first.
    int idle = 0;
    for (auto& t : st.targets) idle += !t.busy;
    if (idle > 6) {
        // Busy targets count as area 0, so the maximum is the largest idle one. One target goes
        // per call: with 7 idle, 6 remain.
        auto it =
            std::max_element(st.targets.begin(), st.targets.end(), [](const Target& a, const Target& b) {
                return (a.busy ? 0 : a.w * a.h) < (b.busy ? 0 : b.w * b.h);
            });
        if (it != st.targets.end() && !it->busy) {
            destroy(it->tex);
            st.targets.erase(it);
        }
    }
}

// Draws straight to SDL in pixels of the current target, past RenderContext and its queue, so
// callers flush first. Corners run round the quad, and it is split along the diagonal from 0 to 2.
// White vertices leave the texture's colours as they are.
void rawQuad(SDL_Renderer* r, SDL_Texture* tex, const Vec2 pos[4], const Vec2 uv[4]) {
    SDL_Vertex v[6];
    static const int order[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i) {
        int k = order[i];
        v[i].position = {float(pos[k].x), float(pos[k].y)};
        v[i].color = {255, 255, 255, 255};
        v[i].tex_coord = {float(uv[k].x), float(uv[k].y)};
    }
    SDL_RenderGeometry(r, tex, v, 6, nullptr, 0);
}

// Mask texel coordinates -> the masked object's own units.
Affine maskPlacement(const Mask& mk, int mw, int mh) {
    // A zero scale would shrink the mask's edges to no length and leave them without a direction,
    // which the quads around the mask need.
    double sx = mk.scaleX == 0 ? 1e-9 : mk.scaleX, sy = mk.scaleY == 0 ? 1e-9 : mk.scaleY;
    // The right-hand factor applies first: the mask's middle moves to the origin, is scaled, then
    // lands on mk.x, mk.y. A mask 100 texels wide at scale 2 and x = 10 spans -90 to 110.
    return Affine{sx, 0, 0, sy, mk.x, mk.y} * Affine{1, 0, 0, 1, -mw / 2.0, -mh / 2.0};
}

// Bounding box of a transformed rectangle. All four corners are needed because rotation can make
// any of them the outermost: a unit square turned by 45 degrees is about 1.41 wide.
Rect mapped(const Affine& a, Rect r) {
    Rect out = Rect::none();
    for (Vec2 c : {Vec2{r.xMin, r.yMin}, Vec2{r.xMax, r.yMin}, Vec2{r.xMax, r.yMax}, Vec2{r.xMin, r.yMax}})
        out.add(a.apply(c));
    return out;
}

void drawMaskedGpu(RenderContext& rc, const DisplayObject& o, const Affine& m, double alpha) {
    SDL_Renderer* r = rc.sdl();
    const Mask& mk = *o.mask;
    const MaskTex* mt = maskTexture(mk);
    if (!mt->tex) return;  // a missing mask hides everything
    // Object units to pixels of the current target; the mask's placement is then put in front of
    // it.
    Affine full = rc.view() * m;
    Affine maskToPixels = full * maskPlacement(mk, mt->w, mt->h);
    Rect area = mapped(maskToPixels, {0, 0, double(mt->w), double(mt->h)});
    // Objects whose drawing stays within their bounds are cut to them; groups (children with halos,
    // particles) and custom objects take the mask's whole area.
    bool plainBounds =
        o.kind != DisplayObject::Kind::Custom && o.kind != DisplayObject::Kind::Group && !o.effect;
    if (plainBounds) {
        Rect ob = mapped(full, o.localBounds());
        if (ob.empty()) return;
        // If the two boxes don't overlap this comes out inverted, and the x1 <= x0 test below
        // catches it.
        area = {std::max(area.xMin, ob.xMin), std::max(area.yMin, ob.yMin), std::min(area.xMax, ob.xMax),
                std::min(area.yMax, ob.yMax)};
    }
    int outW = 0, outH = 0;
    // May itself be the target of an enclosing mask, so its size is the limit and it has to be
    // restored afterwards.
    SDL_Texture* prev = SDL_GetRenderTarget(r);
    if (prev)
        SDL_QueryTexture(prev, nullptr, nullptr, &outW, &outH);
    else
        SDL_GetRendererOutputSize(r, &outW, &outH);
    // Rounded outwards to keep partly covered pixels: 10.3 to 20.2 becomes 10 to 21, a width of
    // 11.
    int x0 = std::max(0, int(std::floor(area.xMin))), y0 = std::max(0, int(std::floor(area.yMin)));
    int x1 = std::min(outW, int(std::ceil(area.xMax))), y1 = std::min(outH, int(std::ceil(area.yMax)));
    if (x1 <= x0 || y1 <= y0) return;
    int w = x1 - x0, h = y1 - y0;

    // Anything already queued belongs to prev and must be drawn there before the target changes.
    rc.flush();
    Target* t = acquireTarget(r, w, h);
    if (!t) {
        logf("masks: no render target (%s)", SDL_GetError());
        return;
    }
    // Copied out before drawing: a group may contain masked children, whose own acquire and
    // release can move the elements of the pool and leave t dangling.
    SDL_Texture* tex = t->tex;
    int tw = t->w, th = t->h;
    SDL_SetRenderTarget(r, tex);
    // A reused target still holds an earlier object's pixels, and what the object doesn't cover
    // must stay at alpha 0.
    SDL_SetRenderDrawColor(r, 0, 0, 0, 0);
    SDL_RenderClear(r);
    {
        RenderContext sub(r);
        // The shift puts pixel (x0, y0) of the outer target at (0, 0) of this one; the object's
        // own transform m is unchanged.
        sub.setView(Affine{1, 0, 0, 1, -double(x0), -double(y0)} * rc.view());
        o.draw(sub, m, alpha);
        // The object has to be in the target before the mask is multiplied in.
        sub.flush();
    }
    // Multiply by the mask: its picture (with its transparent border) where it lies, and its border
    // texel everywhere else. Texture coordinates stay within 0..1, which SDL requires.
    Affine toTarget = Affine{1, 0, 0, 1, -double(x0), -double(y0)} * maskToPixels;
    // The texture is two texels larger than the mask, so the quad runs from -1 to width + 1: for a
    // width of 100, -1 to 101 covers all 102 texels.
    const double bw = mt->w + 1, bh = mt->h + 1;
    const Vec2 quadPos[4] = {toTarget.apply(-1, -1), toTarget.apply(bw, -1), toTarget.apply(bw, bh),
                             toTarget.apply(-1, bh)};
    const Vec2 quadUv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // makeTexture gave it an ordinary blend mode, which would paint the mask instead of
    // multiplying by it.
    SDL_SetTextureBlendMode(mt->tex, maskMultiply());
    rawQuad(r, mt->tex, quadPos, quadUv);
    // Tells the inner side of an edge from the outer one in the loop below.
    Vec2 centre{(quadPos[0].x + quadPos[2].x) / 2, (quadPos[0].y + quadPos[2].y) / 2};
    // Long enough for the outer quads to reach past the target from any edge: w = 100, h = 50 and
    // a diagonal of 125 give 600 + 500 = 1100 pixels.
    const double far =
        4.0 * (w + h) + 4 * std::hypot(quadPos[2].x - quadPos[0].x, quadPos[2].y - quadPos[0].y);
    // The middle of the corner texel, where linear filtering takes nothing from its neighbours, so
    // the level is exactly 0.
    const Vec2 borderUv{0.5 / (mt->w + 2), 0.5 / (mt->h + 2)};
    const Vec2 outUv[4] = {borderUv, borderUv, borderUv, borderUv};
    // These quads overlap, which does no harm: multiplying by 0 twice is still 0.
    for (int i = 0; i < 4; ++i) {
        // The half-plane beyond each edge (the complement of a convex quad is their union).
        Vec2 a = quadPos[i], b = quadPos[(i + 1) % 4];
        double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        if (len < 1e-9) continue;
        dx /= len, dy /= len;
        double nx = -dy, ny = dx;
        // The normal must point away from the centre. Testing it, rather than trusting the corner
        // order, keeps this right for negative scales, which reverse that order.
        if (nx * (centre.x - a.x) + ny * (centre.y - a.y) > 0) nx = -nx, ny = -ny;
        const Vec2 out[4] = {{a.x - dx * far, a.y - dy * far},
                             {b.x + dx * far, b.y + dy * far},
                             {b.x + dx * far + nx * far, b.y + dy * far + ny * far},
                             {a.x - dx * far + nx * far, a.y - dy * far + ny * far}};
        rawQuad(r, mt->tex, out, outUv);
    }
    SDL_SetRenderTarget(r, prev);

    // Drawing onto the transparent target left its colours multiplied by alpha.
    SDL_SetTextureBlendMode(tex, premultipliedOver());
    const Vec2 dst[4] = {{double(x0), double(y0)},
                         {double(x1), double(y0)},
                         {double(x1), double(y1)},
                         {double(x0), double(y1)}};
    // Just the used part of the larger target: w = 100 in a texture of 128 ends at 0.78125.
    const Vec2 tuv[4] = {{0, 0}, {double(w) / tw, 0}, {double(w) / tw, double(h) / th}, {0, double(h) / th}};
    rawQuad(r, tex, dst, tuv);
    // Comes after the quad that reads the texture, since releasing may destroy it.
    releaseTarget(tex);
}

// CPU fallback: the image's texels multiplied by the mask, cached per image and mask placement.
void drawMaskedImageCpu(RenderContext& rc, const Image& img, const Affine& m, double alpha) {
    auto& st = S();
    const images::Entry* e = images::get(img.path, img.base);
    if (!e || !e->surface) return;
    const Mask& mk = *img.mask;
    Rect l = img.localBounds();
    Rect s = img.src.empty() ? Rect{0, 0, double(e->w), double(e->h)} : img.src;
    // Local units per source texel: an image 200 units wide drawn from 100 texels gives 2. The
    // lower limit of 1 prevents division by zero.
    double kx = l.width() / std::max(1.0, s.width());
    char buf[256];
    // Placement is part of the key, so a moving mask makes new entries; rounding lets nearly equal
    // placements share one.
    std::snprintf(buf, sizeof buf, "|%.0f,%.0f,%.0f,%.0f|%.2f,%.2f|%.3f|%.2f,%.2f,%.3f,%.3f", s.xMin, s.yMin,
                  s.xMax, s.yMax, l.xMin, l.yMin, kx, mk.x, mk.y, mk.scaleX, mk.scaleY);
    // Holds the keys of both pictures, so forget finds the entry through either.
    std::string key = pathKey(img.path, img.base) + "|" + pathKey(mk.path, mk.base) + buf;
    auto it = st.cpuMasked.find(key);
    if (it == st.cpuMasked.end()) {
        gfx::ImageData data = imageData(img.path, img.base, img.src);
        gfx::ImageData maskData = imageData(mk.path, mk.base);
        gfx::MaskTransform tr{float(mk.scaleX), float(mk.scaleY), float(mk.x), float(mk.y)};
        // The offsets are the local origin in image texels: xMin = -100 with kx = 2 gives 50.
        gfx::applyMask(data, maskData, tr, float(-l.xMin / kx), float(-l.yMin / kx), float(kx));
        it = st.cpuMasked.emplace(key, CpuMasked{makeTexture(data), 0}).first;
        if (st.cpuMasked.size() > 48) {
            auto old = std::min_element(st.cpuMasked.begin(), st.cpuMasked.end(),
                                        [](auto& a, auto& b) { return a.second.used < b.second.used; });
            if (old != it) destroy(old->second.tex), st.cpuMasked.erase(old);
        }
    }
    it->second.used = ++st.tick;
    if (it->second.tex)
        rc.quad(it->second.tex, img.blendMode, m, l, {0, 0, 1, 1}, RenderContext::color(img.fill, alpha));
}

// ---------------------------------------------------------------- blur

// A plain white shape the size of a rectangle, rounded rectangle or circle, for blurred shapes.
double shapeTexelUnits(const Shape& s) {
    // Local units per texel, at least 1, so the longer side stays within 1024 texels: a width of
    // 2048 gives 2, and 300 gives 1.
    return std::max({1.0, s.width() / 1024, s.height() / 1024});
}

gfx::ImageData shapePicture(const Shape& s) {
    double w = s.width(), h = s.height();
    double unitsPerTexel = shapeTexelUnits(s);
    int tw = std::max(1, int(std::lround(w / unitsPerTexel))),
        th = std::max(1, int(std::lround(h / unitsPerTexel)));
    gfx::ImageData img(tw, th);
    // Corner radius in texels, at most half the shorter side; a larger one would give the clamps
    // below a lower bound above the upper.
    double r = s.kind == DisplayObject::Kind::Circle ? std::min(tw, th) / 2.0
               : s.kind == DisplayObject::Kind::RoundedRect
                   ? std::min({s.cornerRadius / unitsPerTexel, tw / 2.0, th / 2.0})
                   : 0;
    for (int y = 0; y < th; ++y)
        for (int x = 0; x < tw; ++x) {
            double px = x + 0.5, py = y + 0.5;
            // Distance outside the rounded corner's circle, if in a corner region.
            double cx = std::clamp(px, r, tw - r), cy = std::clamp(py, r, th - r);
            double d = std::hypot(px - cx, py - cy);
            // A soft edge one texel wide: with r = 10, a distance of 9.5 is fully covered, 10 half
            // and 10.5 not at all.
            double cover = r > 0 ? std::clamp(r - d + 0.5, 0.0, 1.0) : 1.0;
            uint8_t* p = img.at(x, y);
            // White, so the fill colour can be applied when drawing and one blur serves all
            // colours.
            p[0] = p[1] = p[2] = 255;
            p[3] = uint8_t(std::lround(cover * 255));
        }
    return img;
}

// The sizes are those of the picture found, which may differ from those asked for; drawBlurred
// needs them to place its margins.
struct BlurResult {
    SDL_Texture* tex = nullptr;
    int sizeX = 0, sizeY = 0;
};

// The blurred picture for these parameters: cached, built now if the frame's build is still free,
// else the nearest cached size of the same picture (or none).
template <class MakeSource>
BlurResult blurFor(const std::string& source, const FillEffect& fx, MakeSource makeSource) {
    auto& st = S();
    // Quantising lets close values of a running tween share one cached picture.
    int sx = gfx::quantiseBlurSize(fx.blurH), sy = gfx::quantiseBlurSize(fx.blurV);
    bool gauss = fx.kind == "gaussianBlur";
    // Zero for a box blur, so sigma affects neither its key nor the distance below.
    float gx = gauss ? gfx::quantiseSigma(fx.sigmaH) : 0, gy = gauss ? gfx::quantiseSigma(fx.sigmaV) : 0;
    char buf[96];
    std::snprintf(buf, sizeof buf, "|%d|%d|%g|%g", sx, sy, double(gx), double(gy));
    std::string key = source + "|" + fx.kind + buf;
    auto it = st.blurs.find(key);
    // The one build per frame is shared by all pictures and shapes. makeSource runs on this path
    // alone, so a cache hit copies no pixels.
    if (it == st.blurs.end() && st.lastBuildFrame != frameNo()) {
        st.lastBuildFrame = frameNo();
        gfx::ImageData src = makeSource();
        gfx::ImageData out = gauss ? gfx::gaussianBlur(src, sx, sy, gx, gy) : gfx::boxBlur(src, sx, sy);
        ++st.builds;
        it = st.blurs
                 .emplace(key, BlurEntry{source, fx.kind, sx, sy, gx, gy, makeTexture(out), 0,
                                         size_t(out.width) * size_t(out.height)})
                 .first;
        // Stamped before eviction, or the new entry with its 0 would be the oldest and go first.
        it->second.used = ++st.tick;
        // Least recently used blurs go beyond 96 of them or 16 M texels (64 MB of textures).
        auto total = [&] {
            size_t t = 0;
            for (auto& [k, b] : st.blurs) t += b.texels;
            return t;
        };
        // At least one entry stays, so a blur larger than the whole limit can still be shown.
        while (st.blurs.size() > 1 && (st.blurs.size() > 96 || total() > (size_t(16) << 20))) {
            auto old = std::min_element(st.blurs.begin(), st.blurs.end(),
                                        [](auto& a, auto& b) { return a.second.used < b.second.used; });
            destroy(old->second.tex);
            st.blurs.erase(old);
        }
    }
    if (it == st.blurs.end()) {
        double bestD = 1e18;
        for (auto j = st.blurs.begin(); j != st.blurs.end(); ++j) {
            const BlurEntry& b = j->second;
            if (b.source != source || b.kind != fx.kind) continue;
            // Distance in sizes plus distance in sigmas. If 10 x 10 is wanted without sigmas, a
            // cached 8 x 8 is about 2.8 away and beats 20 x 10 at 10.
            double d = std::hypot(b.sizeX - sx, b.sizeY - sy) + std::hypot(b.sigmaX - gx, b.sigmaY - gy);
            if (d < bestD) bestD = d, it = j;
        }
        // The null texture tells the callers to report failure and leave the plain drawing to
        // their own caller.
        if (it == st.blurs.end()) return {};
    }
    // A nearest match counts as used too, which keeps it cached while it is on screen.
    it->second.used = ++st.tick;
    return {it->second.tex, it->second.sizeX, it->second.sizeY};
}

bool isBlur(const FillEffect& fx) {
    return fx.kind == "blur" || fx.kind == "gaussianBlur";
}

// Tests the quantised sizes, so values too small to make a difference skip the cache. A blur along
// one axis is not zero.
bool blurIsZero(const FillEffect& fx) {
    return gfx::quantiseBlurSize(fx.blurH) == 0 && gfx::quantiseBlurSize(fx.blurV) == 0;
}

// Draws a blurred picture over the local rectangle l of a picture srcW x srcH texels.
void drawBlurred(RenderContext& rc, const BlurResult& b, BlendMode blend, const Affine& m, Rect l,
                 double srcW, double srcH, SDL_Color c) {
    // The blurred picture extends past the original by its blur size on each side. With 200 units
    // from 100 texels and sizeX = 5, kx is 2 and the rectangle grows by 10 units left and right.
    double kx = l.width() / std::max(1.0, srcW), ky = l.height() / std::max(1.0, srcH);
    Rect big{l.xMin - b.sizeX * kx, l.yMin - b.sizeY * ky, l.xMax + b.sizeX * kx, l.yMax + b.sizeY * ky};
    rc.quad(b.tex, blend, m, big, {0, 0, 1, 1}, c);
}

}  // namespace

// ---------------------------------------------------------------- public

void setEffect(DisplayObject& o, const std::string& kind) {
    if (kind != "blur" && kind != "gaussianBlur" && kind != "swirl") {
        logf("effects: unknown fill effect %s", kind.c_str());
        o.effect.reset();
        return;
    }
    // A fresh FillEffect replaces the old one, so parameters must be set after this call, even
    // when the kind stays the same.
    FillEffect fx;
    fx.kind = kind;
    o.effect = fx;
}

void setMask(DisplayObject& o, const std::string& path, double x, double y, double scaleX, double scaleY,
             BaseDir base) {
    // Must come first, since the lines below dereference o.mask.
    o.setMask(path, base);
    o.mask->x = x;
    o.mask->y = y;
    o.mask->scaleX = scaleX;
    o.mask->scaleY = scaleY;
}

bool gpuMasks() {
    auto& st = S();
    SDL_Renderer* r = images::currentRenderer();
    if (!r) return false;
    // Checked before the probe, so forcing the CPU leaves the stored result as it was.
    if (st.forceCpu) return false;
    // Tested once per renderer; the answer and the log line are not repeated on each draw.
    if (st.probed != r) {
        st.probed = r;
        st.gpuOk = false;
        if (SDL_RenderTargetSupported(r)) {
            // A tiny trial texture: SDL reports an unsupported blend mode when it is set, so both
            // custom modes are tried.
            SDL_Texture* t = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_TARGET, 4, 4);
            st.gpuOk = t && SDL_SetTextureBlendMode(t, maskMultiply()) == 0 &&
                       SDL_SetTextureBlendMode(t, premultipliedOver()) == 0;
            if (t) SDL_DestroyTexture(t);
        }
        if (!st.gpuOk) logLine("masks: this renderer cannot mask on the GPU; masking images on the CPU");
    }
    return st.gpuOk;
}

void forceCpuMasks(bool on) {
    S().forceCpu = on;
}

void drawMasked(RenderContext& rc, const DisplayObject& o, const Affine& m, double alpha) {
    // Without an SDL renderer or a mask nothing is drawn.
    if (!rc.sdl() || !o.mask) return;
    if (gpuMasks()) {
        drawMaskedGpu(rc, o, m, alpha);
    } else if (o.kind == DisplayObject::Kind::Image) {
        // The kind test above is what makes this cast valid.
        drawMaskedImageCpu(rc, static_cast<const Image&>(o), m, alpha);
    } else {
        static bool told = false;
        if (!told) logLine("masks: only images can be masked on this renderer; drawing unmasked");
        told = true;
        o.draw(rc, m, alpha);
    }
}

void drawMesh(RenderContext& rc, SDL_Texture* tex, BlendMode blend, const Affine& m, const gfx::Mesh& mesh,
              Vec2 centre, Rect uv, SDL_Color c) {
    std::vector<Vec2> pos, tc;
    pos.reserve(mesh.vertices.size());
    tc.reserve(mesh.vertices.size());
    for (const auto& v : mesh.vertices) {
        pos.push_back({centre.x + v.x, centre.y + v.y});
        // The mesh's 0..1 range is squeezed into uv: with uv from 0.25 to 0.5, u = 0.5 becomes
        // 0.375.
        tc.push_back({uv.xMin + v.u * uv.width(), uv.yMin + v.v * uv.height()});
    }
    std::vector<SDL_Color> cs(pos.size(), c);
    rc.triangles(tex, blend, m, pos.data(), tc.data(), cs.data(), int(pos.size()), mesh.indices.data(),
                 int(mesh.indices.size()));
}

bool drawImageEffect(RenderContext& rc, const Image& img, const Affine& m, double alpha) {
    if (!img.effect) return false;
    const FillEffect& fx = *img.effect;
    const images::Entry* e = images::get(img.path, img.base);
    if (!e || !e->surface) return false;
    Rect l = img.localBounds();
    Rect s = img.src.empty() ? Rect{0, 0, double(e->w), double(e->h)} : img.src;
    SDL_Color c = RenderContext::color(img.fill, alpha);
    if (isBlur(fx)) {
        if (blurIsZero(fx)) return false;
        char buf[64];
        // The crop is part of the source, so two sprites cut from one sheet don't share a blur.
        // The leading "i", "f" or "s" separates images, fills and plain shapes.
        std::snprintf(buf, sizeof buf, "|%.0f,%.0f,%.0f,%.0f", s.xMin, s.yMin, s.xMax, s.yMax);
        std::string source = "i" + pathKey(img.path, img.base) + buf;
        BlurResult b = blurFor(source, fx, [&] { return imageData(img.path, img.base, img.src); });
        // Also the case while the frame's build is spent and no other size is cached.
        if (!b.tex) return false;
        drawBlurred(rc, b, img.blendMode, m, l, s.width(), s.height(), c);
        return true;
    }
    if (fx.kind == "swirl") {
        if (fx.intensity == 0) return false;
        SDL_Texture* tex = images::texture(e);
        if (!tex) return false;
        gfx::Mesh mesh = gfx::swirlMesh(float(l.width()), float(l.height()), float(fx.intensity));
        // Mesh vertices are relative to the middle of the local rectangle, which need not be the
        // origin.
        drawMesh(rc, tex, img.blendMode, m, mesh, {(l.xMin + l.xMax) / 2, (l.yMin + l.yMax) / 2},
                 uvOf(e, img.src), c);
        return true;
    }
    return false;
}

bool drawShapeEffect(RenderContext& rc, const Shape& s, const Affine& m, double alpha) {
    if (!s.effect) return false;
    const FillEffect& fx = *s.effect;
    Rect l = s.localBounds();
    SDL_Color c = RenderContext::color(s.fill, alpha);
    // A fill picture stretched once over the shape; repeating fills get no effect here.
    bool picture = s.imageFill && !s.imageFill->repeat;
    if (isBlur(fx)) {
        if (blurIsZero(fx)) return false;
        if (picture) {
            const images::Entry* e = images::get(s.imageFill->path);
            if (!e || !e->surface) return false;
            // The key names the Resources base, the one imageData uses by default, so forget can
            // match it.
            BlurResult b = blurFor("f" + pathKey(s.imageFill->path, BaseDir::Resources), fx,
                                   [&] { return imageData(s.imageFill->path); });
            if (!b.tex) return false;
            drawBlurred(rc, b, s.blendMode, m, l, e->w, e->h, c);
            return true;
        }
        bool flat = !s.imageFill &&
                    (s.kind == DisplayObject::Kind::Rect || s.kind == DisplayObject::Kind::RoundedRect ||
                     s.kind == DisplayObject::Kind::Circle);
        // Other shapes, invisible fills and empty rectangles are left to the caller.
        if (!flat || s.fill.a <= 0 || l.empty()) return false;
        double upt = shapeTexelUnits(s);
        char buf[96];
        // The colour is not in the key, so a colour tween reuses one blur.
        std::snprintf(buf, sizeof buf, "s|%d|%.1f|%.1f|%.1f", int(s.kind), s.width(), s.height(),
                      s.cornerRadius);
        BlurResult b = blurFor(buf, fx, [&] { return shapePicture(s); });
        if (!b.tex) return false;
        // Dividing by upt gives the size in texels of the picture that shapePicture made.
        drawBlurred(rc, b, s.blendMode, m, l, l.width() / upt, l.height() / upt, c);
        return true;
    }
    if (fx.kind == "swirl" && picture && fx.intensity != 0) {
        SDL_Texture* tex = images::texture(images::get(s.imageFill->path));
        if (!tex) return false;
        gfx::Mesh mesh = gfx::swirlMesh(float(l.width()), float(l.height()), float(fx.intensity));
        drawMesh(rc, tex, s.blendMode, m, mesh, {(l.xMin + l.xMax) / 2, (l.yMin + l.yMax) / 2}, {0, 0, 1, 1},
                 c);
        return true;
    }
    return false;
}

gfx::ImageData imageData(const std::string& path, BaseDir base, Rect src) {
    const images::Entry* e = images::get(path, base);
    if (!e || !e->surface) return {};
    int x0 = 0, y0 = 0, w = e->w, h = e->h;
    if (!src.empty()) {
        x0 = std::clamp(int(std::lround(src.xMin)), 0, e->w);
        y0 = std::clamp(int(std::lround(src.yMin)), 0, e->h);
        // The end is clamped to no less than the start, so the width can't be negative: 10 to 300
        // in a picture 256 wide gives x0 = 10 and w = 246.
        w = std::clamp(int(std::lround(src.xMax)), x0, e->w) - x0;
        h = std::clamp(int(std::lround(src.yMax)), y0, e->h) - y0;
    }
    gfx::ImageData out(w, h);
    // Copied row by row, four bytes a texel, because a surface's pitch may be larger than its
    // visible row.
    const auto* px = static_cast<const uint8_t*>(e->surface->pixels);
    for (int y = 0; y < out.height; ++y)
        std::copy_n(px + size_t(y + y0) * e->surface->pitch + size_t(x0) * 4, size_t(w) * 4, out.at(0, y));
    return out;
}

SDL_Texture* makeTexture(const gfx::ImageData& img) {
    SDL_Renderer* r = images::currentRenderer();
    if (!r || img.empty()) return nullptr;
    SDL_Texture* t =
        SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img.width, img.height);
    if (!t) return nullptr;
    SDL_UpdateTexture(t, nullptr, img.pixels.data(), img.width * 4);
    // The mode has to match the data: premultiplied colours under ordinary blending would be
    // multiplied by alpha twice.
    SDL_SetTextureBlendMode(t, img.premultiplied ? premultipliedOver() : SDL_BLENDMODE_BLEND);
    return t;
}

// Keeps counting across dropAll, unlike the cache size below, which falls when entries are
// dropped.
long blurBuilds() {
    return S().builds;
}
size_t blurCacheSize() {
    return S().blurs.size();
}

}  // namespace lumo::effects
