#pragma once
// Splitting a polygon into convex pieces that a physics engine accepts as polygon shapes.
#include <vector>

#include "engine/gfx/point.h"

namespace lumo::gfx {

struct ConvexOptions {
    // Most vertices in one piece (Box2D's b2_maxPolygonVertices).
    int maxVertices = 8;
    // Pieces smaller than this (square units) are dropped as slivers.
    float minArea = 1.0f;
    // No two vertices of a piece are closer than this: Box2D's linear slop, 0.005 m, at
    // 30 units per metre. Closer points are welded, so the physics engine never has to.
    float minPointDistance = 0.15f;
};

// Splits a simple polygon (convex or concave, either winding, not self-intersecting; the
// last point joins the first) into convex pieces of at most maxVertices vertices: ear-clipping
// triangulation, then Hertel-Mehlhorn merging of neighbouring pieces while the union stays
// convex and within the vertex cap. Repeated and collinear points are removed first; pieces that
// end up with fewer than three vertices or below minArea are dropped.
//
// Winding: every piece is counter-clockwise as seen on screen with y down, which is a negative
// signedArea() on the raw numbers; after the physics wrapper flips y (and scales to metres) the
// pieces are counter-clockwise in Box2D's y-up sense, as b2PolygonShape expects.
//
// A polygon with fewer than three usable points, or smaller than minArea, gives no pieces.
std::vector<Polygon> convexDecompose(const Polygon& polygon, const ConvexOptions& options = {});

// Shoelace area on the raw numbers: negative for counter-clockwise on screen (y down).
double signedArea(const Polygon& polygon);

// True when every turn goes the same way (collinear points allowed) and the polygon has
// at least three points.
bool isConvex(const Polygon& polygon);

}  // namespace lumo::gfx
