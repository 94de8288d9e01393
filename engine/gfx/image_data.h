#pragma once
// A plain RGBA8 image in memory, row by row from the top, 4 bytes a texel (R, G, B, A).
// Every CPU graphics routine in engine/gfx reads and writes this.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumo::gfx {

struct ImageData {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes
    // True when R, G and B are already multiplied by A (as a render target reads back).
    bool premultiplied = false;

    ImageData() = default;
    // A transparent black image of the given size (negative sizes give an empty image).
    ImageData(int w, int h)
        : width(w > 0 && h > 0 ? w : 0),
          height(w > 0 && h > 0 ? h : 0),
          pixels(size_t(width) * size_t(height) * 4, 0) {}

    bool empty() const { return width <= 0 || height <= 0 || pixels.size() < size_t(width) * height * 4; }
    uint8_t* at(int x, int y) { return &pixels[(size_t(y) * width + x) * 4]; }
    const uint8_t* at(int x, int y) const { return &pixels[(size_t(y) * width + x) * 4]; }
    // Alpha of a texel; 0 outside the image.
    uint8_t alpha(int x, int y) const {
        return x < 0 || y < 0 || x >= width || y >= height ? 0 : at(x, y)[3];
    }
};

}  // namespace lumo::gfx
