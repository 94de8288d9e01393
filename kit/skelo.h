#pragma once
// Animated characters for scenes: loadSkeleton turns a character's files
// (skelo/N/N.atlas, skelo/N/N.png and skelo/N/N.json) into a character inside a
// display group, and SkeletonList is the per-frame step (updateSkeletons) that a scene
// configures and runs over the characters it keeps.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/runtime.h"
#include "engine/skeleton_display.h"

namespace lumo {

// The character: its display group (root at the group's origin; scenes move, fade, stack,
// scale and touch it), the speed factor of its animation, and the runtime's skeleton.
struct SkeletonCharacter {
    GroupPtr group;
    double animSpeed = 1;
    std::shared_ptr<SkeletonDisplay> display;  // the drawing child of `group`
    Skeleton& runtime() { return display->skeleton(); }
};

struct SkeletonHandle {
    std::shared_ptr<SkeletonCharacter> skeleton;
    std::shared_ptr<AnimationState> state;  // track 0 carries the main animation
    explicit operator bool() const { return skeleton != nullptr; }
    bool operator==(const SkeletonHandle& o) const { return skeleton == o.skeleton; }
};

// Loads character `name` into a new group inserted on top of `parent` at (x, y). The
// skeleton root gets (scaleX, -scaleY), so a positive scaleY stands upright and a negative
// scaleX mirrors; the group itself keeps scale 1. Starts `animation` looping on track 0 with
// a default mix of 0.5 s, sets animSpeed to `speed`, wears `skin` when given, and keeps the
// group invisible until the next run of the per-frame step. Every call builds its own
// skeleton and animation state.
// Missing or malformed files, or an unknown animation or skin, log a line; the handle is
// still complete and its character simply draws nothing (or the setup pose).
SkeletonHandle loadSkeleton(Group* parent, const std::string& name, double x, double y, double scaleX,
                            double scaleY, const std::string& animation, double speed,
                            const std::optional<std::string>& skin = std::nullopt);

// Decay of animSpeed, applied once per frame to every handle: while animSpeed > floor it is
// multiplied by factor.
struct SkeletonDecay {
    double floor = 0;
    double factor = 1;
};

// The per-frame step over a scene's characters, in the order they were added.
//   update(frameTimeMs): dt = (frame time - remembered time) / 1000 s; then for each handle:
//   show its group, advance its state by dt x animSpeed, pose it, apply the decay.
// The remembered time starts at the clock reading when the list is constructed (the
// scene's module load) or at 0, as the scene chooses.
class SkeletonList {
  public:
    enum class Start { ModuleLoad, Zero };
    explicit SkeletonList(Start start = Start::ModuleLoad, std::optional<SkeletonDecay> decay = std::nullopt);
    ~SkeletonList();
    SkeletonList(const SkeletonList&) = delete;
    SkeletonList& operator=(const SkeletonList&) = delete;

    void add(const SkeletonHandle& h);
    void remove(const SkeletonHandle& h);
    void clear();
    const std::vector<SkeletonHandle>& handles() const { return handles_; }
    size_t size() const { return handles_.size(); }

    void update(double frameTimeMs);
    double rememberedTime() const { return last_; }

    // Installs update() as a per-frame listener owned by `owner` (a scene's life); stop()
    // removes it. Scenes with per-frame work of their own call update() from their own
    // listener instead.
    void start(const Lifetime& owner);
    void stop();
    bool running() const { return static_cast<bool>(listener_); }

  private:
    std::vector<SkeletonHandle> handles_;
    std::optional<SkeletonDecay> decay_;
    double last_ = 0;
    ListenerId listener_;
};

}  // namespace lumo
