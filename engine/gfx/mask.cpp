/*
 * Samples a mask image at points given in the masked object's local units. maskValue maps the
 * point to mask texels and blends four grey samples; maskHit compares that value with a threshold,
 * and applyMask scales a target image by it in place, so a second call masks again.
 */
#include "engine/gfx/mask.h"

#include <algorithm>
#include <cmath>

namespace lumo::gfx {

namespace {

// Clamping lets the bilinear reads step one texel past an edge. The mask must not be empty, which
// maskValue checks first.
float grey(const ImageData& m, int x, int y) {
    x = std::clamp(x, 0, m.width - 1);
    y = std::clamp(y, 0, m.height - 1);
    const uint8_t* p = m.at(x, y);
    return (float(p[0]) + p[1] + p[2]) / (3 * 255.0f) * (p[3] / 255.0f);
}

}  // namespace

float maskValue(const ImageData& mask, const MaskTransform& t, float x, float y) {
    if (mask.empty() || t.scaleX == 0 || t.scaleY == 0 || !std::isfinite(t.scaleX) ||
        !std::isfinite(t.scaleY))
        return 0;
    float mx = (x - t.offsetX) / t.scaleX + mask.width / 2.0f;
    float my = (y - t.offsetY) / t.scaleY + mask.height / 2.0f;
    // Written as a negation so that NaN coordinates also return 0.
    if (!(mx >= 0 && my >= 0 && mx <= mask.width && my <= mask.height)) return 0;
    // Bilinear between texel centres, clamped at the edges.
    float fx = mx - 0.5f, fy = my - 0.5f;
    // floor, not truncation: mx = 0.2 gives fx = -0.3, x0 = -1 and ax = 0.7, keeping the weights
    // within 0..1.
    int x0 = int(std::floor(fx)), y0 = int(std::floor(fy));
    float ax = fx - x0, ay = fy - y0;
    float top = grey(mask, x0, y0) * (1 - ax) + grey(mask, x0 + 1, y0) * ax;
    float bottom = grey(mask, x0, y0 + 1) * (1 - ax) + grey(mask, x0 + 1, y0 + 1) * ax;
    return top * (1 - ay) + bottom * ay;
}

bool maskHit(const ImageData& mask, const MaskTransform& t, float x, float y) {
    return maskValue(mask, t, x, y) >= 0.5f;
}

void applyMask(ImageData& target, const ImageData& mask, const MaskTransform& t, float originX, float originY,
               float unitsPerTexel) {
    if (target.empty()) return;
    for (int j = 0; j < target.height; ++j)
        for (int i = 0; i < target.width; ++i) {
            float v = maskValue(mask, t, (i + 0.5f - originX) * unitsPerTexel,
                                (j + 0.5f - originY) * unitsPerTexel);
            uint8_t* p = target.at(i, j);
            for (int c = target.premultiplied ? 0 : 3; c < 4; ++c) p[c] = uint8_t(std::lround(p[c] * v));
        }
}

}  // namespace lumo::gfx
