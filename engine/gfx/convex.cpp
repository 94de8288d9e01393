#include "engine/gfx/convex.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace lumo::gfx {

namespace {

struct V {
    double x, y;
};

double cross(const V& o, const V& a, const V& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}
double dist2(const V& a, const V& b) {
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

// Sine of the turn at b (positive: a left turn in the positive-area orientation).
double turnSine(const V& a, const V& b, const V& c) {
    double l = std::sqrt(dist2(a, b) * dist2(b, c));
    return l > 0 ? cross(a, b, c) / l : 0;
}

constexpr double kCollinear = 1e-6;

double area(const std::vector<V>& p) {
    double a = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) a += p[i].x * p[(i + 1) % n].y - p[(i + 1) % n].x * p[i].y;
    return a / 2;
}

// Removes points closer than minDist to the one before them and points on a straight line,
// until neither is left.
void clean(std::vector<V>& p, double minDist) {
    bool changed = true;
    while (changed && p.size() >= 3) {
        changed = false;
        for (size_t i = 0; i < p.size() && p.size() >= 3; ++i) {
            size_t n = p.size();
            const V& prev = p[(i + n - 1) % n];
            const V& next = p[(i + 1) % n];
            if (dist2(prev, p[i]) < minDist * minDist || std::abs(turnSine(prev, p[i], next)) < kCollinear) {
                p.erase(p.begin() + long(i));
                changed = true;
                --i;
            }
        }
    }
}

bool inTriangle(const V& p, const V& a, const V& b, const V& c) {
    // Inclusive of the edges: a point on an ear's edge blocks the ear.
    return cross(a, b, p) >= 0 && cross(b, c, p) >= 0 && cross(c, a, p) >= 0;
}

// Triangle quality: 1 for equilateral, toward 0 for slivers.
double quality(const V& a, const V& b, const V& c) {
    double s = dist2(a, b) + dist2(b, c) + dist2(c, a);
    return s > 0 ? 4 * std::sqrt(3.0) * (cross(a, b, c) / 2) / s : 0;
}

// Ear clipping of a positive-area polygon; returns index triples in the same orientation.
// The best-shaped ear goes first, which keeps slivers rare. Clipping an ear changes only its two
// neighbours' status, so only they are tested again: O(n^2) overall.
std::vector<std::vector<int>> triangulate(const std::vector<V>& v) {
    const int n = int(v.size());
    std::vector<int> prev(n), next(n);
    for (int i = 0; i < n; ++i) prev[i] = (i + n - 1) % n, next[i] = (i + 1) % n;
    std::vector<double> earQuality(n, -1);  // -1: not an ear
    auto test = [&](int i) {
        const V &a = v[prev[i]], &b = v[i], &c = v[next[i]];
        earQuality[i] = -1;
        if (turnSine(a, b, c) <= kCollinear) return;
        for (int k = next[next[i]]; k != prev[i]; k = next[k]) {
            const V& q = v[k];
            if ((q.x == a.x && q.y == a.y) || (q.x == c.x && q.y == c.y)) continue;
            if (inTriangle(q, a, b, c)) return;
        }
        earQuality[i] = quality(a, b, c);
    };
    for (int i = 0; i < n; ++i) test(i);
    std::vector<std::vector<int>> tris;
    int left = n, any = 0;
    while (left > 3) {
        int best = -1;
        double bestQ = -1;
        for (int i = any, count = 0; count < left; i = next[i], ++count)
            if (earQuality[i] > bestQ) bestQ = earQuality[i], best = i;
        if (best < 0) {
            // No clean ear (numerical trouble or a touching outline): clip the most convex corner
            // so the loop always ends.
            double bestTurn = -2;
            for (int i = any, count = 0; count < left; i = next[i], ++count) {
                double t = turnSine(v[prev[i]], v[i], v[next[i]]);
                if (t > bestTurn) bestTurn = t, best = i;
            }
        }
        int p = prev[best], q = next[best];
        tris.push_back({p, best, q});
        next[p] = q;
        prev[q] = p;
        any = q;
        --left;
        test(p);
        test(q);
    }
    tris.push_back({prev[any], any, next[any]});
    return tris;
}

// Vertices of a piece that are real corners (not on a straight line).
int cornerCount(const std::vector<V>& v, const std::vector<int>& piece) {
    int count = 0;
    for (size_t i = 0, n = piece.size(); i < n; ++i)
        if (std::abs(turnSine(v[piece[(i + n - 1) % n]], v[piece[i]], v[piece[(i + 1) % n]])) >= kCollinear)
            ++count;
    return count;
}

bool convexPiece(const std::vector<V>& v, const std::vector<int>& piece) {
    for (size_t i = 0, n = piece.size(); i < n; ++i)
        if (turnSine(v[piece[(i + n - 1) % n]], v[piece[i]], v[piece[(i + 1) % n]]) < -kCollinear)
            return false;
    return true;
}

// Hertel-Mehlhorn: removes diagonals, longest first, while the merged piece stays convex
// and within the vertex cap.
std::vector<std::vector<int>> merge(const std::vector<V>& v, std::vector<std::vector<int>> pieces,
                                    int maxVertices) {
    std::map<std::pair<int, int>, int> owner;  // directed edge -> piece
    for (size_t p = 0; p < pieces.size(); ++p)
        for (size_t i = 0, n = pieces[p].size(); i < n; ++i)
            owner[{pieces[p][i], pieces[p][(i + 1) % n]}] = int(p);
    bool merged = true;
    while (merged) {
        merged = false;
        std::vector<std::pair<double, std::pair<int, int>>> diagonals;
        for (const auto& [edge, p] : owner)
            if (edge.first < edge.second && owner.count({edge.second, edge.first}))
                diagonals.push_back({dist2(v[edge.first], v[edge.second]), edge});
        std::sort(diagonals.begin(), diagonals.end(), [](auto& a, auto& b) { return a.first > b.first; });
        for (const auto& [len, edge] : diagonals) {
            auto ia = owner.find(edge), ib = owner.find({edge.second, edge.first});
            if (ia == owner.end() || ib == owner.end() || ia->second == ib->second) continue;
            int pa = ia->second, pb = ib->second;
            const auto &A = pieces[pa], &B = pieces[pb];
            // A holds u -> w; B holds w -> u. Merged: A from w round to u, then B strictly between u and w.
            int u = edge.first, w = edge.second;
            std::vector<int> m;
            size_t sa = size_t(std::find(A.begin(), A.end(), w) - A.begin());
            for (size_t k = 0; k < A.size(); ++k) m.push_back(A[(sa + k) % A.size()]);
            size_t sb = size_t(std::find(B.begin(), B.end(), u) - B.begin());
            for (size_t k = 1; k + 1 < B.size(); ++k) m.push_back(B[(sb + k) % B.size()]);
            if (!convexPiece(v, m) || cornerCount(v, m) > maxVertices) continue;
            for (size_t i = 0, n = A.size(); i < n; ++i) owner.erase({A[i], A[(i + 1) % n]});
            for (size_t i = 0, n = B.size(); i < n; ++i) owner.erase({B[i], B[(i + 1) % n]});
            pieces[pa] = std::move(m);
            pieces[pb].clear();
            for (size_t i = 0, n = pieces[pa].size(); i < n; ++i)
                owner[{pieces[pa][i], pieces[pa][(i + 1) % n]}] = pa;
            merged = true;
        }
    }
    std::erase_if(pieces, [](const std::vector<int>& p) { return p.empty(); });
    return pieces;
}

}  // namespace

double signedArea(const Polygon& polygon) {
    double a = 0;
    for (size_t i = 0, n = polygon.size(); i < n; ++i) {
        const Point &p = polygon[i], &q = polygon[(i + 1) % n];
        a += double(p.x) * q.y - double(q.x) * p.y;
    }
    return a / 2;
}

bool isConvex(const Polygon& polygon) {
    size_t n = polygon.size();
    if (n < 3) return false;
    int sign = 0;
    for (size_t i = 0; i < n; ++i) {
        const Point &a = polygon[(i + n - 1) % n], &b = polygon[i], &c = polygon[(i + 1) % n];
        double s = turnSine({a.x, a.y}, {b.x, b.y}, {c.x, c.y});
        if (std::abs(s) < kCollinear) continue;
        int here = s > 0 ? 1 : -1;
        if (sign != 0 && here != sign) return false;
        sign = here;
    }
    return sign != 0;
}

std::vector<Polygon> convexDecompose(const Polygon& polygon, const ConvexOptions& options) {
    const double minDist = std::max(0.0f, options.minPointDistance);
    const int maxVertices = std::max(3, options.maxVertices);
    std::vector<V> v;
    for (const Point& p : polygon)
        if (std::isfinite(p.x) && std::isfinite(p.y)) v.push_back({p.x, p.y});
    clean(v, minDist);
    if (v.size() < 3) return {};
    // Work in the positive-area orientation; flipped back on output.
    if (area(v) < 0) std::reverse(v.begin(), v.end());
    if (area(v) < options.minArea) return {};

    std::vector<Polygon> out;
    for (const auto& piece : merge(v, triangulate(v), maxVertices)) {
        std::vector<V> pv;
        for (int id : piece) pv.push_back(v[id]);
        clean(pv, minDist);
        // Weld any two points still too close (a thin piece can bring non-neighbours together).
        for (size_t i = 0; i < pv.size(); ++i)
            for (size_t k = i + 1; k < pv.size();)
                if (dist2(pv[i], pv[k]) < minDist * minDist)
                    pv.erase(pv.begin() + long(k));
                else
                    ++k;
        if (pv.size() < 3 || area(pv) < options.minArea) continue;
        Polygon p;
        for (auto it = pv.rbegin(); it != pv.rend(); ++it) p.push_back({float(it->x), float(it->y)});
        out.push_back(std::move(p));
    }
    return out;
}

}  // namespace lumo::gfx
