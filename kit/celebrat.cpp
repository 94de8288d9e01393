// The small celebration overlays: celebrat (tiled background), celebrat2 (transparent) and
// celebratbuceo (transparent, diving gear); and the shared overlay behaviour.
#include "kit/celebrat.h"

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/tween.h"
#include "kit/kit.h"
#include "shell/globals.h"

namespace lumo::kit {

// list_ reads cfg_.decay, not c.decay, because c has already been moved from; this relies on cfg_
// being declared before list_ in the class.
CelebrationOverlay::CelebrationOverlay(CelebrationConfig c)
    : cfg_(std::move(c)), list_(SkeletonList::Start::ModuleLoad, cfg_.decay) {}

void CelebrationOverlay::create(SceneEvent&) {
    const Globals& g = G();
    Group* v = view.get();
    if (cfg_.background) {
        // Centred at 1.1 times ANCHOt, so the pattern reaches 5% of that width past each side.
        auto bg = display::newRect(v, g.ANCHO / 2, g.ALTO / 2, 1.1 * g.ANCHOt, g.ALTO);
        bg->imageFill =
            ImageFill{"images/patron" + std::to_string(rng::between(1, 3)) + ".png", true, 256, 256};
        bg->name = "patron";
    }
    // The order must match cfg_.at, and index 2 is the one that gets the negative x scale.
    const char* names[3] = {"tumbo", "zelia", "pirla"};
    for (int i = 0; i < 3; ++i) {
        double sx = i == 2 ? -1 : 1;
        auto h = loadSkeleton(v, names[i], cfg_.at[i].x, cfg_.at[i].y, sx, 1, cfg_.startAnimation, cfg_.speed,
                              cfg_.skin);
        h.skeleton->group->name = names[i];
        // Both containers are needed: setAll and the overlays walk chars_, while list_ runs the
        // per-frame step.
        chars_.push_back(h);
        list_.add(h);
    }
}

// Stepping starts in Will so the characters already move during the fade-in. The hide timer goes
// through after(), so an early hide cancels it and it cannot later close some other overlay.
void CelebrationOverlay::show(SceneEvent& e) {
    if (e.phase == ScenePhase::Will) {
        list_.start(life());
        return;
    }
    celebrate();
    after(cfg_.hideDelay, [this] { scenes::hideOverlay({"fade", cfg_.hideFade}); });
}

void CelebrationOverlay::hide(SceneEvent& e) {
    if (e.phase == ScenePhase::Will) {
        list_.stop();
        // The whole app's tweens; the scene manager's own fades are not tweens and go on.
        if (cfg_.cancelAllTweens) tween::cancelAll();
        // Handles stay in timers_ after they fire, so this loop also cancels finished ones,
        // including the hide timer when that is what closed the overlay.
        for (auto& t : timers_) timer::cancel(t);
        timers_.clear();
        hiding();
        return;
    }
    callAdsHook();
}

void CelebrationOverlay::after(double ms, std::function<void()> fn) {
    timers_.push_back(timer::after(life(), ms, std::move(fn)));
}

void CelebrationOverlay::every(double ms, int count, std::function<void(int)> fn) {
    timers_.push_back(timer::every(life(), ms, count, std::move(fn)));
}

// The folder and file are joined without a separator, so audioI must end in a slash. The tests
// find the moment of the Did phase through this log line.
void CelebrationOverlay::voice(const std::string& file) {
    std::string path = G().audioI + file;
    logf("%s: voice %s", name().c_str(), path.c_str());
    audio::play(path);
}

void CelebrationOverlay::setAll(const std::string& animation, bool loop) {
    for (auto& h : chars_) h.state->setAnimation(0, animation, loop);
}

namespace {

std::string hoorayOrAwesome() {
    return rng::between(1, 2) == 1 ? "hooray.mp3" : "awesome.mp3";
}

class Celebrat : public CelebrationOverlay {
  public:
    // config() is static because it runs before the base class is constructed, when no member may
    // be used yet.
    Celebrat() : CelebrationOverlay(config()) {}
    static CelebrationConfig config() {
        const Globals& g = G();
        CelebrationConfig c;
        c.background = true;
        c.at = {Vec2{g.ANCHO / 2 - 310, g.ALTO - 170}, Vec2{g.ANCHO / 2 - 15, g.ALTO - 165},
                Vec2{g.ANCHO / 2 + 250, g.ALTO - 165}};
        c.startAnimation = "reposo";
        c.speed = 0.7;
        return c;
    }
    void celebrate() override {
        voice(hoorayOrAwesome());
        // The jump lasts 0.8 s at speed 1, so at 0.7 it takes about 1.14 s and the idle queued at
        // 1 s normally waits some 0.14 s.
        setAll("salto", false);
        // Idle follows the jump: queued at 1 s, it starts when the jump ends (at once if it has).
        after(1000, [this] {
            for (auto& h : chars_) h.state->addAnimation(0, "reposo", true, 0);
        });
    }
    // Cancels memTimerT but leaves memTimer running, unlike celebrat2, which cancels both.
    void hiding() override { timer::cancel(memTimerT()); }
};

class Celebrat2 : public CelebrationOverlay {
  public:
    Celebrat2() : CelebrationOverlay(config()) {}
    static CelebrationConfig config() {
        const Globals& g = G();
        CelebrationConfig c;
        c.at = {Vec2{g.ANCHO / 2 - 310, g.ALTO - 110}, Vec2{g.ANCHO / 2 - 15, g.ALTO - 105},
                Vec2{g.ANCHO / 2 + 250, g.ALTO - 105}};
        c.startAnimation = "reposo";
        c.speed = 0.7;
        return c;
    }
    void celebrate() override {
        voice(hoorayOrAwesome());
        // Played once; the characters then hold the jump's last pose.
        setAll("salto_hablar", false);
    }
    void hiding() override {
        timer::cancel(memTimer());
        timer::cancel(memTimerT());
    }
};

class CelebratBuceo : public CelebrationOverlay {
  public:
    CelebratBuceo() : CelebrationOverlay(config()) {}
    static CelebrationConfig config() {
        const Globals& g = G();
        CelebrationConfig c;
        c.at = {Vec2{g.ANCHO / 2 - 280, g.ALTO - 270}, Vec2{g.ANCHO / 2 - 30, g.ALTO - 270},
                Vec2{g.ANCHO / 2 + 230, g.ALTO - 265}};
        c.startAnimation = "3_salto";
        c.speed = 0.9;
        c.skin = "buzo";
        c.decay = SkeletonDecay{0.8, 0.9991};
        c.hideDelay = 5000;
        return c;
    }
    // The looping 3_salto from create carries on through the first second. The last change at 3800
    // ms leaves 1200 ms of 3_reposo_sumergido before the fade-out begins at 5000.
    void celebrate() override {
        voice("mewow_buceo.mp3");
        after(1000, [this] { setAll("3_mewow", true); });
        after(3800, [this] { setAll("3_reposo_sumergido", true); });
    }
};

LUMO_SCENE(Celebrat, "celebrat");
LUMO_SCENE(Celebrat2, "celebrat2");
LUMO_SCENE(CelebratBuceo, "celebratbuceo");

}  // namespace
}  // namespace lumo::kit
