#pragma once
// A character of the skeletal runtime as a display object: it owns one Skeleton and one
// AnimationState and draws the skeleton's quads with the character's page image, in its own
// local coordinates (the character's root at (0, 0), +y down). Put it in a group at (0, 0)
// and move, scale, fade and touch the group.
//
// It draws the pose of the last pose() call; nothing advances by itself. A character whose
// data is empty (missing or malformed files) draws nothing and has empty bounds.
#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/skeleton/skeleton.h"

namespace lumo {

class SkeletonDisplay : public CustomObject {
  public:
    // pagePath: the page image in the resources (e.g. "skelo/tumbo/tumbo.png").
    SkeletonDisplay(std::shared_ptr<const SkeletonData> data, std::string pagePath);

    Skeleton& skeleton() { return skeleton_; }
    const Skeleton& skeleton() const { return skeleton_; }
    AnimationState& state() { return state_; }
    const AnimationState& state() const { return state_; }
    const std::string& pagePath() const { return page_; }

    // Applies the animation state to the skeleton, updates the world transform and keeps the
    // quads that draw() uses.
    void pose();
    const std::vector<SkeletonQuad>& quads() const { return quads_; }

    Rect localBounds() const override;
    void draw(RenderContext& rc, const Affine& m, double alpha) const override;

  private:
    Skeleton skeleton_;
    AnimationState state_;
    std::string page_;
    std::vector<SkeletonQuad> quads_;
};

}  // namespace lumo
