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
#include "shell/globals.h"
#include "shell/menu_logic.h"

namespace lumo {
namespace {

class Splash : public Scene {
public:
    Splash() { rng::reseedFromClock(); }

    void create(SceneEvent&) override {
        Globals& g = G();
        Group* v = view.get();
        auto bg = display::newImage(v, "fondokids.png", g.ANCHO / 2, g.ALTO / 2);
        bg->xScale = backdropXScale(bg->width(), g.ANCHOt);

        auto cloud = display::newImage(v, "images/nube.png", g.ANCHO / 2, g.ALTO / 2);
        tween::from(cloud, {{Prop::XScale, 2}, {Prop::YScale, 2}}, {.time = 1000, .easing = ease::outQuad});

        auto logo = display::newImage(v, g.IDIOMA == 6 ? "images/logo_lumotiks_ru.png" : "images/logo_lumotiks.png",
                                      g.ANCHO / 2, g.ALTO / 2 + 110);
        tween::from(logo, {{Prop::XScale, 2}, {Prop::YScale, 2}, {Prop::Y, g.ALTO / 2 + 310}},
                    {.time = 1000, .easing = ease::outQuad});

        // Characters "pirla" (300, 300) "splash_reposo" skin "normal", "zelia" (490, 320)
        // "splash_reposo" skin "splash", "tumbo" (660, 300) mirrored "reposo" skin "splash",
        // all at scale 0.5 and speed 1, load here once the skeleton loader is linked; show
        // "will" then adds the per-frame update over their handles and show "did" sets
        // each to loop "splash" (zelia "splash_ru" in Russian).
    }

    void show(SceneEvent& e) override {
        if (e.phase != ScenePhase::Did) return;
        Globals& g = G();
        logLine("intro");
        logLine("audioI " + g.audioI);
        audio::play(audio::loadSound(g.audioI + "splash.mp3"));
        timer_ = timer::after(life(), 5000, [] { scenes::gotoScene("intro", {"fade", 200}); });
        const runtime::Viewport& vp = runtime::viewport();
        for (const auto& l : applySplashGeometry(g, vp.pixelsW, vp.pixelsH)) logLine(l);
    }

    void hide(SceneEvent& e) override {
        if (e.phase != ScenePhase::Will) return;
        tween::cancelAll();
        audio::stopAll();
        timer::cancel(timer_);
    }

private:
    TimerHandle timer_;
};

LUMO_SCENE(Splash, "splash");

}  // namespace
}  // namespace lumo
