#pragma once
// Box and gaussian blur of an image, computed once per image and parameter set (the renderer
// caches the result keyed by the quantised parameters).
#include "engine/gfx/image_data.h"

namespace lumo::gfx {

// Blur sizes are whole texels. Callers that tween a size quantise it with this first, so a
// cache keyed by the size does not rebuild on every frame: rounds to the nearest whole
// number; negative or not-a-number gives 0; at most kMaxBlurSize.
constexpr int kMaxBlurSize = 256;
int quantiseBlurSize(double size);
// Sigmas are quantised to quarter texels for the same reason (not-a-number or negative gives 0).
float quantiseSigma(double sigma);

// Both blurs:
// - sizeX and sizeY are the kernel's reach in texels on each side (the kernel is 2 * size + 1
//   texels wide); 0 leaves that axis unblurred, negative counts as 0, larger than
//   kMaxBlurSize counts as kMaxBlurSize.
// - The work is done on premultiplied alpha, so transparent surroundings never darken edges.
// - The result is larger than the source by size on each side, so the blur is not cut:
//   width + 2 * sizeX by height + 2 * sizeY, and source texel (x, y) sits at
//   (x + sizeX, y + sizeY). Its centre is the source's centre; a renderer that places images by
//   their top-left corner draws it (sizeX, sizeY) up and to the left (scaled with the image).
// - The result keeps the source's `premultiplied` flag (straight alpha in, straight alpha out).
// - With both sizes 0 the result is an exact copy. An empty source gives an empty result.

// Each output texel is the plain average of the (2 * size + 1) texels around it on each axis.
ImageData boxBlur(const ImageData& source, int sizeX, int sizeY);

// Gaussian weights exp(-k² / (2 sigma²)) for k in -size..size, normalised to sum to 1.
// A sigma of 0 or less takes size / 3, so the kernel spans three sigmas.
ImageData gaussianBlur(const ImageData& source, int sizeX, int sizeY, float sigmaX = 0, float sigmaY = 0);

}  // namespace lumo::gfx
