/*
 * Loads an image's pixels, hands them to the tracer, and returns the result as a polygon, as flat
 * coordinates or as convex pieces.
 */
#include "engine/outline.h"

#include "engine/effects.h"
#include "engine/gfx/outline.h"

namespace lumo::outline {

gfx::Polygon outline(const std::string& path, int coarseness, BaseDir base, bool simplify) {
    gfx::ImageData img = effects::imageData(path, base);
    if (img.empty()) return {};
    // Zero keeps every traced point; the negative value asks for thinning.
    return gfx::traceOutline(img, coarseness, simplify ? -1.0f : 0.0f);
}

std::vector<double> outlinePoints(const std::string& path, int coarseness, BaseDir base, bool simplify) {
    std::vector<double> out;
    for (const auto& p : outline(path, coarseness, base, simplify))
        out.insert(out.end(), {double(p.x), double(p.y)});
    return out;
}

std::vector<gfx::Polygon> convexPieces(const gfx::Polygon& polygon, const gfx::ConvexOptions& options) {
    return gfx::convexDecompose(polygon, options);
}

}  // namespace lumo::outline
