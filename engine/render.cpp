/*
 * Turns display objects into triangles and keeps the pictures and text they are drawn from. Draw
 * methods build local geometry and hand it to RenderContext, which transforms it on the CPU and
 * batches it until the texture or blend mode changes. Image and text lookups go through two caches
 * whose entries hold a decoded surface at once and a texture from the first draw on. Both caches
 * upload for the one renderer set through images::setRenderer, so changing it drops the textures
 * while the surfaces stay.
 */
#include "engine/render.h"

#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cmath>
#include <map>
#include <set>

#include "engine/documents.h"
#include "engine/effects.h"
#include "engine/gfx/mesh.h"
#include "engine/log.h"
#include "engine/resources.h"

namespace lumo {

// ---------------------------------------------------------------- RenderContext

RenderContext::RenderContext(SDL_Renderer* r) : r_(r) {}
// Sends what is still batched, so the renderer and the last texture used must outlive the context.
RenderContext::~RenderContext() { flush(); }

// Clamps channels to 0..1 and rounds them to 0..255. The extra alpha scales the alpha channel
// alone: c.a 0.5 with alpha 0.5 gives 0.25 * 255 = 63.75, stored as 64.
SDL_Color RenderContext::color(const Color& c, double alpha) {
    auto ch = [](double v) { return Uint8(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return {ch(c.r), ch(c.g), ch(c.b), ch(c.a * alpha)};
}

// Any mode other than Add is drawn with ordinary alpha blending.
static SDL_BlendMode sdlBlend(BlendMode b) {
    return b == BlendMode::Add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND;
}

// Draws the batch and empties it. The buffers are emptied even without a renderer, so they don't
// grow while drawing is off.
void RenderContext::flush() {
    if (!verts_.empty() && r_) {
        if (tex_) {
            // SDL_RenderGeometry takes its blend mode from the texture when there is one and from
            // the renderer's draw state otherwise, hence the two branches.
            SDL_SetTextureBlendMode(tex_, sdlBlend(blend_));
        } else {
            SDL_SetRenderDrawBlendMode(r_, sdlBlend(blend_));
        }
        // Expanded triangles: indexed geometry is slower on SDL's GL back ends.
        flat_.clear();
        // flat_ is a member so that its memory is reused from one flush to the next.
        flat_.reserve(idx_.size());
        for (int i : idx_) flat_.push_back(verts_[size_t(i)]);
        SDL_RenderGeometry(r_, tex_, flat_.data(), int(flat_.size()), nullptr, 0);
    }
    verts_.clear();
    idx_.clear();
}

// Points are transformed here, when they are added, so a later setView doesn't move triangles that
// are already waiting.
void RenderContext::triangles(SDL_Texture* tex, BlendMode blend, const Affine& m, const Vec2* pos, const Vec2* uv,
                              const SDL_Color* colors, int nverts, const int* indices, int nindices) {
    // Flushing must come before tex_ and blend_ change, because flush draws the waiting triangles
    // with the old values. The size is tested before adding, so one large call may still go past
    // 60000.
    if (tex != tex_ || blend != blend_ || verts_.size() > 60000) {
        flush();
        tex_ = tex;
        blend_ = blend;
    }
    // m is applied first, then the view: local to design units, then to pixels.
    Affine full = view_ * m;
    // The caller's indices count from its own first vertex. With one quad waiting, base is 4 and a
    // second quad's 0,1,2,0,2,3 is stored as 4,5,6,4,6,7.
    int base = int(verts_.size());
    for (int i = 0; i < nverts; ++i) {
        Vec2 p = full.apply(pos[i]);
        SDL_Vertex v;
        v.position = {float(p.x), float(p.y)};
        v.color = colors[i];
        v.tex_coord = uv ? SDL_FPoint{float(uv[i].x), float(uv[i].y)} : SDL_FPoint{0, 0};
        verts_.push_back(v);
    }
    for (int i = 0; i < nindices; ++i) idx_.push_back(base + indices[i]);
}

// Corners run round from (xMin, yMin), and texture corners follow the same order. The two
// triangles share the diagonal between corners 0 and 2.
void RenderContext::quad(SDL_Texture* tex, BlendMode blend, const Affine& m, Rect l, Rect uv, SDL_Color c) {
    const Vec2 pos[4] = {{l.xMin, l.yMin}, {l.xMax, l.yMin}, {l.xMax, l.yMax}, {l.xMin, l.yMax}};
    const Vec2 tc[4] = {{uv.xMin, uv.yMin}, {uv.xMax, uv.yMin}, {uv.xMax, uv.yMax}, {uv.xMin, uv.yMax}};
    const SDL_Color cs[4] = {c, c, c, c};
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    triangles(tex, blend, m, pos, tex ? tc : nullptr, cs, 4, idx, 6);
}

void RenderContext::fan(BlendMode blend, const Affine& m, const std::vector<Vec2>& pts, SDL_Color c) {
    if (pts.size() < 3) return;
    std::vector<SDL_Color> cs(pts.size(), c);
    std::vector<int> idx;
    // Each triangle starts at point 0: five points give 0-1-2, 0-2-3 and 0-3-4. This fills
    // correctly for convex outlines; Shape::draw triangulates polygons instead.
    for (size_t i = 1; i + 1 < pts.size(); ++i) idx.insert(idx.end(), {0, int(i), int(i + 1)});
    triangles(nullptr, blend, m, pts.data(), nullptr, cs.data(), int(pts.size()), idx.data(), int(idx.size()));
}

void RenderContext::polyline(BlendMode blend, const Affine& m, const std::vector<Vec2>& pts, double width,
                             SDL_Color c, bool closed) {
    if (pts.size() < 2 || width <= 0) return;
    // Four points make four segments when closed, the last running from point 3 back to point 0,
    // and three when open.
    size_t n = closed ? pts.size() : pts.size() - 1;
    double hw = width / 2;
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = pts[i], b = pts[(i + 1) % pts.size()];
        double dx = b.x - a.x, dy = b.y - a.y, len = std::hypot(dx, dy);
        // Coinciding points have no direction, and dividing by their distance would give unusable
        // coordinates.
        if (len < 1e-9) continue;
        // Extend each segment by half the width so joins have no gaps.
        double ux = dx / len, uy = dy / len, nx = -uy * hw, ny = ux * hw;
        // From (0,0) to (10,0) with width 4, hw is 2 and the normal is (0,2), so the ends move to
        // (-2,0) and (12,0) and the quad spans y -2 to 2. The ends of an open line reach out by
        // half the width too.
        Vec2 a2{a.x - ux * hw, a.y - uy * hw}, b2{b.x + ux * hw, b.y + uy * hw};
        const Vec2 q[4] = {{a2.x + nx, a2.y + ny}, {b2.x + nx, b2.y + ny}, {b2.x - nx, b2.y - ny}, {a2.x - nx, a2.y - ny}};
        const SDL_Color cs[4] = {c, c, c, c};
        static const int idx[6] = {0, 1, 2, 0, 2, 3};
        triangles(nullptr, blend, m, q, nullptr, cs, 4, idx, 6);
    }
}

// ---------------------------------------------------------------- image cache

namespace images {
namespace {
// The same path under two base folders makes two separate entries.
struct Key {
    std::string path;
    int base;
    bool operator<(const Key& o) const { return base != o.base ? base < o.base : path < o.path; }
};
// A map keeps its nodes in place, so the Entry pointers given out by get stay valid while other
// images are added, until their own entry is erased.
std::map<Key, Entry>& cache() {
    static std::map<Key, Entry> c;
    return c;
}
// Keys whose failure has been logged. invalidate takes a key out again, so a file that is still
// missing after that is logged once more.
std::set<Key>& reported() {
    static std::set<Key> s;
    return s;
}
std::vector<CacheListener>& listeners() {
    static std::vector<CacheListener> l;
    return l;
}
// Callbacks must not add a listener from here: growing the vector would break this loop.
void tellForgotten(const std::string& path, BaseDir base) {
    for (auto& l : listeners())
        if (l.forgotten) l.forgotten(path, base);
}
}  // namespace

void addCacheListener(CacheListener l) { listeners().push_back(std::move(l)); }

// The result is not null even when loading fails: the entry then has no surface and a size of 0.
// That failure is cached too, so the file isn't tried again at each draw.
const Entry* get(const std::string& path, BaseDir base) {
    Key k{path, int(base)};
    auto& c = cache();
    auto it = c.find(k);
    // A documents file that was written again since it was read is read afresh.
    uint64_t gen = base == BaseDir::Documents ? documents::generation(path) : 0;
    if (it != c.end() && it->second.generation == gen) return &it->second;
    // This destroys the old entry, so pointers to it end here, and listeners are told before the
    // new picture is loaded.
    if (it != c.end()) invalidate(path, base);
    Entry e;
    e.generation = gen;
    std::string full = resources::resolve(path, base);
    SDL_Surface* s = full.empty() ? nullptr : IMG_Load(full.c_str());
    if (s) {
        // The fixed byte order puts alpha in the fourth byte of a pixel, which alphaAt relies on.
        SDL_Surface* conv = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(s);
        e.surface = conv;
        if (conv) e.w = conv->w, e.h = conv->h;
    }
    if (!e.surface && reported().insert(k).second) logf("image not found: %s", path.c_str());
    return &c.emplace(k, e).first->second;
}

// Uploads on first use and stores the texture in the cached entry, which is why the const is cast
// away. Gives null for a missing image or while no renderer is set. The cache owns the texture.
SDL_Texture* texture(const Entry* ce) {
    auto* e = const_cast<Entry*>(ce);
    if (!e || !e->surface) return nullptr;
    SDL_Renderer* r = currentRenderer();
    if (!r) return nullptr;
    if (!e->texture) {
        e->texture = SDL_CreateTextureFromSurface(r, e->surface);
        if (e->texture) SDL_SetTextureBlendMode(e->texture, SDL_BLENDMODE_BLEND);
    }
    return e->texture;
}

int alphaAt(const Entry* e, int x, int y) {
    if (!e || !e->surface || x < 0 || y < 0 || x >= e->w || y >= e->h) return 0;
    // Rows are stepped by pitch, since a surface row may be longer than w * 4 bytes.
    const auto* px = static_cast<const uint8_t*>(e->surface->pixels) + y * e->surface->pitch + x * 4;
    return px[3];
}

// Listeners are told even if nothing was cached under this key, since they may hold something made
// from it.
void invalidate(const std::string& path, BaseDir base) {
    auto& c = cache();
    auto it = c.find(Key{path, int(base)});
    if (it != c.end()) {
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        if (it->second.surface) SDL_FreeSurface(it->second.surface);
        c.erase(it);
    }
    reported().erase(Key{path, int(base)});
    tellForgotten(path, base);
}

// Ends every Entry pointer handed out before. Textures go before their surfaces and the map is
// emptied last.
void clear() {
    for (auto& [k, e] : cache()) {
        if (e.texture) SDL_DestroyTexture(e.texture);
        if (e.surface) SDL_FreeSurface(e.surface);
    }
    cache().clear();
    reported().clear();
    tellForgotten("", BaseDir::Resources);
}

// Entries stay in the map, so pointers to them remain valid. Setting the texture to null makes the
// next texture() call upload it again from the surface.
void dropTextures() {
    for (auto& [k, e] : cache()) {
        if (e.texture) SDL_DestroyTexture(e.texture);
        e.texture = nullptr;
    }
    for (auto& l : listeners())
        if (l.texturesDropped) l.texturesDropped();
}

namespace {
SDL_Renderer* g_renderer = nullptr;
}
SDL_Renderer* currentRenderer() { return g_renderer; }
// The old textures are dropped before g_renderer changes, so the old renderer must still exist
// when this is called. Listeners still see it through currentRenderer while they let go of their
// own textures.
void setRenderer(SDL_Renderer* r) {
    if (r != g_renderer) {
        dropTextures();
        textcache::dropTextures();
    }
    g_renderer = r;
}

}  // namespace images

// ---------------------------------------------------------------- text cache

namespace textcache {
namespace {
struct Key {
    std::string font, text;
    int px;
    int align;
    int wrap;
    bool operator<(const Key& o) const {
        return std::tie(font, text, px, align, wrap) < std::tie(o.font, o.text, o.px, o.align, o.wrap);
    }
};
std::map<Key, Entry>& cache() {
    static std::map<Key, Entry> c;
    return c;
}
// One open font per name and pixel size. A null value records that no font could be opened for
// that pair.
std::map<std::pair<std::string, int>, TTF_Font*>& fonts() {
    static std::map<std::pair<std::string, int>, TTF_Font*> f;
    return f;
}

// Tries the named font, then the bundled default, then a system font. The outcome is stored even
// when it is null, except when SDL_ttf itself fails to start, which is tried again on the next
// call.
TTF_Font* openFont(const std::string& name, int px) {
    auto key = std::make_pair(name, px);
    auto it = fonts().find(key);
    if (it != fonts().end()) return it->second;
    if (!TTF_WasInit() && TTF_Init() != 0) return nullptr;
    TTF_Font* f = nullptr;
    std::string full = name.empty() ? "" : resources::resolve(name);
    if (!full.empty()) f = TTF_OpenFont(full.c_str(), px);
    if (!f) {
        // Lives as long as the program, so a font missing at several sizes is logged once per
        // name.
        static std::set<std::string> told;
        if (told.insert(name).second) logf("font not found: %s (using the default font)", name.c_str());
        std::string dflt = resources::resolve("ComicRelief-Bold.ttf");
        if (!dflt.empty()) f = TTF_OpenFont(dflt.c_str(), px);
        if (!f) f = TTF_OpenFont("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", px);
    }
    fonts()[key] = f;
    return f;
}
}  // namespace

const Entry* get(const std::string& font, double size, const std::string& text, TextAlign align, double wrapWidth) {
    // Rendered at twice the design size so text stays crisp on larger screens.
    const double over = 2.0;
    // Size 18 with a wrap width of 200 is rendered at 36 with a wrap of 400, and scale 0.5 brings
    // the result back to design units. The size is kept at 1 or more.
    int px = std::max(1, int(std::lround(size * over)));
    Key k{font, text, px, int(align), int(std::lround(wrapWidth * over))};
    auto& c = cache();
    auto it = c.find(k);
    if (it != c.end()) return &it->second;
    Entry e;
    e.scale = 1.0 / over;
    TTF_Font* f = openFont(font, px);
    if (f && !text.empty()) {
        // The alignment is a setting of the shared font object, so it has to be set before each
        // rendering.
        TTF_SetFontWrappedAlign(f, align == TextAlign::Left    ? TTF_WRAPPED_ALIGN_LEFT
                                   : align == TextAlign::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                               : TTF_WRAPPED_ALIGN_CENTER);
        // White glyphs take on the vertex colour when drawn, so one surface serves any colour.
        SDL_Color white{255, 255, 255, 255};
        // A wrap width of 0 makes SDL_ttf break lines at newlines alone.
        SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), white, Uint32(k.wrap));
        if (s) {
            e.surface = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(s);
            if (e.surface) e.w = e.surface->w, e.h = e.surface->h;
        }
    } else if (!f) {
        // No font at all: keep a plausible size for layout.
        e.w = int(text.size() * px * 0.55);
        // Five bytes of text at px 40 count as 110 by 40 pixels, or 55 by 20 design units after
        // scaling.
        e.h = px;
    } else {
        // Empty text has no width but keeps the height of a line, so a layout doesn't collapse
        // around it.
        e.w = 0;
        e.h = TTF_FontHeight(f);
    }
    return &c.emplace(k, e).first->second;
}

// Works like images::texture and uses the same renderer; gives null for empty text, as there is no
// surface.
SDL_Texture* texture(const Entry* ce) {
    auto* e = const_cast<Entry*>(ce);
    if (!e || !e->surface) return nullptr;
    SDL_Renderer* r = images::currentRenderer();
    if (!r) return nullptr;
    if (!e->texture) {
        e->texture = SDL_CreateTextureFromSurface(r, e->surface);
        if (e->texture) SDL_SetTextureBlendMode(e->texture, SDL_BLENDMODE_BLEND);
    }
    return e->texture;
}

// Must run before TTF_Quit, because closing a font needs the library still running. Entry pointers
// from get end here.
void clear() {
    for (auto& [k, e] : cache()) {
        if (e.texture) SDL_DestroyTexture(e.texture);
        if (e.surface) SDL_FreeSurface(e.surface);
    }
    cache().clear();
    // Open fonts die with TTF_Quit at shutdown; a later run must open them afresh.
    for (auto& [k, f] : fonts())
        if (f) TTF_CloseFont(f);
    fonts().clear();
}

void dropTextures() {
    for (auto& [k, e] : cache()) {
        if (e.texture) SDL_DestroyTexture(e.texture);
        e.texture = nullptr;
    }
}
}  // namespace textcache

// ---------------------------------------------------------------- drawing of the built-in kinds

void Image::draw(RenderContext& rc, const Affine& m, double a) const {
    // These bounds serve the picture and the stroke alike.
    Rect l = localBounds();
    // When an effect reports false the plain picture is drawn instead, so an effect that can't be
    // shown doesn't hide the image.
    if (!effect || !effects::drawImageEffect(rc, *this, m, a)) {
        const images::Entry* e = images::get(path, base);
        SDL_Texture* tex = images::texture(e);
        if (!tex) return;
        Rect s = src.empty() ? Rect{0, 0, double(e->w), double(e->h)} : src;
        // src is in texels and becomes a share of the picture: (50,0)-(100,50) of a 200 by 100
        // image gives (0.25,0)-(0.5,0.5).
        Rect uv{s.xMin / e->w, s.yMin / e->h, s.xMax / e->w, s.yMax / e->h};
        SDL_Color c = RenderContext::color(fill, a);
        if (corners && corners->any()) {
            // Four-corner distortion: corners move by their offsets (texels, scaled to the drawn size),
            // through a subdivided mesh so the picture bends evenly instead of folding along a diagonal.
            float kx = float(l.width() / std::max(1.0, s.width())), ky = float(l.height() / std::max(1.0, s.height()));
            // The fields go round as top left, bottom left, bottom right, top right. When 50
            // texels are drawn 100 units wide, kx is 2 and an offset of 5 moves the corner by 10
            // units.
            gfx::CornerOffsets off;
            off.topLeft = {float(corners->x1) * kx, float(corners->y1) * ky};
            off.bottomLeft = {float(corners->x2) * kx, float(corners->y2) * ky};
            off.bottomRight = {float(corners->x3) * kx, float(corners->y3) * ky};
            off.topRight = {float(corners->x4) * kx, float(corners->y4) * ky};
            gfx::Mesh mesh = gfx::distortedMesh(float(l.width()), float(l.height()), off, 8);
            // distortedMesh was given just a size, so the picture's place is passed here as the
            // centre of the bounds.
            effects::drawMesh(rc, tex, blendMode, m, mesh, {(l.xMin + l.xMax) / 2, (l.yMin + l.yMax) / 2}, uv, c);
        } else {
            rc.quad(tex, blendMode, m, l, uv, c);
        }
    }
    // The stroke is centred on the edge, half of it outside the bounds, and goes over the picture
    // or effect.
    if (strokeWidth > 0) {
        std::vector<Vec2> pts = {{l.xMin, l.yMin}, {l.xMax, l.yMin}, {l.xMax, l.yMax}, {l.xMin, l.yMax}};
        rc.polyline(blendMode, m, pts, strokeWidth, RenderContext::color(stroke, a), true);
    }
}

// Gives the outline in local coordinates; fill and stroke both use it, so they match.
static std::vector<Vec2> shapeOutline(const Shape& s) {
    Rect l = s.localBounds();
    std::vector<Vec2> pts;
    switch (s.kind) {
        case DisplayObject::Kind::Circle: {
            double r = s.width() / 2, cx = (l.xMin + l.xMax) / 2, cy = (l.yMin + l.yMax) / 2;
            // The number of sides grows with the radius within limits: radius 10 gets 16, radius
            // 50 gets 40 and radius 200 gets 96.
            int n = std::clamp(int(r * 0.8), 16, 96);
            for (int i = 0; i < n; ++i) {
                double t = 2 * M_PI * i / n;
                pts.push_back({cx + r * std::cos(t), cy + r * std::sin(t)});
            }
            break;
        }
        case DisplayObject::Kind::RoundedRect: {
            // The radius can't exceed half the shorter side: 15 on a 40 by 20 rectangle becomes
            // 10.
            double r = std::min({s.cornerRadius, l.width() / 2, l.height() / 2});
            if (r <= 0) {
                pts = {{l.xMin, l.yMin}, {l.xMax, l.yMin}, {l.xMax, l.yMax}, {l.xMin, l.yMax}};
                break;
            }
            // Arc centres, in order top right, bottom right, bottom left, top left, to match the
            // angles below.
            const Vec2 c[4] = {{l.xMax - r, l.yMin + r}, {l.xMax - r, l.yMax - r}, {l.xMin + r, l.yMax - r},
                               {l.xMin + r, l.yMin + r}};
            for (int k = 0; k < 4; ++k)
                for (int i = 0; i <= 8; ++i) {
                    // Corner k sweeps 90 degrees from -90 + 90 * k, so k = 0 goes from straight up
                    // to the right, with y pointing down. Nine points per corner make 36, and the
                    // straight sides are the steps between arcs.
                    double t = (-90 + 90 * k + 90.0 * i / 8) * M_PI / 180;
                    pts.push_back({c[k].x + r * std::cos(t), c[k].y + r * std::sin(t)});
                }
            break;
        }
        case DisplayObject::Kind::Polygon: {
            double w = s.width(), h = s.height();
            // Vertices count from the middle of the shape. With anchorX 0.5 nothing shifts; with
            // anchorX 0 and width 100 they move right by 50.
            for (auto v : s.vertices) pts.push_back({v.x + (0.5 - s.anchorX) * w, v.y + (0.5 - s.anchorY) * h});
            break;
        }
        default: pts = {{l.xMin, l.yMin}, {l.xMax, l.yMin}, {l.xMax, l.yMax}, {l.xMin, l.yMax}};
    }
    return pts;
}

// Ear clipping, so concave polygons (stars) fill correctly.
static std::vector<int> triangulate(const std::vector<Vec2>& p) {
    // The result holds indices into p, three per triangle. The outline must not cross itself for
    // the fill to be right.
    std::vector<int> out, idx(p.size());
    if (p.size() < 3) return out;
    double area = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Vec2 &a = p[i], &b = p[(i + 1) % p.size()];
        // Sums to twice the signed area; its sign tells which way the outline runs.
        area += a.x * b.y - b.x * a.y;
    }
    // Reversing outlines that run the other way makes a positive cross product mean an outward
    // corner in the tests below.
    for (size_t i = 0; i < p.size(); ++i) idx[i] = area > 0 ? int(i) : int(p.size() - 1 - i);
    auto cross = [](Vec2 a, Vec2 b, Vec2 c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); };
    size_t guard = 0;
    // Each pass that goes on removes one corner, so the loop ends with three left; the counter
    // caps the work for very long outlines.
    while (idx.size() > 3 && guard++ < 10000) {
        bool clipped = false;
        for (size_t i = 0; i < idx.size(); ++i) {
            int ia = idx[(i + idx.size() - 1) % idx.size()], ib = idx[i], ic = idx[(i + 1) % idx.size()];
            // A corner that bends inward or lies on a straight line can't be an ear.
            if (cross(p[ia], p[ib], p[ic]) <= 0) continue;
            bool inside = false;
            for (int j : idx) {
                if (j == ia || j == ib || j == ic) continue;
                // Strict comparisons: a point lying exactly on an edge of the ear doesn't block
                // it.
                if (cross(p[ia], p[ib], p[j]) > 0 && cross(p[ib], p[ic], p[j]) > 0 && cross(p[ic], p[ia], p[j]) > 0) {
                    inside = true;
                    break;
                }
            }
            if (inside) continue;
            out.insert(out.end(), {ia, ib, ic});
            // Positions after i shift by one, so the scan starts over after each cut.
            idx.erase(idx.begin() + long(i));
            clipped = true;
            break;
        }
        if (!clipped) break;  // degenerate: fall back to a fan of what is left
    }
    for (size_t i = 1; i + 1 < idx.size(); ++i) out.insert(out.end(), {idx[0], idx[i], idx[i + 1]});
    return out;
}

void Shape::draw(RenderContext& rc, const Affine& m, double a) const {
    std::vector<Vec2> pts = shapeOutline(*this);
    Rect l = localBounds();
    // One kind of fill is chosen: effect, then image, then plain colour. A failed effect falls
    // through to the next, but an image that can't be loaded leaves the fill empty.
    if (effect && effects::drawShapeEffect(rc, *this, m, a)) {
        // drawn with its fill effect
    } else if (imageFill) {
        const images::Entry* e = images::get(imageFill->path);
        SDL_Texture* tex = images::texture(e);
        SDL_Color c = RenderContext::color(fill, a);
        if (tex && !imageFill->repeat) {
            rc.quad(tex, blendMode, m, l, {0, 0, 1, 1}, c);
        } else if (tex) {
            // Repeat: one quad per tile, the last ones cut (the renderer clamps texture coordinates).
            double tw = std::max(1.0, imageFill->tileW), th = std::max(1.0, imageFill->tileH);
            for (double y0 = l.yMin; y0 < l.yMax - 1e-9; y0 += th)
                for (double x0 = l.xMin; x0 < l.xMax - 1e-9; x0 += tw) {
                    double x1 = std::min(x0 + tw, l.xMax), y1 = std::min(y0 + th, l.yMax);
                    // Width 100 with 40-wide tiles gives tiles at 0, 40 and 80. The last is 20
                    // wide and shows u from 0 to 0.5, so it is cut rather than squeezed. The 1e-9
                    // margin in the loops stops rounding from adding a sliver.
                    rc.quad(tex, blendMode, m, {x0, y0, x1, y1}, {0, 0, (x1 - x0) / tw, (y1 - y0) / th}, c);
                }
        }
    } else if (fill.a > 0) {
        SDL_Color c = RenderContext::color(fill, a);
        // Polygons may be concave and need cutting into ears; the other outlines are convex, so a
        // fan is enough.
        if (kind == Kind::Polygon) {
            std::vector<int> tri = triangulate(pts);
            std::vector<SDL_Color> cs(pts.size(), c);
            rc.triangles(nullptr, blendMode, m, pts.data(), nullptr, cs.data(), int(pts.size()), tri.data(),
                         int(tri.size()));
        } else {
            rc.fan(blendMode, m, pts, c);
        }
    }
    if (strokeWidth > 0 && stroke.a > 0)
        rc.polyline(blendMode, m, pts, strokeWidth, RenderContext::color(stroke, a), true);
}

// Cheap tests come first: the bounds, then for circles the distance from the centre, with the same
// radius the outline uses. What remains is left to the base class, which gets the original content
// coordinates.
bool Shape::hitTest(double cx, double cy) const {
    Vec2 p = contentToLocal(cx, cy);
    Rect l = localBounds();
    if (!l.contains(p.x, p.y)) return false;
    if (kind == Kind::Circle) {
        double r = width() / 2, dx = p.x - (l.xMin + l.xMax) / 2, dy = p.y - (l.yMin + l.yMax) / 2;
        if (dx * dx + dy * dy > r * r) return false;
    }
    return DisplayObject::hitTest(cx, cy);
}

// A line starts at its own origin, which isn't stored in points. One point at (100,0) with stroke
// 4 gives (-2,-2)-(102,2).
Rect Line::localBounds() const {
    Rect r = Rect::none();
    r.add(0, 0);
    for (auto p : points) r.add(p.x, p.y);
    double hw = strokeWidth / 2;
    return {r.xMin - hw, r.yMin - hw, r.xMax + hw, r.yMax + hw};
}

// Puts the origin before the stored points, as localBounds does. A width of zero or less draws
// nothing.
void Line::draw(RenderContext& rc, const Affine& m, double a) const {
    std::vector<Vec2> pts{{0, 0}};
    pts.insert(pts.end(), points.begin(), points.end());
    rc.polyline(blendMode, m, pts, std::max(strokeWidth, 0.0), RenderContext::color(stroke, a), false);
}

void Text::setText(const std::string& t) {
    if (t == text_) return;
    text_ = t;
    measured_ = false;
}

// Measures when first asked and again when the key differs. Font, size and wrap width are in the
// key because they can change without going through setText.
void Text::measure() const {
    std::string key = font + "|" + std::to_string(fontSize) + "|" + std::to_string(wrapWidth) + "|" + text_;
    if (measured_ && key == measuredKey_) return;
    const textcache::Entry* e = textcache::get(font, fontSize, text_, align, wrapWidth);
    auto* self = const_cast<Text*>(this);
    // The cached size is in surface pixels; scale turns it into design units.
    self->w_ = e->w * e->scale;
    self->h_ = e->h * e->scale;
    measured_ = true;
    measuredKey_ = key;
}

double Text::width() const {
    measure();
    return w_;
}

double Text::height() const {
    measure();
    return h_;
}

void Text::draw(RenderContext& rc, const Affine& m, double a) const {
    measure();
    const textcache::Entry* e = textcache::get(font, fontSize, text_, align, wrapWidth);
    SDL_Texture* tex = textcache::texture(e);
    if (!tex) return;
    Rect l = localBounds();
    // Two copies go under the text, the highlight one unit up and left and the shadow one unit
    // down and right. The shift sits inside m, so it turns and scales with the text.
    if (embossed) {
        rc.quad(tex, blendMode, m * Affine::trs(-1, -1, 0, 1, 1), l, {0, 0, 1, 1}, RenderContext::color(highlight, a));
        rc.quad(tex, blendMode, m * Affine::trs(1, 1, 0, 1, 1), l, {0, 0, 1, 1}, RenderContext::color(shadow, a));
    }
    rc.quad(tex, blendMode, m, l, {0, 0, 1, 1}, RenderContext::color(fill, a));
}

}  // namespace lumo
