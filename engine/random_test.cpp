/*
 * Checks the range and repeatability of the shared generator, using fixed seeds so that each run
 * draws the same numbers.
 */
#include "engine/random.h"

#include <gtest/gtest.h>

#include <set>

namespace lumo {

TEST(Random, BoundsAreInclusiveAndTruncatedTowardZero) {
    struct Case {
        double a, b;
        int lo, hi;
    } cases[] = {{1, 3, 1, 3}, {1.9, 3.9, 1, 3}, {-2.9, 2.9, -2, 2}, {5, 5, 5, 5}, {4, 1, 1, 4}};
    rng::seed(7);
    for (const auto& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            int v = rng::between(c.a, c.b);
            ASSERT_GE(v, c.lo);
            ASSERT_LE(v, c.hi);
            seen.insert(v);
        }
        // Bounds -2.9 and 2.9 must yield all five values from -2 to 2.
        EXPECT_EQ(int(seen.size()), c.hi - c.lo + 1) << c.a << ".." << c.b;
    }
}

TEST(Random, LockedSeedIsRepeatable) {
    rng::lockSeed(true);
    rng::seed(99);
    // Must do nothing while locked.
    rng::reseedFromClock();
    int a = rng::between(1, 1000000);
    rng::seed(99);
    EXPECT_EQ(a, rng::between(1, 1000000));
    // The lock is global, so it is released for later tests.
    rng::lockSeed(false);
}

}  // namespace lumo
