#include "engine/gfx/outline.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

namespace lumo::gfx {

namespace {

constexpr float kThreshold = 128.0f;

double signedArea(const Polygon& p) {
    double a = 0;
    for (size_t i = 0, n = p.size(); i < n; ++i) {
        const Point& u = p[i];
        const Point& v = p[(i + 1) % n];
        a += double(u.x) * v.y - double(v.x) * u.y;
    }
    return a / 2;
}

double distanceToSegment(const Point& p, const Point& a, const Point& b) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    double ex = a.x + t * dx - p.x, ey = a.y + t * dy - p.y;
    return std::sqrt(ex * ex + ey * ey);
}

// Marks in `keep` the points of the open chain first..last (indices modulo n) that
// Douglas-Peucker keeps; first and last are kept by the caller.
void simplifyChain(const Polygon& p, size_t first, size_t last, float tolerance, std::vector<bool>& keep) {
    size_t n = p.size();
    std::vector<std::pair<size_t, size_t>> stack{{first, last}};
    while (!stack.empty()) {
        auto [a, b] = stack.back();
        stack.pop_back();
        double best = -1;
        size_t bestAt = a;
        for (size_t k = a + 1; k < b; ++k) {
            double d = distanceToSegment(p[k % n], p[a % n], p[b % n]);
            if (d > best) best = d, bestAt = k;
        }
        if (best > tolerance) {
            keep[bestAt % n] = true;
            stack.push_back({a, bestAt});
            stack.push_back({bestAt, b});
        }
    }
}

}  // namespace

Polygon simplifyClosed(const Polygon& p, float tolerance) {
    size_t n = p.size();
    if (n <= 3) return p;
    // Split the ring at point 0 and the point farthest from it, then simplify both halves.
    size_t far = 0;
    double best = -1;
    for (size_t i = 1; i < n; ++i) {
        double dx = p[i].x - p[0].x, dy = p[i].y - p[0].y;
        double d = dx * dx + dy * dy;
        if (d > best) best = d, far = i;
    }
    std::vector<bool> keep(n, false);
    keep[0] = keep[far] = true;
    simplifyChain(p, 0, far, tolerance, keep);
    simplifyChain(p, far, n, tolerance, keep);
    Polygon out;
    for (size_t i = 0; i < n; ++i)
        if (keep[i]) out.push_back(p[i]);
    if (out.size() < 3) {
        // A sliver of a shape: keep the point farthest from the line through the two kept ones.
        size_t third = 0;
        double d3 = -1;
        for (size_t i = 0; i < n; ++i) {
            double d = distanceToSegment(p[i], p[0], p[far]);
            if (d > d3) d3 = d, third = i;
        }
        out.clear();
        for (size_t i = 0; i < n; ++i)
            if (i == 0 || i == far || i == third) out.push_back(p[i]);
    }
    return out;
}

Polygon traceOutline(const ImageData& image, int coarseness, float tolerance) {
    if (image.empty()) return {};
    const int c = std::max(1, coarseness);
    const int W = image.width, H = image.height;
    const int nx = (W + c - 1) / c, ny = (H + c - 1) / c;
    // Node grid with one ring of transparent padding so every boundary closes.
    const int gx = nx + 2, gy = ny + 2;
    auto node = [gx](int i, int j) { return size_t(j) * gx + i; };

    std::vector<float> value(size_t(gx) * gy, 0.0f);
    std::vector<float> posX(gx), posY(gy);
    for (int i = 0; i < gx; ++i) {
        int b = i - 1;
        posX[i] = b < 0 ? -c / 2.0f : b >= nx ? W + c / 2.0f : (b * c + std::min(W, (b + 1) * c)) / 2.0f;
    }
    for (int j = 0; j < gy; ++j) {
        int b = j - 1;
        posY[j] = b < 0 ? -c / 2.0f : b >= ny ? H + c / 2.0f : (b * c + std::min(H, (b + 1) * c)) / 2.0f;
    }
    bool anyInside = false;
    for (int by = 0; by < ny; ++by) {
        for (int bx = 0; bx < nx; ++bx) {
            int x1 = std::min(W, (bx + 1) * c), y1 = std::min(H, (by + 1) * c);
            unsigned sum = 0, count = 0;
            for (int y = by * c; y < y1; ++y)
                for (int x = bx * c; x < x1; ++x) sum += image.at(x, y)[3], ++count;
            float v = float(sum) / float(count);
            value[node(bx + 1, by + 1)] = v;
            anyInside |= v >= kThreshold;
        }
    }
    if (!anyInside) return {};

    // Label the opaque areas (8-connected) and keep the largest.
    std::vector<int> label(value.size(), -1);
    int bestLabel = -1;
    size_t bestSize = 0;
    std::vector<size_t> queue;
    for (int j = 1; j < gy - 1; ++j) {
        for (int i = 1; i < gx - 1; ++i) {
            size_t s = node(i, j);
            if (value[s] < kThreshold || label[s] >= 0) continue;
            int id = int(s);
            label[s] = id;
            queue.assign(1, s);
            for (size_t q = 0; q < queue.size(); ++q) {
                int qi = int(queue[q] % gx), qj = int(queue[q] / gx);
                for (int dj = -1; dj <= 1; ++dj)
                    for (int di = -1; di <= 1; ++di) {
                        int ni = qi + di, nj = qj + dj;
                        if (ni < 0 || nj < 0 || ni >= gx || nj >= gy) continue;
                        size_t t = node(ni, nj);
                        if (value[t] >= kThreshold && label[t] < 0) label[t] = id, queue.push_back(t);
                    }
            }
            if (queue.size() > bestSize) bestSize = queue.size(), bestLabel = id;
        }
    }

    // Everything the outside cannot reach (4-connected) through other nodes is inside: this
    // fills the holes, so marching squares yields the outer boundary alone.
    std::vector<char> outside(value.size(), 0);
    queue.assign(1, node(0, 0));
    outside[node(0, 0)] = 1;
    for (size_t q = 0; q < queue.size(); ++q) {
        int qi = int(queue[q] % gx), qj = int(queue[q] / gx);
        const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        for (auto& st : steps) {
            int ni = qi + st[0], nj = qj + st[1];
            if (ni < 0 || nj < 0 || ni >= gx || nj >= gy) continue;
            size_t t = node(ni, nj);
            if (!outside[t] && label[t] != bestLabel) outside[t] = 1, queue.push_back(t);
        }
    }
    std::vector<float> field(value.size());
    for (size_t s = 0; s < value.size(); ++s)
        field[s] = outside[s]              ? std::min(value[s], kThreshold - 1)
                   : label[s] == bestLabel ? value[s]
                                           : 255.0f;

    // Marching squares. Edge ids: horizontal edge from node (i, j) to (i + 1, j) is 2 * node(i, j),
    // vertical edge from (i, j) to (i, j + 1) is 2 * node(i, j) + 1.
    auto edgePoint = [&](int id) {
        size_t s = size_t(id) / 2;
        int i = int(s % gx), j = int(s / gx);
        bool horizontal = id % 2 == 0;
        size_t t = horizontal ? node(i + 1, j) : node(i, j + 1);
        float f0 = field[s], f1 = field[t];
        float k = f1 != f0 ? std::clamp((kThreshold - f0) / (f1 - f0), 0.0f, 1.0f) : 0.5f;
        if (horizontal) return Point{posX[i] + k * (posX[i + 1] - posX[i]), posY[j]};
        return Point{posX[i], posY[j] + k * (posY[j + 1] - posY[j])};
    };
    // For each cell case (bits: 1 top-left, 2 top-right, 4 bottom-right, 8 bottom-left inside),
    // the segments as pairs of cell edges (0 top, 1 right, 2 bottom, 3 left). The saddles 5 and 10
    // join the two inside corners, as the 8-connected labelling does.
    static const int kSegments[16][4] = {{-1, -1, -1, -1}, {3, 0, -1, -1}, {0, 1, -1, -1}, {3, 1, -1, -1},
                                         {1, 2, -1, -1},   {0, 1, 2, 3},   {0, 2, -1, -1}, {2, 3, -1, -1},
                                         {2, 3, -1, -1},   {0, 2, -1, -1}, {3, 0, 1, 2},   {1, 2, -1, -1},
                                         {1, 3, -1, -1},   {0, 1, -1, -1}, {3, 0, -1, -1}, {-1, -1, -1, -1}};
    std::unordered_map<int, std::array<int, 2>> links;
    auto link = [&links](int a, int b) {
        for (auto [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
            auto [it, fresh] = links.try_emplace(from, std::array<int, 2>{-1, -1});
            it->second[it->second[0] < 0 ? 0 : 1] = to;
        }
    };
    for (int j = 0; j < gy - 1; ++j) {
        for (int i = 0; i < gx - 1; ++i) {
            int bits = (field[node(i, j)] >= kThreshold ? 1 : 0) |
                       (field[node(i + 1, j)] >= kThreshold ? 2 : 0) |
                       (field[node(i + 1, j + 1)] >= kThreshold ? 4 : 0) |
                       (field[node(i, j + 1)] >= kThreshold ? 8 : 0);
            const int edges[4] = {int(2 * node(i, j)), int(2 * node(i + 1, j) + 1), int(2 * node(i, j + 1)),
                                  int(2 * node(i, j) + 1)};
            for (int k = 0; k < 4 && kSegments[bits][k] >= 0; k += 2)
                link(edges[kSegments[bits][k]], edges[kSegments[bits][k + 1]]);
        }
    }

    // Walk the loops and keep the one enclosing the most area (there is one unless the
    // field is degenerate).
    Polygon best;
    double bestArea = 0;
    std::unordered_map<int, bool> visited;
    for (const auto& [start, ends] : links) {
        if (visited[start]) continue;
        Polygon loop;
        int prev = -1, cur = start;
        while (cur >= 0 && !visited[cur]) {
            visited[cur] = true;
            Point p = edgePoint(cur);
            if (loop.empty() || std::abs(p.x - loop.back().x) + std::abs(p.y - loop.back().y) > 1e-4f)
                loop.push_back(p);
            const auto& nb = links[cur];
            int next = nb[0] != prev ? nb[0] : nb[1];
            prev = cur;
            cur = next;
        }
        while (loop.size() > 1 &&
               std::abs(loop.front().x - loop.back().x) + std::abs(loop.front().y - loop.back().y) <= 1e-4f)
            loop.pop_back();
        double area = std::abs(signedArea(loop));
        if (loop.size() >= 3 && area > bestArea) bestArea = area, best = std::move(loop);
    }
    if (best.empty()) return {};
    for (Point& p : best) p.x -= W / 2.0f, p.y -= H / 2.0f;
    // Counter-clockwise on screen (y down) has a negative shoelace sum.
    if (signedArea(best) > 0) std::reverse(best.begin(), best.end());
    auto top = std::min_element(best.begin(), best.end(), [](const Point& a, const Point& b) {
        return a.y < b.y || (a.y == b.y && a.x < b.x);
    });
    std::rotate(best.begin(), top, best.end());
    if (tolerance == 0) return best;
    return simplifyClosed(best, tolerance < 0 ? c / 4.0f : tolerance);
}

}  // namespace lumo::gfx
