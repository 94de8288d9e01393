// Confetti pieces: colours and outlines, shapes, flight end points and removal.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/tween.h"
#include "kit/confeti.h"
#include "kit/kit_fixture.h"
#include "tests/harness/harness.h"
#include "tests/harness/playthrough.h"

namespace lumo {
namespace {

// Colour and shape are drawn at random, so 300 pieces are made and the three flags prove that
// yellow and both shapes turned up; without them a branch that never ran would pass.
TEST(Confeti, OutlineIsSevenTenthsOfTheFill) {
    test::Harness h(test::emptyStage());
    auto g = display::newGroup(stage::layer(Layer::Scenes));
    bool yellowSeen = false, circle = false, rect = false;
    for (int i = 0; i < 300; ++i) {
        auto p = confeti::emitconfeti(g.get(), 0, 0, 0, 870, 70, 110, 1, 0.6, 0, 0.5, 3500);
        EXPECT_NEAR(p->stroke.r, p->fill.r * 0.7, 1e-9);
        EXPECT_NEAR(p->stroke.g, p->fill.g * 0.7, 1e-9);
        EXPECT_NEAR(p->stroke.b, p->fill.b * 0.7, 1e-9);
        // Colour parts run from 0 to 1, and rounding after the times 255 absorbs floating-point
        // error. Yellow is 255, 230, 0, so its outline is 178.5, 161, 0.
        if (p->fill.r == 1 && std::lround(p->fill.g * 255) == 230) {
            yellowSeen = true;
            EXPECT_NEAR(p->stroke.r * 255, 178.5, 1e-9);
            EXPECT_NEAR(p->stroke.g * 255, 161, 1e-9);
            EXPECT_EQ(p->stroke.b, 0);
        }
        if (p->kind == DisplayObject::Kind::Circle) {
            circle = true;
            // width() leaves out both the outline and the 0.5 scale: radius 32 gives 64.
            EXPECT_EQ(p->width(), 64);
            EXPECT_EQ(p->strokeWidth, 5);
        } else {
            rect = true;
            EXPECT_GE(p->width(), 32);
            EXPECT_LE(p->width(), 64);
            EXPECT_GE(p->height(), 32);
            EXPECT_LE(p->height(), 64);
            EXPECT_EQ(p->strokeWidth, 6);
        }
        EXPECT_EQ(p->xScale, 0.5);
        EXPECT_EQ(p->x, 0);  // spread 0: starts at the reference point
        EXPECT_EQ(p->y, 0);
    }
    EXPECT_TRUE(yellowSeen);
    EXPECT_TRUE(circle);
    EXPECT_TRUE(rect);
}

TEST(Confeti, CelebrationValuesFallBetween817And870) {
    test::Harness h(test::emptyStage());
    auto g = display::newGroup(stage::layer(Layer::Scenes));
    std::vector<ObjPtr> pieces;
    for (int i = 0; i < 200; ++i)
        pieces.push_back(confeti::emitconfeti(g.get(), 480, -100, 0, 870, 70, 110, 1, 0.6, 250, 0.3, 3500));
    double maxSide = 0;
    h.advance(3500 - test::Harness::kFrame / 2);
    for (auto& p : pieces) {
        double dy = p->y + 100, dx = p->x - 480;
        // 70..110 strays at most 20 degrees from straight down, so the drop is at least 870 x cos
        // 20 = 817.53 and the sideways shift at most 870 x sin 20 = 297.56.
        EXPECT_GE(dy, 817.5 - 1e-6);
        EXPECT_LE(dy, 870 + 1e-6);
        EXPECT_LE(std::abs(dx), 297.6);
        maxSide = std::max(maxSide, std::abs(dx));
        EXPECT_NEAR(p->rotation, 250, 1e-6);
        EXPECT_NEAR(p->alpha, 0.6, 1e-6);
        // Tumbling: the scales swing between -0.3 and 0.3.
        EXPECT_LE(std::abs(p->xScale), 0.3 + 1e-9);
    }
    // Needs an angle at least 17 degrees off vertical (870 x sin 17 = 254.4), which 8 of the 41
    // whole angles give; a narrower range of angles would fail here.
    EXPECT_GT(maxSide, 250);
    h.advance(100);
    EXPECT_EQ(g->numChildren(), 0u);
    EXPECT_EQ(tween::count(), 0u);  // the tumbling tweens end with the piece
}

TEST(Confeti, OneAngleGivesOneLine) {
    test::Harness h(test::emptyStage());
    auto g = display::newGroup(stage::layer(Layer::Scenes));
    for (int i = 0; i < 20; ++i) {
        // Angle 0 points along +x, so y stays exactly 100, and spread 40 puts the start 20..40 to
        // the right. No frame has run yet, so these are start positions.
        auto p = confeti::emitconfeti(g.get(), 100, 100, 40, 100, 0, 0, 1, 1, 0, 1, 1000);
        EXPECT_EQ(p->y, 100);
        EXPECT_GE(p->x, 120);
        EXPECT_LE(p->x, 140);
    }
}

}  // namespace
}  // namespace lumo
