#pragma once
// The celebration overlays share one behaviour, configured per overlay:
//   create: the tiled background (if any), then tumbo, zelia and pirla (pirla mirrored);
//   show Will: the per-frame step over the three characters;
//   show Did: voice, the characters' celebration, the overlay's own effects, and the hide
//             timer (the delay counts from here, after the game's fade-in);
//   hide Will (whatever hides it): step off, own timers cancelled (+ every tween of the app
//             where the overlay says so);
//   hide Did: the advertising hook (muestranuncios).
// Overlays are removed after they hide, so each showing starts afresh. No sound is stopped.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene.h"
#include "engine/timer.h"
#include "kit/skelo.h"

namespace lumo::kit {

struct CelebrationConfig {
    bool background = false;     // the tiled pattern under the characters
    std::array<Vec2, 3> at{};    // tumbo, zelia, pirla
    std::string startAnimation;  // looping from create
    double speed = 1;
    std::string skin = "normal";
    std::optional<SkeletonDecay> decay;
    double hideDelay = 2100;       // ms after show Did
    double hideFade = 200;         // ms of the "fade" out
    bool cancelAllTweens = false;  // on hide Will
};

class CelebrationOverlay : public Scene {
  public:
    explicit CelebrationOverlay(CelebrationConfig c);
    void create(SceneEvent&) override;
    void show(SceneEvent& e) override;
    void hide(SceneEvent& e) override;

    const SkeletonList& characters() const { return list_; }

  protected:
    // Voice, animations and effects of the show's Did phase.
    virtual void celebrate() = 0;
    // Further work of the hide's Will phase.
    virtual void hiding() {}
    // A timer owned by the overlay and cancelled when it hides.
    void after(double ms, std::function<void()> fn);
    void every(double ms, int count, std::function<void(int)> fn);
    // Plays a voice file of the voice folder once on any free channel.
    void voice(const std::string& file);
    // Sets track 0 of all three characters.
    void setAll(const std::string& animation, bool loop);

    CelebrationConfig cfg_;
    SkeletonList list_;
    std::vector<SkeletonHandle> chars_;
    std::vector<TimerHandle> timers_;
};

}  // namespace lumo::kit
