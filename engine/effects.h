#pragma once
// Image masks and fill effects as the renderer draws them.
//
// Masks (DisplayObject::mask): the parent group draws a masked child through drawMasked. On a
// renderer with render targets and custom blend modes (the GL back ends) the child is drawn into a
// transparent target the size of its on-screen area, the target is multiplied by the mask's grey
// level (a custom alpha-multiply blend), and the result is drawn with premultiplied blending. Where
// the renderer refuses that, a masked image is masked on the CPU (gfx::applyMask, cached per image
// and mask placement); other masked objects then draw unmasked, with one log line.
//
// Fill effects (DisplayObject::effect) on images and on rectangles:
//   "blur"          box blur, sizes blurH x blurV texels on each side
//   "gaussianBlur"  gaussian blur, sizes blurH x blurV, sigmas sigmaH / sigmaV (0: size / 3)
//   "swirl"         turns the middle of the picture by `intensity` (gfx::swirlMesh)
// Every parameter is a tween property (Prop::BlurH ...). Removing the effect
// (`obj->effect.reset()`) draws the object as it was. Blurs are computed on the CPU once per
// picture and quantised parameter set (whole texels, quarter-texel sigmas) and cached; at most one
// new blur is built per frame, and while a wanted size is not built yet the nearest cached size of
// the same picture is shown (or the picture unblurred when none is).
#include <SDL.h>

#include <string>

#include "engine/display.h"
#include "engine/gfx/image_data.h"
#include "engine/gfx/mesh.h"

namespace lumo {

class RenderContext;

namespace effects {

// Sets a fill effect by kind with its parameters zeroed; an unknown kind logs a line and leaves
// the object without an effect.
void setEffect(DisplayObject& o, const std::string& kind);

// Sets a mask with its placement (own unscaled units of the masked object).
void setMask(DisplayObject& o, const std::string& path, double x = 0, double y = 0, double scaleX = 1,
             double scaleY = 1, BaseDir base = BaseDir::Resources);

// Draws o (whose transform is m, alpha already multiplied) through its mask.
void drawMasked(RenderContext& rc, const DisplayObject& o, const Affine& m, double alpha);

// Draws an image or a shape with its fill effect. Returns false when the effect does not apply to
// it (the caller then draws it plainly).
bool drawImageEffect(RenderContext& rc, const Image& img, const Affine& m, double alpha);
bool drawShapeEffect(RenderContext& rc, const Shape& s, const Affine& m, double alpha);

// A textured mesh whose vertices are relative to `centre` in local units; the mesh's u, v
// (0..1) are mapped into the texture rectangle uv.
void drawMesh(RenderContext& rc, SDL_Texture* tex, BlendMode blend, const Affine& m, const gfx::Mesh& mesh,
              Vec2 centre, Rect uv, SDL_Color c);

// Whether masks are drawn on the GPU on this renderer (false with no renderer).
bool gpuMasks();
// Forces the CPU fallback (tests of the fallback; false restores detection).
void forceCpuMasks(bool on);

// A cached image as plain RGBA data (empty when the image is missing). src empty = the whole image.
gfx::ImageData imageData(const std::string& path, BaseDir base = BaseDir::Resources, Rect src = Rect::none());
// A static texture made from RGBA data (null without a renderer); the caller owns it.
SDL_Texture* makeTexture(const gfx::ImageData& img);

// Number of blurs built since start, and the number cached now (for tests of the cache).
long blurBuilds();
size_t blurCacheSize();

}  // namespace effects
}  // namespace lumo
