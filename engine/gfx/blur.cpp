#include "engine/gfx/blur.h"

#include <algorithm>
#include <cmath>

namespace lumo::gfx {

namespace {

int clampSize(int size) {
    return std::clamp(size, 0, kMaxBlurSize);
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

// out[i] += w * in[i]; the buffers never overlap, which lets the compiler vectorise it.
void addScaled(float* __restrict out, const float* __restrict in, float w, size_t n) {
    for (size_t i = 0; i < n; ++i) out[i] += w * in[i];
}

// One blur pass over `lines` lines of n elements (an element is `elem` floats: a texel for the
// horizontal pass, a whole row for the vertical one). Output lines hold n + 2 * reach elements;
// output element o is centred on input element o - reach.
struct Lines {
    size_t lines, n, elem;
};

std::vector<float> kernelPass(const std::vector<float>& in, Lines g, const std::vector<float>& kernel) {
    const size_t reach = kernel.size() / 2, outN = g.n + 2 * reach;
    std::vector<float> out(g.lines * outN * g.elem, 0.0f);
    for (size_t l = 0; l < g.lines; ++l) {
        const float* src = &in[l * g.n * g.elem];
        float* dst = &out[l * outN * g.elem];
        if (g.elem < 64) {
            // Short elements (texels): each tap adds a weighted, shifted copy of the whole line.
            for (size_t k = 0; k < kernel.size(); ++k)
                addScaled(dst + k * g.elem, src, kernel[kernel.size() - 1 - k], g.n * g.elem);
        } else {
            // Long elements (rows): element by element, so the rows in use stay in the cache.
            for (size_t i = 0; i < g.n; ++i)
                for (size_t k = 0; k < kernel.size(); ++k)
                    addScaled(dst + (i + k) * g.elem, src + i * g.elem, kernel[kernel.size() - 1 - k],
                              g.elem);
        }
    }
    return out;
}

// The same for a box kernel, with running sums: the cost does not grow with the size.
std::vector<float> boxPass(const std::vector<float>& in, Lines g, int size) {
    const size_t reach = size_t(size), width = 2 * reach + 1, outN = g.n + 2 * reach;
    const double scale = 1.0 / double(width);
    std::vector<float> out(g.lines * outN * g.elem);
    std::vector<double> acc(g.elem);
    for (size_t l = 0; l < g.lines; ++l) {
        const float* src = &in[l * g.n * g.elem];
        float* dst = &out[l * outN * g.elem];
        std::fill(acc.begin(), acc.end(), 0.0);
        for (size_t o = 0; o < outN; ++o) {
            if (o < g.n)
                for (size_t e = 0; e < g.elem; ++e) acc[e] += src[o * g.elem + e];
            if (o >= width)
                for (size_t e = 0; e < g.elem; ++e) acc[e] -= src[(o - width) * g.elem + e];
            for (size_t e = 0; e < g.elem; ++e) dst[o * g.elem + e] = float(acc[e] * scale);
        }
    }
    return out;
}

std::vector<float> toFloat(const ImageData& src) {
    std::vector<float> in(size_t(src.width) * src.height * 4);
    for (size_t i = 0; i < size_t(src.width) * src.height; ++i) {
        const uint8_t* p = &src.pixels[i * 4];
        float m = src.premultiplied ? 1.0f : p[3] / 255.0f;
        in[i * 4 + 0] = p[0] * m;
        in[i * 4 + 1] = p[1] * m;
        in[i * 4 + 2] = p[2] * m;
        in[i * 4 + 3] = float(p[3]);
    }
    return in;
}

ImageData toImage(const std::vector<float>& buf, int w, int h, bool premultiplied) {
    ImageData dst(w, h);
    dst.premultiplied = premultiplied;
    for (size_t i = 0; i < size_t(w) * h; ++i) {
        const float* p = &buf[i * 4];
        float a = std::clamp(p[3], 0.0f, 255.0f);
        uint8_t* d = &dst.pixels[i * 4];
        d[3] = uint8_t(a + 0.5f);
        float m = premultiplied ? 1.0f : (a > 0 ? 255.0f / a : 0.0f);
        for (int c = 0; c < 3; ++c) d[c] = uint8_t(std::clamp(p[c] * m, 0.0f, 255.0f) + 0.5f);
    }
    return dst;
}

// Works on premultiplied floats; the output grows by the reach of each pass.
template <typename PassX, typename PassY>
ImageData blur(const ImageData& src, int sx, int sy, PassX passX, PassY passY) {
    if (src.empty()) return {};
    if (sx == 0 && sy == 0) return src;
    const int W = src.width, H = src.height, W2 = W + 2 * sx, H2 = H + 2 * sy;
    std::vector<float> buf = toFloat(src);
    if (sx > 0) buf = passX(buf, Lines{size_t(H), size_t(W), 4});
    if (sy > 0) buf = passY(buf, Lines{1, size_t(H), size_t(W2) * 4});
    return toImage(buf, W2, H2, src.premultiplied);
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
    const int sx = clampSize(sizeX), sy = clampSize(sizeY);
    return blur(
        source, sx, sy, [sx](const std::vector<float>& in, Lines g) { return boxPass(in, g, sx); },
        [sy](const std::vector<float>& in, Lines g) { return boxPass(in, g, sy); });
}

ImageData gaussianBlur(const ImageData& source, int sizeX, int sizeY, float sigmaX, float sigmaY) {
    const int sx = clampSize(sizeX), sy = clampSize(sizeY);
    const std::vector<float> kx = gaussianKernel(sx, sigmaX), ky = gaussianKernel(sy, sigmaY);
    return blur(
        source, sx, sy, [&kx](const std::vector<float>& in, Lines g) { return kernelPass(in, g, kx); },
        [&ky](const std::vector<float>& in, Lines g) { return kernelPass(in, g, ky); });
}

}  // namespace lumo::gfx
