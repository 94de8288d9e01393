// The rate prompt "rate": a full scene asking whether the app is liked. YES stores
// the invitation count 5 and opens the store-rating popup; both answers return to
// the main menu. Reached only through InvitaRATE, on Android.
#include <string>

#include "engine/dialogs.h"
#include "engine/display.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/tween.h"
#include "engine/widgets.h"
#include "shell/globals.h"
#include "shell/menu_logic.h"
#include "shell/shell.h"

namespace lumo {
namespace {

// create() builds the whole scene once. Both buttons come from addButton(), which ties a label to
// a callback, and yes() and no() are the two ways out that this scene offers.
class Rate : public Scene {
  public:
    void create(SceneEvent&) override {
        Globals& g = G();
        Group* v = view.get();
        // IDIOMA 6 takes the Russian pictures and labels; every other language falls back to the
        // English ones.
        const bool ru = g.IDIOMA == 6;

        auto bg = display::newImage(v, "rate/do_you_like.png", g.ANCHO / 2, g.ALTO / 2);
        bg->xScale = backdropXScale(bg->width(), g.ANCHOt);

        auto logo = display::newImage(v, ru ? "images/logo_lumotiks_ru.png" : "images/logo_lumotiks.png",
                                      g.ANCHO / 2, 90);
        // The starting scale has to be set before the tween is made, since the tween names only
        // its end value: the logo grows from 0.1 to 0.5 in one second.
        logo->xScale = logo->yScale = 0.1;
        tween::to(logo, {{Prop::XScale, 0.5}, {Prop::YScale, 0.5}},
                  {.time = 1000, .easing = ease::outQuad, .owner = &life()});

        auto question = display::newImage(v, ru ? "images/doyou_ru.png" : "rate/doyou_en.png", g.ANCHO / 2,
                                          g.ALTO / 2 + 310);
        question->xScale = question->yScale = 2;
        tween::to(question, {{Prop::XScale, 1}, {Prop::YScale, 1}, {Prop::Y, 220}},
                  {.time = 2000, .easing = ease::outElastic, .owner = &life()});

        addButton(v, "rate/bot2.png", g.ANCHO / 2 + 150, ru ? "ДА" : "YES", "rate.yes", [this] { yes(); });
        addButton(v, "rate/bot1.png", g.ANCHO / 2 - 150, ru ? "НЕТ" : "NO", "rate.no", [this] { no(); });
    }

    void show(SceneEvent& e) override {
        if (e.phase == ScenePhase::Did) logLine("intro");
    }

    void hide(SceneEvent& e) override {
        // Runs as the scene begins to leave, because the elastic tween of the question lasts 2000
        // ms and an answer may come sooner.
        if (e.phase == ScenePhase::Will) tween::cancelAll();
    }

  private:
    void addButton(Group* v, const std::string& image, double x, const std::string& label,
                   const std::string& name, std::function<void()> onRelease) {
        Globals& g = G();
        ButtonOptions bo;
        bo.defaultFile = image;
        bo.x = x;
        // Both buttons share this height; with x at 150 on either side of the centre they stand
        // 300 apart.
        bo.y = g.ALTO - 93;
        bo.label = label;
        bo.font = g.mfont;
        bo.fontSize = 64;
        bo.labelColor = {1, 1, 1, 1};
        bo.labelOverColor = {0, 0, 0, 0.5};
        // The wrapper drops the touch event, so yes() and no() need no parameter.
        bo.onRelease = [fn = std::move(onRelease)](TouchEvent&) { fn(); };
        widget::newButton(v, bo)->name = name;
    }

    void yes() {
        Globals& g = G();
        g.TablaSettings.NumInvitados = 5;
        // The count is saved before the scene change and the popup are requested, so it is kept
        // whatever the user does in the popup.
        SalvaPrefs(g.TablaSettings);
        scenes::gotoScene("intro", {"fade", 200});
        dialogs::showRatingPopup();
    }

    void no() { scenes::gotoScene("intro", {"fade", 200}); }
};

LUMO_SCENE(Rate, "rate");

}  // namespace
}  // namespace lumo
