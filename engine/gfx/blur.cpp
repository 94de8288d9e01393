#include "engine/gfx/blur.h"

#include <algorithm>
#include <cmath>

namespace lumo::gfx {

namespace {

int clampSize(int size) {
    return std::clamp(size, 0, kMaxBlurSize);
}

std::vector<float> boxKernel(int size) {
    return std::vector<float>(size_t(2 * size + 1), 1.0f / float(2 * size + 1));
}

std::vector<float> gaussianKernel(int size, float sigma) {
    if (!(sigma > 0)) sigma = std::max(size / 3.0f, 0.25f);
    std::vector<float> k(size_t(2 * size + 1));
    double sum = 0;
    for (int i = -size; i <= size; ++i)
        sum += k[size_t(i + size)] = float(std::exp(-double(i) * i / (2.0 * sigma * sigma)));
    for (float& w : k) w = float(w / sum);
    return k;
}

// Separable convolution on a premultiplied float buffer; the output grows by the kernel's reach.
ImageData convolve(const ImageData& src, const std::vector<float>& kx, const std::vector<float>& ky) {
    if (src.empty()) return {};
    const int sx = int(kx.size() / 2), sy = int(ky.size() / 2);
    if (sx == 0 && sy == 0) return src;
    const int W = src.width, H = src.height, W2 = W + 2 * sx, H2 = H + 2 * sy;

    std::vector<float> in(size_t(W) * H * 4);
    for (size_t i = 0; i < size_t(W) * H; ++i) {
        const uint8_t* p = &src.pixels[i * 4];
        float a = p[3] / 255.0f;
        float m = src.premultiplied ? 1.0f : a;
        in[i * 4 + 0] = p[0] * m;
        in[i * 4 + 1] = p[1] * m;
        in[i * 4 + 2] = p[2] * m;
        in[i * 4 + 3] = float(p[3]);
    }
    // Horizontal: W2 x H. Output x2 is centred on source x2 - sx.
    std::vector<float> mid(size_t(W2) * H * 4, 0.0f);
    for (int y = 0; y < H; ++y) {
        const float* row = &in[size_t(y) * W * 4];
        float* out = &mid[size_t(y) * W2 * 4];
        for (int x = 0; x < W; ++x) {
            const float* p = row + size_t(x) * 4;
            if (p[3] == 0 && p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
            // Scatter source texel x into outputs x .. x + 2 sx.
            for (int k = 0; k <= 2 * sx; ++k) {
                float w = kx[size_t(2 * sx - k)];
                float* o = out + size_t(x + k) * 4;
                o[0] += w * p[0], o[1] += w * p[1], o[2] += w * p[2], o[3] += w * p[3];
            }
        }
    }
    // Vertical: W2 x H2.
    std::vector<float> fin(size_t(W2) * H2 * 4, 0.0f);
    for (int y = 0; y < H; ++y) {
        const float* row = &mid[size_t(y) * W2 * 4];
        for (int k = 0; k <= 2 * sy; ++k) {
            float w = ky[size_t(2 * sy - k)];
            float* out = &fin[size_t(y + k) * W2 * 4];
            for (size_t i = 0; i < size_t(W2) * 4; ++i) out[i] += w * row[i];
        }
    }

    ImageData dst(W2, H2);
    dst.premultiplied = src.premultiplied;
    for (size_t i = 0; i < size_t(W2) * H2; ++i) {
        const float* p = &fin[i * 4];
        float a = std::clamp(p[3], 0.0f, 255.0f);
        uint8_t* d = &dst.pixels[i * 4];
        d[3] = uint8_t(std::lround(a));
        float m = src.premultiplied ? 1.0f : (a > 0 ? 255.0f / a : 0.0f);
        for (int c = 0; c < 3; ++c) d[c] = uint8_t(std::lround(std::clamp(p[c] * m, 0.0f, 255.0f)));
    }
    return dst;
}

}  // namespace

int quantiseBlurSize(double size) {
    if (!(size > 0)) return 0;
    return int(std::lround(std::min(size, double(kMaxBlurSize))));
}

float quantiseSigma(double sigma) {
    if (!(sigma > 0)) return 0;
    return float(std::round(std::min(sigma, 1e4) * 4) / 4);
}

ImageData boxBlur(const ImageData& source, int sizeX, int sizeY) {
    return convolve(source, boxKernel(clampSize(sizeX)), boxKernel(clampSize(sizeY)));
}

ImageData gaussianBlur(const ImageData& source, int sizeX, int sizeY, float sigmaX, float sigmaY) {
    return convolve(source, gaussianKernel(clampSize(sizeX), sigmaX),
                    gaussianKernel(clampSize(sizeY), sigmaY));
}

}  // namespace lumo::gfx
