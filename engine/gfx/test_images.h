#pragma once
// Small image fixtures for the engine/gfx tests.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/gfx/image_data.h"

namespace lumo::gfx::testing {

// Anti-aliased white disc (or ring when inner > 0) centred at (cx, cy), in an image w x h.
inline void paintRing(ImageData& img, float cx, float cy, float outer, float inner = 0) {
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
            float cover = std::clamp(outer - d + 0.5f, 0.0f, 1.0f);
            if (inner > 0) cover = std::min(cover, std::clamp(d - inner + 0.5f, 0.0f, 1.0f));
            uint8_t a = uint8_t(std::lround(cover * 255));
            if (a == 0) continue;
            uint8_t* p = img.at(x, y);
            p[0] = p[1] = p[2] = 255;
            p[3] = std::max(p[3], a);
        }
}

inline ImageData filled(int w, int h, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    ImageData img(w, h);
    for (int i = 0; i < w * h; ++i) {
        img.pixels[i * 4 + 0] = r;
        img.pixels[i * 4 + 1] = g;
        img.pixels[i * 4 + 2] = b;
        img.pixels[i * 4 + 3] = a;
    }
    return img;
}

}  // namespace lumo::gfx::testing
