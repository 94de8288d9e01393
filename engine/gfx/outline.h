#pragma once
// The outline of an image's opaque area, for star places and traced physics bodies.
#include "engine/gfx/image_data.h"
#include "engine/gfx/point.h"

namespace lumo::gfx {

// Traces the outer boundary of the largest opaque area of an image (alpha >= 128).
//
// The alpha channel is averaged over blocks of coarseness x coarseness texels and the
// boundary is found by marching squares on those block centres (interpolated between them),
// so the outline follows the true edge to well within one block. Only the largest connected
// area counts (by blocks; diagonal neighbours connect), and its holes are ignored.
//
// The boundary has about one point per block along it. It is then simplified (Douglas-Peucker)
// with `tolerance` texels: a negative tolerance takes coarseness / 4, which suits body shapes;
// 0 keeps every boundary point, which suits callers that walk the outline and pick places
// along it at even spacing (straight runs keep their points).
//
// The result is a closed polygon (the last point joins the first, and is not repeated), in the
// image's own units relative to its centre (x right, y down), wound counter-clockwise as seen
// on screen (the same winding as convexDecompose gives), starting at its topmost point (the
// leftmost of those), so the order is the same on every platform. An opaque edge of the image
// gives an outline on that edge. Coarseness below 1 counts as 1. A fully transparent or empty
// image gives an empty list.
Polygon traceOutline(const ImageData& image, int coarseness, float tolerance = -1);

// Douglas-Peucker simplification of a closed polygon: drops points that lie within
// tolerance of the simplified outline. Keeps at least three points of a polygon that had them.
Polygon simplifyClosed(const Polygon& polygon, float tolerance);

}  // namespace lumo::gfx
