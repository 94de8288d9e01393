#pragma once
// Drawing the display tree: everything becomes textured or coloured triangles sent
// through SDL_RenderGeometry, batched while texture and blend mode stay the same.
#include <SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/display.h"

namespace lumo {

class RenderContext {
public:
    explicit RenderContext(SDL_Renderer* r);
    ~RenderContext();

    SDL_Renderer* sdl() const { return r_; }
    // Design units -> pixels.
    const Affine& view() const { return view_; }
    void setView(const Affine& v) { view_ = v; }

    // Adds triangles in design coordinates (transformed by m, then the view).
    // uv in 0..1 of tex; tex null = plain colour.
    void triangles(SDL_Texture* tex, BlendMode blend, const Affine& m, const Vec2* pos, const Vec2* uv,
                   const SDL_Color* colors, int nverts, const int* indices, int nindices);
    // A textured quad: local rectangle (x0,y0)-(x1,y1) mapped to uv rectangle.
    void quad(SDL_Texture* tex, BlendMode blend, const Affine& m, Rect local, Rect uv, SDL_Color c);
    // A convex polygon (fan) in one colour.
    void fan(BlendMode blend, const Affine& m, const std::vector<Vec2>& pts, SDL_Color c);
    // A thick polyline (each segment a quad; joins rounded by overlap).
    void polyline(BlendMode blend, const Affine& m, const std::vector<Vec2>& pts, double width, SDL_Color c,
                  bool closed);
    void flush();
    static SDL_Color color(const Color& c, double alpha);

private:
    SDL_Renderer* r_;
    Affine view_;
    SDL_Texture* tex_ = nullptr;
    BlendMode blend_ = BlendMode::Normal;
    std::vector<SDL_Vertex> verts_, flat_;
    std::vector<int> idx_;
};

// Images and glyph textures: decoded once into a CPU surface (for sizes, masks,
// outlines and hit tests) and uploaded to a texture when first drawn. Keyed by the full
// path with its base folder. A missing image logs its path once.
namespace images {

struct Entry {
    SDL_Surface* surface = nullptr;  // RGBA32, or null when missing
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    uint64_t generation = 0;
};
const Entry* get(const std::string& path, BaseDir base = BaseDir::Resources);
SDL_Texture* texture(const Entry* e);
// Alpha (0..255) of a texel; 0 outside.
int alphaAt(const Entry* e, int x, int y);
// Forgets one image (a documents file rewritten) or all (renderer reset).
void invalidate(const std::string& path, BaseDir base = BaseDir::Resources);
void clear();
// Textures are dropped when the renderer changes; surfaces stay.
void dropTextures();
// The renderer textures are made for (null while drawing is unavailable).
SDL_Renderer* currentRenderer();
void setRenderer(SDL_Renderer* r);

// Owners of textures made from cached images (effect caches, mask targets, canvases) are told
// when textures are dropped (the renderer changed or was reset: theirs are gone too) and when an
// image is forgotten (invalidate: that path; clear: an empty path).
struct CacheListener {
    std::function<void()> texturesDropped;
    std::function<void(const std::string& path, BaseDir base)> forgotten;
};
void addCacheListener(CacheListener l);

}  // namespace images

// Rendered text, cached by its content and style.
namespace textcache {
struct Entry {
    SDL_Surface* surface = nullptr;
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;  // pixels of the rendered surface
    double scale = 1;  // design units per surface pixel
};
const Entry* get(const std::string& font, double size, const std::string& text, TextAlign align,
                 double wrapWidth);
SDL_Texture* texture(const Entry* e);
void clear();
void dropTextures();
}  // namespace textcache

}  // namespace lumo
