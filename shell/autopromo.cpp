// The cross-promotion screen "autopromo": a modal overlay with one large picture of
// another of the maker's apps. A touch on the picture closes the screen and opens
// that app's store page; a touch anywhere else closes it. Only the advertising
// manager puts it on screen.
#include <string>

#include "engine/device.h"
#include "engine/dialogs.h"
#include "engine/display.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/tween.h"
#include "shell/globals.h"

namespace lumo {
namespace {

constexpr int kEntries = 6;

class Autopromo : public Scene {
  public:
    // Module load: the entry is drawn afresh at every showing (the overlay is removed when it hides).
    Autopromo() {
        rng::reseedFromClock();
        k_ = rng::between(1, kEntries);
    }

    void create(SceneEvent&) override {
        Globals& g = G();
        auto backdrop = display::newRect(view.get(), g.ANCHO / 2, g.ALTO / 2, 1.3 * g.ANCHOt, g.ALTOt);
        backdrop->setFillColor(0, 0, 0, 0.8);
        backdrop->name = "autopromo.backdrop";
        backdrop->setTouch([this](TouchEvent& e) {
            if (e.phase == TouchPhase::Began) close();
            return true;
        });
        // No handler of its own: a touch on it reaches the backdrop and closes the screen.
        auto closer = display::newImage(view.get(), "bclosea.png", g.ANCHO / 2 + 420, 80);
        closer->alpha = 0;
        tween::to(closer, {{Prop::Alpha, 1}}, {.time = 600, .delay = 500, .owner = &life()});
    }

    void show(SceneEvent& e) override {
        if (e.phase != ScenePhase::Did) return;
        Globals& g = G();
        auto pic = display::newImage(view.get(), "iconos/autopromo" + std::to_string(k_) + ".jpg",
                                     g.ANCHO / 2, g.ALTO / 2);
        pic->name = "autopromo.picture";
        pic->setStrokeColor(1, 1, 1);
        pic->strokeWidth = 3;
        pic->xScale = pic->yScale = 0.95;
        tween::to(pic, {{Prop::XScale, 1}, {Prop::YScale, 1}},
                  {.time = 1500, .easing = ease::outElastic, .owner = &life()});
        pic->setTouch([this](TouchEvent& e) {
            if (e.phase == TouchPhase::Began) openStorePage();
            return true;
        });
    }

  private:
    void close() {
        if (closing_) return;
        closing_ = true;
        scenes::hideOverlay({"fade", 400});
    }

    void openStorePage() {
        const bool first = !closing_;
        close();
        if (!first) return;
        const std::string entry = "autopromo." + std::to_string(k_ - 1);
        const std::string androidId = settings::text(entry + ".android");
        const std::string iosId = settings::text(entry + ".ios");
        logLine(device::isIos() ? iosId : androidId);
        dialogs::openUrl(dialogs::appPageUrl(androidId, iosId));
        if (!device::isIos()) device::requestImmersiveSticky();
    }

    int k_ = 1;
    bool closing_ = false;
};

LUMO_SCENE(Autopromo, "autopromo");

}  // namespace
}  // namespace lumo
