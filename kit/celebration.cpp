// The big celebration overlay: three characters jump, then cheer, over the tiled background;
// each showing adds the effects of the variant ncb (1: confetti rain; 2: sparkles, ten
// tappable balloons and a shorter confetti rain; 3: nothing more) and advances ncb.
// It hides after 5 s with a 300-ms fade and cancels every tween of the app when it does.
#include "engine/audio.h"
#include "engine/random.h"
#include "engine/tween.h"
#include "kit/celebrat.h"
#include "kit/confeti.h"
#include "kit/emitter.h"
#include "shell/globals.h"

namespace lumo::kit {
namespace {

class Celebration : public CelebrationOverlay {
  public:
    Celebration() : CelebrationOverlay(config()) {}
    static CelebrationConfig config() {
        const Globals& g = G();
        CelebrationConfig c;
        c.background = true;
        c.at = {Vec2{g.ANCHO / 2 - 280, g.ALTO - 170}, Vec2{g.ANCHO / 2 - 30, g.ALTO - 170},
                Vec2{g.ANCHO / 2 + 230, g.ALTO - 165}};
        c.startAnimation = "salto";
        c.speed = 1;
        c.hideDelay = 5000;
        c.hideFade = 300;
        c.cancelAllTweens = true;
        return c;
    }

    void celebrate() override {
        voice("awesome_mewow.mp3");
        pop_ = audio::loadSound("mp3/pop1.mp3");
        Globals& g = G();
        const int v = g.ncb;
        g.ncb = g.ncb >= 3 ? 1 : g.ncb + 1;
        if (v == 1) {
            every(15, 250, [this](int) { confetto(); });
        } else if (v == 2) {
            every(100, 30, [this](int) { sparkle(); });
            balloons();
            every(10, 150, [this](int) { confetto(); });
        }
        after(1000, [this] { setAll("mewow", true); });
        after(3800, [this] { setAll("reposo", true); });
    }

  private:
    void confetto() {
        const Globals& g = G();
        confeti::emitconfeti(view.get(), g.LEFT + rng::between(1, std::floor(g.ANCHOt)), g.TOP - 100, 0,
                             g.ALTO + 150, 70, 110, 1, 0.6, rng::between(-100, 300),
                             rng::between(3, 7) / 10.0, 3500);
    }

    void sparkle() {
        const Globals& g = G();
        Emitter e = emitter::createEmitter(30, rng::between(1, 720), 0.5, 0.1, 1, 1, 2000);
        double x = g.LEFT + rng::between(1, std::floor(g.ANCHOt));
        double y = rng::between(0, 300);
        emitter::emit(e, view.get(), x, y, "brillo" + std::to_string(rng::between(1, 3)) + ".png");
    }

    void balloons() {
        const Globals& g = G();
        for (int i = 1; i <= 10; ++i) {
            auto b = display::newImage(view.get(),
                                       "celebration/globo" + std::to_string(rng::between(1, 6)) + ".png",
                                       rng::between(1, g.ANCHO), -300);
            b->xScale = b->yScale = 1.3;
            b->name = "globo";
            double time = rng::between(3000, 9000);
            // From low on the screen at scale 1, rising to 300 above the top at scale 1.3.
            tween::from(b, {{Prop::Y, 100.0 + 20 * i}, {Prop::XScale, 1}, {Prop::YScale, 1}},
                        {.time = time, .delay = 25.0 * i, .owner = &life()});
            DisplayObject* raw = b.get();
            audio::SoundPtr pop = pop_;
            b->setTouch([raw, pop](TouchEvent& t) {
                if (t.phase == TouchPhase::Ended) {
                    raw->setTouch(nullptr);
                    raw->isVisible = false;
                    audio::play(pop);
                }
                return true;
            });
        }
    }

    audio::SoundPtr pop_;
};

LUMO_SCENE(Celebration, "celebration");

}  // namespace
}  // namespace lumo::kit
