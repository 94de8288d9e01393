/*
 * Checks the grid's layout and the two deformations built on it. The tests compare deformed meshes
 * with gridMesh vertex by vertex, or read single vertices by column and row through at(). Zero
 * offsets and zero intensity must both give the plain grid back.
 */
#include "engine/gfx/mesh.h"

#include <gtest/gtest.h>

#include <cmath>

namespace lumo::gfx {
namespace {

const MeshVertex& at(const Mesh& m, int i, int j) {
    return m.vertices[size_t(j) * (m.columns + 1) + i];
}

// The size check comes first because the loop indexes b by a's count. A failed ASSERT leaves only
// this helper, not the calling test.
void expectSameMesh(const Mesh& a, const Mesh& b) {
    ASSERT_EQ(a.vertices.size(), b.vertices.size());
    EXPECT_EQ(a.indices, b.indices);
    for (size_t k = 0; k < a.vertices.size(); ++k) {
        EXPECT_FLOAT_EQ(a.vertices[k].x, b.vertices[k].x);
        EXPECT_FLOAT_EQ(a.vertices[k].y, b.vertices[k].y);
        EXPECT_FLOAT_EQ(a.vertices[k].u, b.vertices[k].u);
        EXPECT_FLOAT_EQ(a.vertices[k].v, b.vertices[k].v);
    }
}

// Four cells a side make 5 x 5 = 25 vertices and 16 cells x 6 = 96 indices.
TEST(Mesh, GridLayout) {
    Mesh m = gridMesh(200, 100, 4);
    ASSERT_EQ(m.vertices.size(), 25u);
    ASSERT_EQ(m.indices.size(), 96u);
    EXPECT_FLOAT_EQ(at(m, 0, 0).x, -100);
    EXPECT_FLOAT_EQ(at(m, 0, 0).y, -50);
    EXPECT_FLOAT_EQ(at(m, 4, 4).x, 100);
    EXPECT_FLOAT_EQ(at(m, 4, 4).u, 1);
    EXPECT_FLOAT_EQ(at(m, 1, 3).u, 0.25f);
    EXPECT_FLOAT_EQ(at(m, 1, 3).v, 0.75f);
    // First cell: top-left, top-right, bottom-right, then top-left, bottom-right, bottom-left.
    EXPECT_EQ(std::vector<int>(m.indices.begin(), m.indices.begin() + 6),
              (std::vector<int>{0, 1, 6, 0, 6, 5}));
    for (int idx : m.indices) EXPECT_LT(idx, 25);
    EXPECT_EQ(gridMesh(10, 10, 0).columns, 1);
    EXPECT_EQ(gridMesh(10, 10, 100000).columns, kMaxMeshCells);
}

// The offsets are listed in CornerOffsets order: top-left, bottom-left, bottom-right, top-right.
// In the collapsed case the top corners at x = -100 and 100 move by 100 and -100, so both land on
// x = 0.
TEST(Mesh, DistortionMovesCornersExactly) {
    struct Case {
        const char* name;
        CornerOffsets o;
    } cases[] = {
        {"none", {}},
        {"top-left only", {{-20, -10}, {}, {}, {}}},
        {"all four", {{5, 7}, {-3, 12}, {40, -8}, {-15, 30}}},
        {"collapsed top edge", {{100, 0}, {}, {}, {-100, 0}}},
    };
    const float w = 200, h = 120;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Mesh m = distortedMesh(w, h, c.o, 8);
        struct {
            int i, j;
            float x, y;
        } corners[] = {{0, 0, -w / 2 + c.o.topLeft.dx, -h / 2 + c.o.topLeft.dy},
                       {0, 8, -w / 2 + c.o.bottomLeft.dx, h / 2 + c.o.bottomLeft.dy},
                       {8, 8, w / 2 + c.o.bottomRight.dx, h / 2 + c.o.bottomRight.dy},
                       {8, 0, w / 2 + c.o.topRight.dx, -h / 2 + c.o.topRight.dy}};
        for (auto k : corners) {
            EXPECT_FLOAT_EQ(at(m, k.i, k.j).x, k.x);
            EXPECT_FLOAT_EQ(at(m, k.i, k.j).y, k.y);
        }
        // Edges stay straight: the middle of the left edge is halfway between its corners.
        EXPECT_NEAR(at(m, 0, 4).x, (corners[0].x + corners[1].x) / 2, 1e-4);
        EXPECT_NEAR(at(m, 0, 4).y, (corners[0].y + corners[1].y) / 2, 1e-4);
        // Texture coordinates never move.
        EXPECT_FLOAT_EQ(at(m, 3, 5).u, 3 / 8.0f);
        EXPECT_FLOAT_EQ(at(m, 3, 5).v, 5 / 8.0f);
    }
    // With no offsets the bilinear blend must reproduce the positions gridMesh computes directly.
    expectSameMesh(distortedMesh(w, h, {}, 8), gridMesh(w, h, 8));
}

TEST(Mesh, SwirlTurnsTheMiddleAndKeepsTheOutline) {
    expectSameMesh(swirlMesh(300, 200, 0, 16), gridMesh(300, 200, 16));
    for (float intensity : {0.04f, 0.15f, -0.1f}) {
        SCOPED_TRACE(intensity);
        Mesh m = swirlMesh(300, 200, intensity, 16);
        Mesh g = gridMesh(300, 200, 16);
        // Turns sampled near r = 0.25 and r = 0.75. By the formula these are 11.25 and 1.25 times
        // the intensity, so at 0.15 the nearer one is about 1.69 radians, below pi, and atan2
        // reports it without wrapping.
        double turnNear = 0, turnFar = 0;
        for (size_t k = 0; k < m.vertices.size(); ++k) {
            const MeshVertex &p = m.vertices[k], &q = g.vertices[k];
            // 150 and 100 are half the image's width and height, the same scaling swirlMesh uses
            // for r.
            float nx = q.x / 150, ny = q.y / 100, r = std::hypot(nx, ny);
            // The distance from the centre (in the image's proportions) is kept.
            EXPECT_NEAR(std::hypot(p.x / 150, p.y / 100), r, 1e-4);
            if (r >= 1) {
                EXPECT_FLOAT_EQ(p.x, q.x);
                EXPECT_FLOAT_EQ(p.y, q.y);
            }
            // atan2 of the cross and dot products gives the signed angle from the grid position to
            // the swirled one.
            float turn = std::atan2(nx * (p.y / 100) - ny * (p.x / 150), nx * (p.x / 150) + ny * (p.y / 100));
            if (std::abs(r - 0.25f) < 0.02f) turnNear = turn;
            if (std::abs(r - 0.75f) < 0.02f) turnFar = turn;
        }
        // Positive intensity turns clockwise on screen (positive angle with y down), and the
        // middle turns more than the rim.
        EXPECT_GT(std::abs(turnNear), std::abs(turnFar));
        // The product is positive only when the turn and the intensity have the same sign, which
        // covers the negative intensity as well.
        EXPECT_GT(turnNear * intensity, 0);
    }
}

}  // namespace
}  // namespace lumo::gfx
