/*
 * Builds a regular grid of textured vertices and bends it by moving positions only. distortedMesh
 * and swirlMesh both start from gridMesh and leave u, v and the indices alone, so the picture
 * follows the moved vertices.
 */
#include "engine/gfx/mesh.h"

#include <algorithm>
#include <cmath>

namespace lumo::gfx {

Mesh gridMesh(float width, float height, int cells) {
    Mesh m;
    // At least one cell, since n divides below.
    const int n = std::clamp(cells, 1, kMaxMeshCells);
    m.columns = m.rows = n;
    m.vertices.reserve(size_t(n + 1) * (n + 1));
    for (int j = 0; j <= n; ++j)
        for (int i = 0; i <= n; ++i) {
            float u = float(i) / n, v = float(j) / n;
            m.vertices.push_back({(u - 0.5f) * width, (v - 0.5f) * height, u, v});
        }
    m.indices.reserve(size_t(6) * n * n);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            int tl = j * (n + 1) + i, tr = tl + 1, bl = tl + n + 1, br = bl + 1;
            m.indices.insert(m.indices.end(), {tl, tr, br, tl, br, bl});
        }
    return m;
}

Mesh distortedMesh(float width, float height, const CornerOffsets& o, int cells) {
    Mesh m = gridMesh(width, height, cells);
    const float hw = width / 2, hh = height / 2;
    const float tlx = -hw + o.topLeft.dx, tly = -hh + o.topLeft.dy;
    const float trx = hw + o.topRight.dx, try_ = -hh + o.topRight.dy;
    const float brx = hw + o.bottomRight.dx, bry = hh + o.bottomRight.dy;
    const float blx = -hw + o.bottomLeft.dx, bly = hh + o.bottomLeft.dy;
    for (MeshVertex& p : m.vertices) {
        float u = p.u, v = p.v;
        // The four weights add up to 1, and at a corner one of them is 1 and the rest 0, so that
        // corner lands exactly on its target.
        p.x = (1 - u) * (1 - v) * tlx + u * (1 - v) * trx + u * v * brx + (1 - u) * v * blx;
        p.y = (1 - u) * (1 - v) * tly + u * (1 - v) * try_ + u * v * bry + (1 - u) * v * bly;
    }
    return m;
}

Mesh swirlMesh(float width, float height, float intensity, int cells) {
    Mesh m = gridMesh(width, height, cells);
    // A zero width or height would make the divisions by hw or hh fail.
    if (intensity == 0 || !std::isfinite(intensity) || width == 0 || height == 0) return m;
    const float hw = width / 2, hh = height / 2;
    for (MeshVertex& p : m.vertices) {
        float nx = p.x / hw, ny = p.y / hh;
        float r = std::hypot(nx, ny);
        if (r >= 1) continue;
        // With intensity 0.04 the centre turns by 0.8 radians and a vertex at r = 0.5 by 0.2.
        float a = kSwirlStrength * intensity * (1 - r) * (1 - r);
        float c = std::cos(a), s = std::sin(a);
        p.x = (nx * c - ny * s) * hw;
        p.y = (nx * s + ny * c) * hh;
    }
    return m;
}

}  // namespace lumo::gfx
