#pragma once
// Greyscale image masks: white shows, black hides, grey shows in part, and everything outside
// the mask image hides. Used for hit tests and for masking on the CPU when the renderer cannot
// do it with a blend mode.
#include "engine/gfx/image_data.h"

namespace lumo::gfx {

// Where the mask sits on the masked object, in the object's own unscaled units: the mask's
// centre is at (offsetX, offsetY) from the object's origin and each mask texel covers
// scaleX x scaleY units. The object's own scale, rotation and position apply on top, so callers
// pass points already brought into the object's local, unscaled coordinates.
struct MaskTransform {
    float scaleX = 1, scaleY = 1;
    float offsetX = 0, offsetY = 0;
};

// The mask's value 0..1 at a local point: the texel's grey level ((R + G + B) / 3, times its alpha,
// so transparent parts of a mask file hide too), interpolated bilinearly between texel centres.
// 0 outside the mask rectangle, for an empty mask, and for a zero or non-finite scale.
float maskValue(const ImageData& mask, const MaskTransform& transform, float x, float y);

// Hit test through the mask: true where the mask value is at least 0.5.
bool maskHit(const ImageData& mask, const MaskTransform& transform, float x, float y);

// CPU masking: multiplies each texel of target by the mask value at the texel's centre. The
// object's local origin lies at texel position (originX, originY) of target (for an image drawn
// at natural size and centred, that is (width / 2, height / 2)), and one texel of target spans
// unitsPerTexel local units. Straight alpha: only alpha is multiplied; premultiplied: all four
// channels.
void applyMask(ImageData& target, const ImageData& mask, const MaskTransform& transform, float originX,
               float originY, float unitsPerTexel = 1);

}  // namespace lumo::gfx
