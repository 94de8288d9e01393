#pragma once
// Small 2D value types: points, rectangles, colours and affine transforms.
#include <algorithm>
#include <cmath>

namespace lumo {

struct Vec2 {
    double x = 0, y = 0;
};

struct Rect {
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    bool empty() const { return xMax < xMin || yMax < yMin; }
    double width() const { return xMax - xMin; }
    double height() const { return yMax - yMin; }
    bool contains(double x, double y) const { return x >= xMin && x <= xMax && y >= yMin && y <= yMax; }
    static Rect none() { return {1, 1, 0, 0}; }
    void add(double x, double y) {
        if (empty()) {
            *this = {x, y, x, y};
            return;
        }
        xMin = std::min(xMin, x), yMin = std::min(yMin, y);
        xMax = std::max(xMax, x), yMax = std::max(yMax, y);
    }
    void add(Vec2 p) { add(p.x, p.y); }
    void add(const Rect& r) {
        if (r.empty()) return;
        add(r.xMin, r.yMin);
        add(r.xMax, r.yMax);
    }
};

// Colour channels 0..1, as the scenes give them.
struct Color {
    double r = 1, g = 1, b = 1, a = 1;
};

// x' = a*x + c*y + tx ; y' = b*x + d*y + ty
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Vec2 apply(double x, double y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
    Vec2 apply(Vec2 p) const { return apply(p.x, p.y); }
    // this * o: apply o first, then this.
    Affine operator*(const Affine& o) const {
        return {a * o.a + c * o.b,        b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d,        a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
    double det() const { return a * d - b * c; }
    Affine inverse() const {
        double k = det();
        if (std::abs(k) < 1e-12) return {0, 0, 0, 0, 0, 0};
        double ia = d / k, ib = -b / k, ic = -c / k, id = a / k;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    // Translate, then rotate (degrees, clockwise on a y-down screen), then scale.
    static Affine trs(double x, double y, double rotDeg, double sx, double sy) {
        double r = rotDeg * M_PI / 180.0;
        double cs = std::cos(r), sn = std::sin(r);
        return {cs * sx, sn * sx, -sn * sy, cs * sy, x, y};
    }
};

}  // namespace lumo
