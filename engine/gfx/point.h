#pragma once
// A 2-D point or vector in design units (x right, y down).
#include <vector>

namespace lumo::gfx {

struct Point {
    float x = 0;
    float y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

using Polygon = std::vector<Point>;

}  // namespace lumo::gfx
