// The options overlay "options" over the main menu: RATE US (the store-rating
// popup), MORE GAMES (the publisher's apps in the store) and MUSIC (the music
// switch, saved in the settings record). On iOS only MUSIC is offered, centred.
// It closes by its close button, a touch outside the slots, after RATE US or MORE
// GAMES, or by the back key (the shell's key handler hides it).
#include <array>
#include <string>

#include "engine/audio.h"
#include "engine/device.h"
#include "engine/dialogs.h"
#include "engine/display.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/tween.h"
#include "engine/widgets.h"
#include "shell/globals.h"
#include "shell/menu_logic.h"
#include "shell/shell.h"

namespace lumo {
namespace {

enum Slot { kRate = 2, kMoreGames = 3, kMusic = 4 };
constexpr double kSlotScale = 0.7;

// Captions by IDIOMA 1..7: RATE US, MORE GAMES, MUSIC.
constexpr std::array<std::array<const char*, 3>, 7> kTextoS = {{
    {"VALORAR", "MAS JUEGOS", "MUSICA"},
    {"RATE US", "MORE GAMES", "MUSIC"},
    {"ÉVALUER", "PLUS DE JEUX", "MUSIQUE"},
    {"VALUTARE", "PIÙ GIOCHI", "MUSICA"},
    {"AVALIE-NOS", "MAIS JOGOS", "MÚSICA"},
    {"ОЦЕНИТЬ", "БОЛЬШЕ ИГР", "МУЗЫКА"},
    {"BEWERTE UNS", "MEHR SPIELE", "MUSIK"},
}};

// Any language without a list of its own reads the English one.
const std::array<const char*, 3>& textoS(int idioma) {
    return kTextoS[(idioma >= 1 && idioma <= 7 ? idioma : 2) - 1];
}

class Options : public Scene {
  public:
    // Module load: the slot column offset and the overlay's own click.
    Options() : c_(490 - G().LEFT / 2), click_(audio::loadSound("mp3/button.mp3")) {}

    void create(SceneEvent&) override {
        Globals& g = G();
        Group* v = view.get();
        const bool ios = device::isIos();
        CoordX = {g.ANCHO / 2 - 0.3 * c_, g.ANCHO / 2 - 0.3 * c_, ios ? g.ANCHO / 2 : g.ANCHO / 2 + 0.3 * c_};
        CoordY = {1.2 * g.ALTO / 4, 2.8 * g.ALTO / 4 - 60, 1.2 * g.ALTO / 4};

        // Touches that begin outside the slots and the close button fall through to it.
        auto white = display::newRect(v, g.ANCHO / 2, g.ALTO / 2, 1.2 * g.ANCHOt, g.ALTOt);
        white->setFillColor(1, 1, 1);
        white->name = "options.backdrop";
        white->setTouch([this](TouchEvent& e) {
            if (e.phase == TouchPhase::Began) close();
            return true;
        });
        auto bg = display::newImage(v, "menus/fondo.png", g.ANCHO / 2, g.ALTO / 2);
        bg->xScale = backdropXScale(bg->width(), g.ANCHOt);
        auto panel = display::newImage(v, "menus/settings_fondo.png", g.ANCHO / 2, g.ALTO / 2 - 60);
        panel->xScale = panel->yScale = 0.95;

        const auto& captions = textoS(g.IDIOMA);
        for (int i = 0; i < 3; ++i) {
            const int number = kRate + i;
            auto slot = display::newGroup(v);
            slot->x = CoordX[i];
            slot->y = CoordY[i];
            slot->xScale = slot->yScale = kSlotScale;
            slot->name = "options.slot" + std::to_string(number);
            auto art = display::newImage(slot.get(), "menus/minio" + std::to_string(number) + ".png", 0, -50);
            art->xScale = art->yScale = 1.1;
            display::TextOptions to;
            to.text = captions[i];
            to.y = -10;
            to.font = g.mfont;
            to.fontSize = 28;
            display::newText(slot.get(), to);
            if (number == kMusic) {
                offMark_ = display::newImage(slot.get(), "images/ok1.png", 0, 0);
                offMark_->isVisible = !g.MusicOn;
            } else if (ios) {
                slot->isVisible = false;
            }
            std::weak_ptr<Group> weak = slot;
            slot->setTouch([this, weak, number](TouchEvent& e) {
                auto self = weak.lock();
                if (!self) return true;
                // The slot keeps the touch until it ends and acts on "ended" only.
                if (e.phase == TouchPhase::Began) runtime::setFocus(self.get(), e.id);
                if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Cancelled)
                    runtime::setFocus(nullptr, e.id);
                if (e.phase == TouchPhase::Ended) slotTouched(self, number);
                return true;
            });
        }

        ButtonOptions bo;
        bo.defaultFile = "images/cerrar.png";
        bo.overFile = "images/cerrarp.png";
        bo.x = 900;
        bo.y = 62;
        bo.onRelease = [this](TouchEvent&) { close(); };
        buttonBack = widget::newButton(v, bo);
        buttonBack->name = "options.close";

        auto characters = display::newImage(v, "menus/settings_characters.png", g.ANCHO / 2, g.ALTO - 4);
        characters->anchorY = 1;

        if (g.SoundOn) audio::play(audio::loadSound("mp3/pop3.mp3"));
    }

    void hide(SceneEvent& e) override {
        // However the overlay goes (closed, the back key, hidden by the cross-promotion
        // screen or a scene change), the back key must no longer take it for open.
        if (e.phase == ScenePhase::Will) G().OptionsMenu = false;
        if (e.phase == ScenePhase::Did) logLine("IDIOMA " + std::to_string(G().IDIOMA));
    }

    // Slot positions, RATE US, MORE GAMES, MUSIC.
    std::array<double, 3> CoordX{}, CoordY{};
    std::shared_ptr<ImageButton> buttonBack;

  private:
    void slotTouched(const GroupPtr& slot, int number) {
        audio::play(click_);
        logLine("object " + std::to_string(number) + " was touched");
        slot->xScale = slot->yScale = 1.2;
        tween::to(slot, {{Prop::XScale, kSlotScale}, {Prop::YScale, kSlotScale}},
                  {.time = 300, .easing = ease::outElastic, .owner = &life()});
        switch (number) {
            case kRate:
                close();
                dialogs::showRatingPopup();
                break;
            case kMoreGames:
                close();
                if (device::isAndroid()) {
                    logLine("abriendo market google");
                    dialogs::openUrl(settings::text("publisher.androidSearch"));
                    device::requestImmersiveSticky();
                } else {
                    logLine("abriendo market apple");
                    dialogs::openUrl(settings::text("publisher.iosDeveloper"));
                }
                break;
            case kMusic:
                switchMusic();
                break;
        }
    }

    void switchMusic() {
        Globals& g = G();
        g.MusicOn = !g.MusicOn;
        if (offMark_) offMark_->isVisible = !g.MusicOn;
        if (!g.MusicOn) {
            audio::stopAll();
            audio::setVolume(0);
        } else {
            // Nothing starts now: the menu's music comes back at its next showing.
            audio::setVolume(1);
        }
        g.TablaSettings.MusicOn = g.MusicOn;
        SalvaPrefs(g.TablaSettings);
    }

    void close() {
        if (closing_) return;
        closing_ = true;
        scenes::hideOverlay({"fade", 100});
        G().MainMenu = true;
        G().OptionsMenu = false;
    }

    const double c_;
    audio::SoundPtr click_;
    std::shared_ptr<Image> offMark_;
    bool closing_ = false;
};

LUMO_SCENE(Options, "options");

}  // namespace
}  // namespace lumo
