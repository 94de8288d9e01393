#include "engine/gfx/outline.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/gfx/test_images.h"

namespace lumo::gfx {
namespace {

using testing::paintRing;

double shoelace(const Polygon& p) {
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const Point &u = p[i], &v = p[(i + 1) % p.size()];
        a += double(u.x) * v.y - double(v.x) * u.y;
    }
    return a / 2;
}

TEST(Outline, RoundShapesFollowTheOuterRadius) {
    struct Case {
        const char* name;
        int w, h;
        float cx, cy, outer, inner;
        int coarseness;
    } cases[] = {
        {"disc c2", 100, 100, 50, 50, 40, 0, 2},
        {"disc c4", 100, 100, 50, 50, 40, 0, 4},
        {"odd size c4", 97, 83, 48.5f, 41.5f, 30, 0, 4},
        {"off centre", 120, 100, 70, 50, 25, 0, 2},
        {"ring c2 (hole ignored)", 100, 100, 50, 50, 45, 30, 2},
        {"ring c4 (hole ignored)", 100, 100, 50, 50, 45, 30, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImageData img(c.w, c.h);
        paintRing(img, c.cx, c.cy, c.outer, c.inner);
        Polygon out = traceOutline(img, c.coarseness);
        ASSERT_GE(out.size(), 8u);
        // Points are relative to the image centre.
        float ox = c.cx - c.w / 2.0f, oy = c.cy - c.h / 2.0f;
        for (const Point& p : out) EXPECT_NEAR(std::hypot(p.x - ox, p.y - oy), c.outer, 2.0);
        // Simplification keeps the shape: the area is that of the outer disc.
        double disc = M_PI * c.outer * c.outer;
        EXPECT_NEAR(std::abs(shoelace(out)), disc, disc * 0.03);
        EXPECT_LT(shoelace(out), 0) << "counter-clockwise on screen";
        // Coarser tracing gives fewer points than a texel-exact contour would.
        EXPECT_LT(out.size(), size_t(2 * M_PI * c.outer / c.coarseness));
    }
}

TEST(Outline, LargestAreaWinsAndEdgesAreFollowed) {
    ImageData img(120, 60);
    paintRing(img, 30, 30, 25);  // large
    paintRing(img, 95, 30, 10);  // small, ignored
    Polygon out = traceOutline(img, 2);
    ASSERT_FALSE(out.empty());
    for (const Point& p : out) EXPECT_NEAR(std::hypot(p.x - (30 - 60), p.y), 25, 2.0);

    // A fully opaque image outlines its own rectangle.
    ImageData full = testing::filled(40, 20, 0, 0, 0, 255);
    Polygon rect = traceOutline(full, 4);
    EXPECT_NEAR(std::abs(shoelace(rect)), 40 * 20, 40);
    for (const Point& p : rect) {
        EXPECT_LE(std::abs(p.x), 20.01f);
        EXPECT_LE(std::abs(p.y), 10.01f);
    }
}

TEST(Outline, DenseOutlineKeepsEvenlySpacedPointsFromTheTop) {
    // 80 x 40 opaque block in a 100 x 60 image.
    ImageData img(100, 60);
    for (int y = 10; y < 50; ++y)
        for (int x = 10; x < 90; ++x) img.at(x, y)[3] = 255;
    for (int c : {2, 4}) {
        SCOPED_TRACE(c);
        Polygon dense = traceOutline(img, c, 0);
        Polygon simple = traceOutline(img, c);
        EXPECT_LE(simple.size(), 8u) << "a rectangle simplifies to its (bevelled) corners";
        // About one point per block all the way round, none far from the next.
        EXPECT_NEAR(double(dense.size()), 2.0 * (80 + 40) / c, 8);
        for (size_t i = 0; i < dense.size(); ++i) {
            const Point &a = dense[i], &b = dense[(i + 1) % dense.size()];
            EXPECT_LE(std::hypot(a.x - b.x, a.y - b.y), c * 1.5f);
        }
        // Starts at the topmost point, leftmost of those, then runs counter-clockwise on screen
        // (down the left side first).
        for (const Point& p : dense) {
            EXPECT_GE(p.y, dense[0].y);
            if (p.y == dense[0].y) {
                EXPECT_GE(p.x, dense[0].x);
            }
        }
        EXPECT_LT(dense[0].x, 0);
        EXPECT_LT(shoelace(dense), 0);
        EXPECT_EQ(simple[0], dense[0]);
    }
}

TEST(Outline, NothingOpaqueGivesNothing) {
    EXPECT_TRUE(traceOutline(ImageData(), 2).empty());
    EXPECT_TRUE(traceOutline(ImageData(30, 30), 2).empty());
    EXPECT_TRUE(traceOutline(testing::filled(30, 30, 255, 255, 255, 127), 4).empty());
    // Coarseness below 1 still traces.
    ImageData img(30, 30);
    paintRing(img, 15, 15, 10);
    EXPECT_FALSE(traceOutline(img, 0).empty());
}

TEST(Outline, SimplifyDropsPointsOnStraightRuns) {
    Polygon square;
    for (int i = 0; i < 10; ++i) square.push_back({float(i), 0});
    for (int i = 0; i < 10; ++i) square.push_back({10, float(i)});
    for (int i = 10; i > 0; --i) square.push_back({float(i), 10});
    for (int i = 10; i > 0; --i) square.push_back({0, float(i)});
    Polygon s = simplifyClosed(square, 0.5f);
    EXPECT_EQ(s.size(), 4u);
    EXPECT_NEAR(std::abs(shoelace(s)), 100, 1e-3);
}

}  // namespace
}  // namespace lumo::gfx
