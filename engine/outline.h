#pragma once
// Outlines of an image file's opaque area (alpha >= 0.5), for star places and traced bodies.
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/gfx/convex.h"
#include "engine/gfx/point.h"

namespace lumo::outline {

// The outline of the largest opaque area of the image at path, traced on blocks of coarseness
// texels (2 or 4 in the scenes; below 1 counts as 1), as a closed polygon in the image's own units
// relative to its centre (x right, y down), counter-clockwise on screen, starting at its topmost
// point. simplify false keeps every traced point (for walking along it at even spacing); true
// thins straight runs (for body shapes). A missing or fully transparent image gives an empty list
// (a missing one also logs its path once, through the image cache).
gfx::Polygon outline(const std::string& path, int coarseness, BaseDir base = BaseDir::Resources,
                     bool simplify = true);

// The same outline as flat x, y pairs.
std::vector<double> outlinePoints(const std::string& path, int coarseness, BaseDir base = BaseDir::Resources,
                                  bool simplify = true);

// Convex pieces of an outline for polygon shapes of the physics engine (see gfx::convexDecompose).
std::vector<gfx::Polygon> convexPieces(const gfx::Polygon& polygon, const gfx::ConvexOptions& options = {});

}  // namespace lumo::outline
