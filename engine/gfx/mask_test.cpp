/*
 * Checks mask sampling, hit testing and CPU masking on small images whose results can be worked
 * out by hand. halfMask supplies the white and black halves for the position tests, while uniform
 * images isolate the grey and alpha arithmetic.
 */
#include "engine/gfx/mask.h"

#include <gtest/gtest.h>

#include "engine/gfx/test_images.h"

namespace lumo::gfx {
namespace {

// 10 x 10: white left half, black right half.
ImageData halfMask() {
    ImageData m = testing::filled(10, 10, 0, 0, 0, 255);
    // Three bytes a texel are written, so alpha stays 255 and only the colour tells the halves
    // apart.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 5; ++x) std::fill_n(m.at(x, y), 3, uint8_t(255));
    return m;
}

// Mask column = (x - offset) / scale + 5, white below 5. Mirrored, x = 3 gives -3 + 5 = 2, white;
// scaled by 2, x = -9 gives 0.5, still inside; with scale 0.5, x = -3 gives -1, outside.
TEST(Mask, HitFollowsScaleAndOffset) {
    ImageData m = halfMask();
    struct Case {
        const char* name;
        MaskTransform t;
        float x, y;
        bool hit;
    } cases[] = {
        {"white half", {}, -3, 0, true},
        {"black half", {}, 3, 0, false},
        {"outside the mask", {}, -6, 0, false},
        {"outside below", {}, -3, 5.5f, false},
        {"scaled up reaches further", {2, 2, 0, 0}, -9, 9, true},
        {"scaled up, black half", {2, 2, 0, 0}, 2, 0, false},
        {"scaled down misses", {0.5f, 0.5f, 0, 0}, -3, 0, false},
        {"scaled down, still inside", {0.5f, 0.5f, 0, 0}, -2, 0, true},
        {"mirrored", {-1, 1, 0, 0}, 3, 0, true},
        {"offset right", {1, 1, 10, 0}, 7, 0, true},
        {"offset right, old place", {1, 1, 10, 0}, -3, 0, false},
        {"offset down", {1, 1, 0, 215}, -3, 212, true},
        {"zero scale hides all", {0, 1, 0, 0}, -3, 0, false},
    };
    for (const auto& c : cases) EXPECT_EQ(maskHit(m, c.t, c.x, c.y), c.hit) << c.name;
    EXPECT_FALSE(maskHit(ImageData(), {}, 0, 0));
}

TEST(Mask, ValuesBlendGreyAndAlpha) {
    struct Case {
        const char* name;
        uint8_t r, g, b, a;
        float value;
    } cases[] = {
        {"white", 255, 255, 255, 255, 1},
        {"black", 0, 0, 0, 255, 0},
        {"mid grey", 128, 128, 128, 255, 128 / 255.0f},
        {"transparent white", 255, 255, 255, 0, 0},
        {"half-transparent white", 255, 255, 255, 128, 128 / 255.0f},
    };
    for (const auto& c : cases) {
        ImageData m = testing::filled(4, 4, c.r, c.g, c.b, c.a);
        // The point falls between texel centres, but the image is uniform, so the blend must
        // return the texel's own value.
        EXPECT_NEAR(maskValue(m, {}, 0.3f, -1.2f), c.value, 1e-4) << c.name;
    }
    // The white/black boundary sits halfway between the texel centres either side of it.
    EXPECT_NEAR(maskValue(halfMask(), {}, 0, 0), 0.5f, 1e-4);
}

// The shifted mask covers target columns 10 to 19, with white in 10 to 14. Column 2 is therefore
// outside, 11 white and 17 black.
TEST(Mask, CpuMaskingMultipliesAlpha) {
    ImageData m = halfMask();
    // A 20 x 10 opaque red picture, centred, with the mask shifted 5 units right.
    ImageData img = testing::filled(20, 10, 255, 0, 0, 255);
    applyMask(img, m, {1, 1, 5, 0}, 10, 5);
    EXPECT_EQ(img.at(2, 5)[3], 0) << "left of the mask";
    EXPECT_EQ(img.at(11, 5)[3], 255) << "white half";
    EXPECT_EQ(img.at(17, 5)[3], 0) << "black half";
    EXPECT_EQ(img.at(11, 5)[0], 255) << "colour untouched with straight alpha";

    ImageData pre = testing::filled(20, 10, 200, 100, 0, 255);
    pre.premultiplied = true;
    applyMask(pre, m, {1, 1, 5, 0}, 10, 5);
    EXPECT_EQ(pre.at(17, 5)[0], 0) << "premultiplied colour goes with alpha";
    EXPECT_EQ(pre.at(11, 5)[0], 200);

    // A target at half resolution: each texel spans 2 units.
    ImageData half = testing::filled(10, 5, 255, 255, 255, 255);
    // Column 5 has its centre at (5.5 - 5) * 2 = 1 local unit, in the white half; column 1 is at
    // -7, outside the mask.
    applyMask(half, m, {1, 1, 5, 0}, 5, 2.5f, 2);
    EXPECT_EQ(half.at(5, 2)[3], 255);
    EXPECT_EQ(half.at(1, 2)[3], 0);
}

}  // namespace
}  // namespace lumo::gfx
