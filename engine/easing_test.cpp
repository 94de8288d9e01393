/*
 * Checks the easings in two ways: chosen points against values worked out by hand, and the shared
 * rule that a curve starts at 0 and ends at 1. Both go through the ease::Fn pointer type, so a
 * table or array can hold the functions. A new easing is covered once it is added to these lists.
 */
#include "engine/easing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lumo {

TEST(Easing, EndPointsAndShapes) {
    struct Case {
        const char* name;
        ease::Fn fn;
        double t, want;
    } cases[] = {
        {"linear mid", ease::linear, 0.5, 0.5},
        {"inQuad mid", ease::inQuad, 0.5, 0.25},
        {"outQuad mid", ease::outQuad, 0.5, 0.75},
        {"outExpo end", ease::outExpo, 1, 1},
        {"outExpo mid", ease::outExpo, 0.5, 1 - std::pow(2, -5)},
        {"outElastic start", ease::outElastic, 0, 0},
        {"outElastic end", ease::outElastic, 1, 1},
        {"inOutElastic mid", ease::inOutElastic, 0.5, 0.5 * std::sin(-0.1125 * 2 * M_PI / 0.45) + 1},
        {"outBounce end", ease::outBounce, 1, 1},
        {"outBounce first arc", ease::outBounce, 0.2, 7.5625 * 0.04},
        {"outBounce third arc", ease::outBounce, 0.85, 7.5625 * std::pow(0.85 - 2.25 / 2.75, 2) + 0.9375},
        {"continuousLoop start", ease::continuousLoop, 0, 0},
        {"continuousLoop mid", ease::continuousLoop, 0.5, 1},
        {"continuousLoop end", ease::continuousLoop, 1, 0},
        {"continuousLoop quarter", ease::continuousLoop, 0.25, 0.5},
    };
    // EXPECT_NEAR doesn't stop the test, so one failing row still lets the rest run, and the name
    // tells which row failed.
    for (const auto& c : cases) EXPECT_NEAR(c.fn(c.t), c.want, 1e-9) << c.name;
}

TEST(Easing, AllButLoopRunFromZeroToOne) {
    // continuousLoop is left out because it is back at 0 when t = 1.
    ease::Fn all[] = {ease::linear, ease::inQuad, ease::outQuad, ease::inOutQuad, ease::inCubic, ease::outCubic,
                      ease::inOutCubic, ease::inSine, ease::outSine, ease::inOutSine, ease::inExpo, ease::outExpo,
                      ease::inOutExpo, ease::inBack, ease::outBack, ease::inOutBack, ease::outElastic,
                      ease::inOutElastic, ease::inElastic, ease::outBounce, ease::inBounce, ease::inOutBounce};
    for (auto f : all) {
        // The tolerance absorbs rounding: 1 - cos(pi / 2) need not be exactly 1.
        EXPECT_NEAR(f(0), 0, 1e-9);
        EXPECT_NEAR(f(1), 1, 1e-9);
    }
}

}  // namespace lumo
