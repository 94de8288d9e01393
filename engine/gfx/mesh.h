#pragma once
// Subdivided image meshes for four-corner distortion and the swirl effect, drawn as textured
// triangles (SDL_RenderGeometry).
#include <vector>

namespace lumo::gfx {

struct MeshVertex {
    float x = 0, y = 0;  // image's own unscaled units, relative to its centre, y down
    float u = 0, v = 0;  // texture coordinates 0..1 of the whole image, v down
};

// Layout: (columns + 1) x (rows + 1) vertices, row by row from the top-left; vertex (i, j)
// (column i, row j) is vertices[j * (columns + 1) + i] with u = i / columns, v = j / rows.
// indices: two triangles per cell, row by row, (top-left, top-right, bottom-right) then
// (top-left, bottom-right, bottom-left); 6 * columns * rows entries. Triangles are not culled,
// so winding does not matter to the renderer.
struct Mesh {
    int columns = 0;
    int rows = 0;
    std::vector<MeshVertex> vertices;
    std::vector<int> indices;
};

// Cell counts are clamped to 1..kMaxMeshCells.
constexpr int kMaxMeshCells = 128;

// The plain image rectangle, width x height centred on the origin, in cells x cells cells.
Mesh gridMesh(float width, float height, int cells);

struct CornerOffset {
    float dx = 0, dy = 0;
};
// Offsets of the four corners in the image's own unscaled units (before its scale and rotation).
struct CornerOffsets {
    CornerOffset topLeft, bottomLeft, bottomRight, topRight;
};

// Four-corner distortion: each corner of the image rectangle moves by its offset and every
// vertex is the bilinear blend of the four moved corners at its (u, v), so the corners land
// exactly where asked and edges stay straight. All offsets 0 gives gridMesh.
Mesh distortedMesh(float width, float height, const CornerOffsets& offsets, int cells = 8);

// Swirl: each vertex turns about the image centre by an angle that is largest at the centre and
// falls to 0 at the ellipse inscribed in the image rectangle; outside it nothing moves, so the
// image's outline is kept. With n = (x / (width / 2), y / (height / 2)) and r = |n|:
//     angle = kSwirlStrength * intensity * (1 - r)^2   radians, for r < 1 (0 beyond),
// turning n by angle (clockwise on screen for a positive intensity) and scaling back.
// intensity 0 gives gridMesh exactly; 0.04 turns the centre by about 46 degrees, 0.15 by
// about 170. A negative intensity turns the other way.
constexpr float kSwirlStrength = 20.0f;
Mesh swirlMesh(float width, float height, float intensity, int cells = 32);

}  // namespace lumo::gfx
