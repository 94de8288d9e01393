/*
 * Checks both blurs on tiny images whose results can be worked out by hand. The tests shared by
 * both run through kBlurs, while premultiplied input, the shape of the weights and parameter
 * rounding have tests of their own. Since the output grows by the blur size on each side, source
 * texel (x, y) is looked up at (x + size, y + size) throughout.
 */
#include "engine/gfx/blur.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/gfx/test_images.h"

namespace lumo::gfx {
namespace {

using Blur = std::function<ImageData(const ImageData&, int, int)>;

// Gives both blurs one signature; the gaussian gets sigma 0, so its sigma follows from the size.
const struct {
    const char* name;
    Blur blur;
} kBlurs[] = {
    {"box", [](const ImageData& s, int x, int y) { return boxBlur(s, x, y); }},
    {"gaussian", [](const ImageData& s, int x, int y) { return gaussianBlur(s, x, y, 0, 0); }},
};

// Total alpha, which a blur with weights summing to 1 must keep as long as its output is not cut.
double alphaSum(const ImageData& img) {
    double s = 0;
    for (int i = 0; i < img.width * img.height; ++i) s += img.pixels[i * 4 + 3];
    return s;
}

TEST(Blur, GrowsAndSpreadsEnergyWithoutDarkening) {
    struct Size {
        int x, y;
    } sizes[] = {{2, 2}, {12, 6}, {5, 0}, {0, 3}};
    for (const auto& b : kBlurs) {
        for (Size s : sizes) {
            SCOPED_TRACE(std::string(b.name) + " " + std::to_string(s.x) + "x" + std::to_string(s.y));
            // An opaque white square on transparent black.
            ImageData src(20, 10);
            for (int y = 3; y < 7; ++y)
                for (int x = 8; x < 12; ++x) std::fill_n(src.at(x, y), 4, uint8_t(255));
            ImageData out = b.blur(src, s.x, s.y);
            ASSERT_EQ(out.width, 20 + 2 * s.x);
            ASSERT_EQ(out.height, 10 + 2 * s.y);
            EXPECT_FALSE(out.premultiplied);
            // Energy is kept (up to rounding) but spread: the centre is no longer fully
            // opaque when its axis is blurred and texels outside the square are lit.
            EXPECT_NEAR(alphaSum(out), alphaSum(src), out.width * out.height * 0.5);
            // Source texel (9, 4), inside the square. For the 2x2 box, 4 of 5 texels are lit on
            // each axis, so alpha is 255 * 16 / 25, about 163.
            EXPECT_LT(out.at(s.x + 9, s.y + 4)[3] + 0, 255);
            if (s.x > 0) {
                EXPECT_GT(out.at(s.x + 7, s.y + 4)[3], 0);
            }
            if (s.y > 0) {
                EXPECT_GT(out.at(s.x + 9, s.y + 2)[3], 0);
            }
            // Outside the kernel's reach nothing shows.
            EXPECT_EQ(out.at(0, 0)[3], 0);
            // Straight alpha stays white wherever anything shows.
            for (int i = 0; i < out.width * out.height; ++i)
                if (out.pixels[i * 4 + 3] > 0) {
                    ASSERT_GE(out.pixels[i * 4], 250) << "darkened edge at " << i;
                }
        }
    }
}

TEST(Blur, ZeroSizeIsIdentityAndEmptyStaysEmpty) {
    ImageData src(7, 5);
    // 37 is odd, so all 140 bytes differ and a misplaced one shows.
    for (size_t i = 0; i < src.pixels.size(); ++i) src.pixels[i] = uint8_t(i * 37 % 256);
    for (const auto& b : kBlurs) {
        ImageData out = b.blur(src, 0, 0);
        EXPECT_EQ(out.width, 7);
        EXPECT_EQ(out.height, 5);
        EXPECT_EQ(out.pixels, src.pixels) << b.name;
        EXPECT_TRUE(b.blur(ImageData(), 3, 3).empty());
        // Negative sizes are no blur.
        EXPECT_EQ(b.blur(src, -4, -1).pixels, src.pixels);
    }
}

TEST(Blur, PremultipliedInputStaysPremultiplied) {
    ImageData src = testing::filled(4, 4, 64, 64, 64, 128);  // premultiplied half-alpha white-ish
    src.premultiplied = true;
    // The output is 6x6 and (3, 3) is source texel (2, 2), whose neighbours all lie inside the
    // image. Dividing colour by alpha on output would turn its 64 into 128.
    ImageData out = boxBlur(src, 1, 1);
    EXPECT_TRUE(out.premultiplied);
    // The middle of a uniform area is unchanged.
    const uint8_t* p = out.at(3, 3);
    EXPECT_EQ(p[0], 64);
    EXPECT_EQ(p[3], 128);
}

TEST(Blur, GaussianConcentratesMoreThanBoxAndSigmaWidens) {
    ImageData dot(1, 1);
    std::fill_n(dot.at(0, 0), 4, uint8_t(255));
    // One lit texel spread over 13 leaves its own weight at the centre: about 20 for the box, 28
    // for sigma 4 and 102 for sigma 1.
    int boxCentre = boxBlur(dot, 6, 0).at(6, 0)[3];
    int narrow = gaussianBlur(dot, 6, 0, 1.0f, 0).at(6, 0)[3];
    int wide = gaussianBlur(dot, 6, 0, 4.0f, 0).at(6, 0)[3];
    EXPECT_GT(narrow, wide);
    EXPECT_GT(wide, boxCentre);
    // Symmetric about the centre.
    ImageData g = gaussianBlur(dot, 6, 6, 2.0f, 3.0f);
    EXPECT_EQ(g.at(3, 6)[3], g.at(9, 6)[3]);
    EXPECT_EQ(g.at(6, 2)[3], g.at(6, 10)[3]);
}

TEST(Blur, QuantisesTweenedParameters) {
    // One input feeds both functions: 19.6 rounds to size 20, but to sigma 19.5, as 78.4 quarters
    // round to 78. NAN fails the greater-than-zero test and gives 0, and 1e9 meets each function's
    // own cap.
    struct Case {
        double in;
        int size;
        float sigma;
    } cases[] = {{19.6, 20, 19.5f},         {0.4, 0, 0.5f},  {-3, 0, 0}, {NAN, 0, 0},
                 {1e9, kMaxBlurSize, 1e4f}, {7.13, 7, 7.25f}};
    for (const auto& c : cases) {
        EXPECT_EQ(quantiseBlurSize(c.in), c.size) << c.in;
        EXPECT_FLOAT_EQ(quantiseSigma(c.in), c.sigma) << c.in;
    }
}

}  // namespace
}  // namespace lumo::gfx
