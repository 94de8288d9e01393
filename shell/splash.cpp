// The title splash: a cloud and the title logo zoom in, the three young characters
// greet the child with a spoken line, and after 5000 ms the main menu comes.
#include <string>

#include "engine/audio.h"
#include "engine/display.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/timer.h"
#include "engine/tween.h"
#include "kit/skelo.h"
#include "shell/globals.h"
#include "shell/menu_logic.h"

namespace lumo {
namespace {

// create() places everything in its final position, show() first starts the characters' stepping
// and then, once the scene is up, the voice, the splash animations and the timer, and hide() stops
// all of it.
class Splash : public Scene {
  public:
    // The per-frame step's remembered time starts at 0.
    Splash() : characters_(SkeletonList::Start::Zero) { rng::reseedFromClock(); }

    void create(SceneEvent&) override {
        Globals& g = G();
        Group* v = view.get();
        auto bg = display::newImage(v, "fondokids.png", g.ANCHO / 2, g.ALTO / 2);
        bg->xScale = backdropXScale(bg->width(), g.ANCHOt);

        auto cloud = display::newImage(v, "images/nube.png", g.ANCHO / 2, g.ALTO / 2);
        // The cloud is created at its final size, and the tween supplies the start: it shrinks
        // from double scale to normal in one second.
        tween::from(cloud, {{Prop::XScale, 2}, {Prop::YScale, 2}}, {.time = 1000, .easing = ease::outQuad});

        auto logo =
            display::newImage(v, g.IDIOMA == 6 ? "images/logo_lumotiks_ru.png" : "images/logo_lumotiks.png",
                              g.ANCHO / 2, g.ALTO / 2 + 110);
        // Likewise the logo ends where it was created, its y running from ALTO / 2 + 310 to ALTO /
        // 2 + 110.
        tween::from(logo, {{Prop::XScale, 2}, {Prop::YScale, 2}, {Prop::Y, g.ALTO / 2 + 310}},
                    {.time = 1000, .easing = ease::outQuad});

        // Drawn in this order, the later ones in front.
        characters_.clear();
        // The characters are loaded with resting animations, which show() replaces when the
        // greeting starts.
        pirla_ = loadSkeleton(v, "pirla", 300, 300, 0.5, 0.5, "splash_reposo", 1, "normal");
        zelia_ = loadSkeleton(v, "zelia", 490, 320, 0.5, 0.5, "splash_reposo", 1, "splash");
        tumbo_ = loadSkeleton(v, "tumbo", 660, 300, -0.5, 0.5, "reposo", 1, "splash");
        for (const auto& c : {pirla_, zelia_, tumbo_}) characters_.add(c);
    }

    void show(SceneEvent& e) override {
        if (e.phase == ScenePhase::Will) {
            // Started in the Will phase, so the characters already move during the fade in; the
            // rest waits for Did.
            characters_.start(life());
            return;
        }
        Globals& g = G();
        logLine("intro");
        logLine("audioI " + g.audioI);
        // audioI is used as a path prefix, so the spoken line follows the language chosen at
        // start-up.
        audio::play(audio::loadSound(g.audioI + "splash.mp3"));
        pirla_.state->setAnimation(0, "splash", true);
        // One character has a separate animation for language 6; the other two share theirs among
        // all languages.
        zelia_.state->setAnimation(0, g.IDIOMA == 6 ? "splash_ru" : "splash", true);
        tumbo_.state->setAnimation(0, "splash", true);
        // The 5000 ms count from the Did phase, not from create(). The handle is kept so that
        // hide() can cancel the jump when the scene is left sooner, for example with the back key.
        timer_ = timer::after(life(), 5000, [] { scenes::gotoScene("intro", {"fade", 200}); });
        const runtime::Viewport& vp = runtime::viewport();
        for (const auto& l : applySplashGeometry(g, vp.pixelsW, vp.pixelsH)) logLine(l);
    }

    void hide(SceneEvent& e) override {
        if (e.phase != ScenePhase::Will) return;
        characters_.stop();
        tween::cancelAll();
        audio::stopAll();
        timer::cancel(timer_);
    }

  private:
    SkeletonList characters_;
    SkeletonHandle pirla_, zelia_, tumbo_;
    TimerHandle timer_;
};

LUMO_SCENE(Splash, "splash");

}  // namespace
}  // namespace lumo
