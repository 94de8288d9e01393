// Particle flights: start and end squares, rotation, removal, and the touch-pop variant.
#include <gtest/gtest.h>

#include <climits>

#include "engine/runtime.h"
#include "engine/tween.h"
#include "kit/emitter.h"
#include "kit/kit_fixture.h"
#include "tests/harness/harness.h"
#include "tests/harness/playthrough.h"

namespace lumo {
namespace {

// Starts inside out, so the first value added sets both ends. add cuts fractions off, so callers
// pass whole or already rounded values.
struct Span {
    int lo = INT_MAX, hi = INT_MIN;
    void add(double v) {
        lo = std::min(lo, int(v));
        hi = std::max(hi, int(v));
    }
};

TEST(Emitter, StartAndEndSquaresCutTowardZero) {
    // Each row gives r, x, y and then the lowest and highest whole start x, start y, end x and end
    // y. The negative row tells cutting from rounding down: -10 - 7.5 = -17.5 must give -17, not
    // -18. Radius 0 pins both squares to the point itself.
    struct Case {
        double r, x, y;
        int sx0, sx1, sy0, sy1, ex0, ex1, ey0, ey1;
    } cases[] = {
        {30, 100, 200, 92, 107, 192, 207, 70, 130, 170, 230},
        {30, -10, -40, -17, -2, -47, -32, -40, 20, -70, -10},
        {0, 12, 34, 12, 12, 34, 34, 12, 12, 34, 34},
    };
    for (const auto& c : cases) {
        test::Harness h(test::emptyStage(kit::testing::fixtureAssets()));
        auto g = display::newGroup(stage::layer(Layer::Scenes));
        Emitter e = emitter::createEmitter(c.r, 1, 0.5, 0.1, 1, 0.2, 500);
        Span sx, sy, ex, ey;
        std::vector<ObjPtr> parts;
        // The exact checks on the ends need both extremes to be drawn. The widest range has 61
        // whole values, so with even draws 600 particles miss a given end about once in 20,000
        // runs.
        for (int i = 0; i < 600; ++i) {
            auto p = emitter::emit(e, g.get(), c.x, c.y, "brillo1.png");
            // No frame has run since emit, so this is still the start point.
            sx.add(p->x);
            sy.add(p->y);
            parts.push_back(p);
        }
        // Just before the end of the flight the particle sits at its end point.
        h.advance(500 - test::Harness::kFrame / 2);
        for (auto& p : parts) {
            // Rounded before it reaches Span, which would otherwise turn 129.9999 into 129.
            ex.add(std::lround(p->x));
            ey.add(std::lround(p->y));
            EXPECT_EQ(p->rotation, 1);  // particleRotation 1: always exactly 1 degree
            EXPECT_NEAR(p->xScale, 0.1, 1e-3);
            EXPECT_NEAR(p->alpha, 0.2, 1e-3);
        }
        EXPECT_EQ(sx.lo, c.sx0) << c.x;
        EXPECT_EQ(sx.hi, c.sx1) << c.x;
        EXPECT_EQ(sy.lo, c.sy0);
        EXPECT_EQ(sy.hi, c.sy1);
        EXPECT_EQ(ex.lo, c.ex0);
        EXPECT_EQ(ex.hi, c.ex1);
        EXPECT_EQ(ey.lo, c.ey0);
        EXPECT_EQ(ey.hi, c.ey1);
        h.advance(100);
        EXPECT_EQ(g->numChildren(), 0u);
        EXPECT_EQ(tween::count(), 0u);
    }
}

TEST(Emitter, ParticleStartsAtItsInitialLookOnTop) {
    test::Harness h(test::emptyStage(kit::testing::fixtureAssets()));
    auto g = display::newGroup(stage::layer(Layer::Scenes));
    auto below = display::newRect(g.get(), 0, 0, 10, 10);
    Emitter e = emitter::createEmitter(30, 720, 0.5, 0.1, 1, 1, 2000);
    auto p = emitter::emit(e, g.get(), 100, 100, "brillo2.png");
    // The rectangle made first is child 0, so index 1 shows that the particle was inserted above
    // it.
    EXPECT_EQ(g->child(1), p);
    EXPECT_EQ(p->xScale, 0.5);
    EXPECT_EQ(p->yScale, 0.5);
    EXPECT_EQ(p->alpha, 1);
    EXPECT_EQ(p->rotation, 0);
    h.advance(1000);
    EXPECT_EQ(p->alpha, 1);  // equal opacities: fully opaque all the way
}

TEST(Emitter, PompasPopOnTouchAndSwallowIt) {
    test::Harness h(test::emptyStage(kit::testing::fixtureAssets()));
    auto g = display::newGroup(stage::layer(Layer::Scenes));
    int below = 0;
    // Lies under the particle across the whole stage and counts each touch event that gets past
    // it, so a count of 0 at the end shows that both the press and the release were consumed.
    auto bg = display::newRect(g.get(), 480, 360, 960, 720);
    bg->setTouch([&](TouchEvent&) {
        ++below;
        return true;
    });
    // Radius 0 and constant scale hold the particle at exactly (300, 300), so the touch is sure to
    // land on it.
    Emitter e = emitterpompas::createEmitter(0, 1, 1, 1, 1, 1, 3000);
    auto p = emitterpompas::emit(e, g.get(), 300, 300, "brillo1.png");
    h.down(300, 300);
    EXPECT_TRUE(p->isVisible);  // pops on the end of the touch only
    h.up(300, 300);
    EXPECT_FALSE(p->isVisible);
    EXPECT_FALSE(p->hasTouch());
    EXPECT_EQ(below, 0);
    // It flies on unseen and is removed at the end of its flight.
    EXPECT_EQ(p->parent(), g.get());
    // Runs past the 3000 ms flight; p still holds the object, so its parent can be asked for after
    // the removal.
    h.advance(3100);
    EXPECT_EQ(p->parent(), nullptr);
}

}  // namespace
}  // namespace lumo
