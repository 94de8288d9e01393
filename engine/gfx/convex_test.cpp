/*
 * Checks the convex splitter by the properties its result must have, not by comparing it with
 * fixed pieces, so a different but equally valid set of cuts still passes. Small builders make the
 * shapes, convexDecompose splits them, and expectSoundPieces tests the pieces against the source
 * polygon. Separate tests feed it a traced image outline, input too poor to give any piece, and a
 * square with a thin spike.
 */
#include "engine/gfx/convex.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/gfx/outline.h"
#include "engine/gfx/test_images.h"

namespace lumo::gfx {
namespace {

// Even-odd test: a ray runs from p towards +x and each edge it crosses flips the answer. The two >
// comparisons must differ, so a vertex level with the ray is not counted twice, and a horizontal
// edge is skipped before the division by b.y - a.y.
bool inside(const Polygon& poly, Point p) {
    bool in = false;
    for (size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
        const Point &a = poly[i], &b = poly[j];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

// The angle grows with y down, so the result has a positive signedArea(), opposite to the winding
// the pieces must have.
Polygon regular(int n, float r, float phase = 0) {
    Polygon p;
    for (int i = 0; i < n; ++i)
        p.push_back(
            {r * std::cos(phase + 2 * float(M_PI) * i / n), r * std::sin(phase + 2 * float(M_PI) * i / n)});
    return p;
}

Polygon star(int points, float outer, float inner) {
    Polygon p;
    for (int i = 0; i < 2 * points; ++i) {
        float r = i % 2 ? inner : outer, a = float(M_PI) * i / points;
        p.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return p;
}

// comb(6) has 26 points: a bar 120 x 20 with teeth 10 wide reaching y = 60.
Polygon comb(int teeth) {
    // A bar with teeth hanging down: deeply concave.
    Polygon p{{0, 0}, {float(teeth * 20), 0}};
    for (int t = teeth - 1; t >= 0; --t) {
        float x = t * 20.0f;
        p.push_back({x + 20, 60});
        p.push_back({x + 10, 60});
        p.push_back({x + 10, 20});
        // At t == 0 this point would be (0, 20), and the outline would go down to (0, 60) and back
        // over itself to (0, 0).
        if (t > 0) p.push_back({x, 20});
    }
    p.push_back({0, 60});
    return p;
}

Polygon reversed(Polygon p) {
    std::reverse(p.begin(), p.end());
    return p;
}

// The limits 3, 8 and 0.15 match the ConvexOptions defaults, so this suits only pieces made with
// those. The checks work together: an overlap raises the area sum, a gap lowers it, and a piece
// across a notch can fail the centre test.
void expectSoundPieces(const Polygon& poly, const std::vector<Polygon>& pieces, double areaTolerance) {
    ASSERT_FALSE(pieces.empty());
    double sum = 0;
    for (const Polygon& piece : pieces) {
        EXPECT_GE(piece.size(), 3u);
        EXPECT_LE(piece.size(), 8u);
        EXPECT_TRUE(isConvex(piece));
        EXPECT_LT(signedArea(piece), 0) << "counter-clockwise on screen";
        for (size_t i = 0; i < piece.size(); ++i)
            for (size_t k = i + 1; k < piece.size(); ++k)
                EXPECT_GE(std::hypot(piece[i].x - piece[k].x, piece[i].y - piece[k].y), 0.15f);
        // The average of a convex piece's vertices lies within that piece, away from its edges.
        Point c{0, 0};
        for (const Point& q : piece) c.x += q.x / piece.size(), c.y += q.y / piece.size();
        EXPECT_TRUE(inside(poly, c)) << "piece lies outside the polygon";
        sum += -signedArea(piece);
    }
    EXPECT_NEAR(sum, std::abs(signedArea(poly)), areaTolerance);
}

// maxPieces is a ceiling, not an exact count. A 64-gon makes 62 triangles and an 8-vertex piece
// holds at most 6 of them, so 11 pieces is the least possible and 12 are allowed.
TEST(Convex, PiecesCoverThePolygon) {
    Polygon withRepeats{{0, 0}, {0, 0}, {0, 10}, {0, 20}, {20, 20}, {20, 20.05f}, {20, 0}, {10, 0}};
    struct Case {
        const char* name;
        Polygon poly;
        size_t maxPieces;
    } cases[] = {
        {"square", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 1},
        {"square clockwise", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 1},
        {"L shape", {{0, 0}, {0, 30}, {30, 30}, {30, 20}, {10, 20}, {10, 0}}, 2},
        {"octagon stays whole", regular(8, 20), 1},
        {"twelve-gon", regular(12, 20), 3},
        {"circle of 64", regular(64, 50), 12},
        {"star", star(5, 50, 20), 6},
        {"star clockwise", reversed(star(5, 50, 20)), 6},
        {"comb", comb(6), 14},
        {"repeated and collinear points", withRepeats, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto pieces = convexDecompose(c.poly);
        expectSoundPieces(c.poly, pieces, 1e-2 * std::abs(signedArea(c.poly)));
        EXPECT_LE(pieces.size(), c.maxPieces);
    }
}

TEST(Convex, TracedOutlineBecomesBodyPieces) {
    ImageData img(120, 100);
    testing::paintRing(img, 60, 50, 45, 20);
    for (int coarseness : {2, 4}) {
        Polygon outline = traceOutline(img, coarseness);
        auto pieces = convexDecompose(outline);
        // The area is compared with the outline's own, so what tracing loses from the image does
        // not count here.
        expectSoundPieces(outline, pieces, 0.01 * std::abs(signedArea(outline)));
    }
}

TEST(Convex, DegenerateInputGivesNothing) {
    struct Case {
        const char* name;
        Polygon poly;
    } cases[] = {
        {"empty", {}},
        {"two points", {{0, 0}, {10, 10}}},
        {"collinear", {{0, 0}, {5, 5}, {10, 10}, {2, 2}}},
        {"all within the weld distance", {{0, 0}, {0.1f, 0}, {0.1f, 0.1f}}},
        {"below the area floor", {{0, 0}, {0, 0.5f}, {1, 0.5f}, {1, 0}}},
        {"not finite", {{0, 0}, {NAN, 1}, {1, INFINITY}}},
    };
    for (const auto& c : cases) EXPECT_TRUE(convexDecompose(c.poly).empty()) << c.name;
}

TEST(Convex, SliversAreDropped) {
    // A square with a needle-thin spike: the spike's pieces fall below the area floor.
    Polygon poly{{0, 0}, {0, 10}, {10, 10}, {10, 5.02f}, {40, 5.01f}, {10, 5}, {10, 0}};
    auto pieces = convexDecompose(poly);
    double sum = 0;
    for (const Polygon& p : pieces) {
        sum += -signedArea(p);
        EXPECT_GE(-signedArea(p), 1.0);
    }
    EXPECT_NEAR(sum, 100, 0.5);
}

}  // namespace
}  // namespace lumo::gfx
