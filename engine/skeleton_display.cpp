/*
 * Turns a skeleton's pose into one batch of textured triangles. pose() fills the quad cache, and
 * localBounds() and draw() read only that cache, so bounds and picture always match each other.
 */
#include "engine/skeleton_display.h"

#include <SDL.h>

#include "engine/render.h"

namespace lumo {

SkeletonDisplay::SkeletonDisplay(std::shared_ptr<const SkeletonData> data, std::string pagePath)
    : skeleton_(data), state_(data), page_(std::move(pagePath)) {}

void SkeletonDisplay::pose() {
    // The order matters: the transform is computed from the applied pose, and the quads from the
    // transform. Collecting earlier would keep the previous pose's quads.
    state_.apply(skeleton_);
    skeleton_.updateWorldTransform();
    skeleton_.collectQuads(quads_);
}

Rect SkeletonDisplay::localBounds() const {
    Rect r = Rect::none();
    for (const auto& q : quads_)
        for (const auto& c : q.corners) r.add(c.x, c.y);
    return r;
}

void SkeletonDisplay::draw(RenderContext& rc, const Affine& m, double alpha) const {
    if (quads_.empty()) return;
    SDL_Texture* tex = images::texture(images::get(page_));
    if (!tex) return;
    std::vector<Vec2> pos, uv;
    std::vector<SDL_Color> colors;
    std::vector<int> idx;
    pos.reserve(quads_.size() * 4);
    uv.reserve(quads_.size() * 4);
    colors.reserve(quads_.size() * 4);
    idx.reserve(quads_.size() * 6);
    for (const auto& q : quads_) {
        // fill tints channel by channel (0.5 times 0.5 gives 0.25), while alpha goes in
        // separately.
        Color c{q.color.r * fill.r, q.color.g * fill.g, q.color.b * fill.b, q.color.a * fill.a};
        SDL_Color sc = RenderContext::color(c, alpha);
        int base = int(pos.size());
        for (const auto& v : q.corners) {
            pos.push_back({v.x, v.y});
            uv.push_back({v.u, v.v});
            colors.push_back(sc);
        }
        // Two triangles share the corner 0-2 diagonal. For the second quad base is 4, giving 4, 5,
        // 6, 4, 6, 7.
        for (int k : {0, 1, 2, 0, 2, 3}) idx.push_back(base + k);
    }
    rc.triangles(tex, blendMode, m, pos.data(), uv.data(), colors.data(), int(pos.size()), idx.data(),
                 int(idx.size()));
}

}  // namespace lumo
