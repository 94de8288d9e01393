// Game 16's set-up scene "juego16_intro": one or two players, or a difficulty for a game
// against the computer. Hands the choice to the board scene "connect4" through the globals
// `players` and `nivel`; a chosen difficulty is also written to the settings record.
#include <array>
#include <memory>
#include <string>

#include "engine/audio.h"
#include "engine/display.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/tween.h"
#include "engine/widgets.h"
#include "kit/skelo.h"
#include "shell/globals.h"
#include "shell/shell.h"

namespace lumo::juego16 {
namespace {

// Texts by IDIOMA 1..7: one player, two players, EASY, MEDIUM, HARD.
const std::array<std::array<const char*, 5>, 7> kTexts = {{
    {"1 JUGADOR", "2 JUGADORES", "FACIL", "NORMAL", "DIFICIL"},
    {"1 PLAYER", "2 PLAYERS", "EASY", "MEDIUM", "HARD"},
    {"1 JOUEUR", "2 JOUEURS", "FACILE", "MOYENNE", "DIFFICILE"},
    {"1 GIOCATORE", "2 GIOCATORI", "FACILE", "INTERMEDIO", "DIFFICILE"},
    {"1 JOGADOR", "2 JOGADORES", "FACIL", "INTERMÉDIO", "DIFICIL"},
    {"1 ИГРОК", "2 ИГРОКА", "ЛЕГКО", "НОРМАЛЬНО", "СЛОЖНО"},
    {"1 SPIELER", "2 SPIELER", "LEICHT", "ZWISCHENSTUFE", "SCHWIERIG"},
}};

// Turns a column of kTexts into the player's language. An IDIOMA outside 1..7 falls back to 2,
// English, so the row index stays within 0..6. The column is not checked, so callers must pass
// 0..4: IDIOMA 3 with column 2 gives row 2, "FACILE".
const char* text(int which) {
    int idioma = G().IDIOMA;
    if (idioma < 1 || idioma > 7) idioma = 2;
    return kTexts[idioma - 1][which];
}

class Juego16Intro : public Scene {
  public:
    // Gate for the whole scene: show opens it, and the first choice closes it until the next show,
    // so a second tap during the confirmation changes nothing.
    bool choiceOpen = false;
    SkeletonList characters;  // updated every frame from show to hide, no decay
    audio::SoundPtr sCampanas;
    // Indexed by players - 1, as levelLabels is by level - 1, so a choice can find the control to
    // animate.
    std::shared_ptr<Image> buttons[2];
    std::shared_ptr<Text> levelLabels[3];

    // Module load: once per visit from the main menu.
    Juego16Intro() {
        G().players = 1;
        sCampanas = audio::loadSound("mp3/campanas4.mp3");
        rng::reseedFromClock();
    }

    void create(SceneEvent&) override {
        Group* v = view.get();
        const Globals& g = G();

        auto bg = display::newImage(v, "juego16/fondo1.png", g.ANCHO / 2, g.ALTO / 2);
        if (bg->width() < g.ANCHOt) bg->setWidth(g.ANCHOt);

        // create can run again on the same object when the board returns here, so skeletons of the
        // earlier view are dropped first.
        characters.clear();
        characters.add(loadSkeleton(v, "pirla", 340, 560, 0.55, 0.55, "reposo", 1.5, "normal"));
        characters.add(loadSkeleton(v, "zelia", 520, 570, 0.55, 0.55, "reposo", 1.2, "splash"));
        // The negative x scale mirrors the figure.
        characters.add(loadSkeleton(v, "tumbo", 670, 560, -0.55, 0.55, "reposo", 1, "splash"));

        for (int i = 0; i < 2; ++i) {
            const double x = g.ANCHO / 2 + (i == 0 ? -170 : 170);
            auto b = display::newImage(v, "juego16/boton.png", x, 190);
            b->xScale = 0.8;
            b->yScale = 0.9;
            b->name = i == 0 ? "oneplayer" : "twoplayers";
            // A copy for the lambda to capture by value; the loop counter is gone by the time a
            // touch arrives.
            const int players = i + 1;
            b->setTouch([this, players](TouchEvent& e) {
                if (e.phase == TouchPhase::Began) choosePlayers(players);
                return true;
            });
            buttons[i] = b;
            auto label = display::newEmbossedText(
                v, {.text = text(i), .x = x, .y = 185, .font = g.mfont, .fontSize = 38});
            label->alpha = 0.9;
        }

        for (int i = 0; i < 3; ++i) {
            // Texts 0 and 1 belong to the player buttons, so the levels start at 2. The x offsets
            // come out as -220, 0 and 220 from the centre.
            auto l = display::newEmbossedText(v, {.text = text(2 + i),
                                                  .x = g.ANCHO / 2 + 220 * (i - 1),
                                                  .y = 70,
                                                  .font = g.mfont,
                                                  .fontSize = 30});
            const int level = i + 1;
            // The tint is set only here, from the level in force when the view is built; a new
            // choice shows on the next create.
            if (level == g.nivel) {
                if (level == 1)
                    l->setFillColor(1, 0.6, 0);
                else
                    l->setFillColor(1, 0.8, 0);
            }
            l->setTouch([this, level](TouchEvent& e) {
                if (e.phase == TouchPhase::Began) chooseLevel(level);
                return true;
            });
            levelLabels[i] = l;
        }

        ButtonOptions home;
        home.defaultFile = "images/home.png";
        home.overFile = "images/homep.png";
        home.x = g.LEFT + 52;
        home.y = 52;
        auto homeButton = widget::newButton(v, home);
        homeButton->name = "home";
        // The button owns this callback, so it captures a raw pointer; a shared one would make the
        // button keep itself alive.
        homeButton->onRelease = [this, b = homeButton.get()](TouchEvent&) {
            characters.stop();
            if (G().SoundButton) audio::play(G().SoundButton);
            b->isVisible = false;
            scenes::gotoScene("intro", {"fade", 300});
        };
    }

    void show(SceneEvent& e) override {
        // Choices are accepted from the Will phase, while the scene is still coming in; the music
        // waits for the later phase.
        if (e.phase == ScenePhase::Will) {
            characters.start(life());
            choiceOpen = true;
        } else if (G().MusicOn) {
            audio::play(audio::loadStream("music/musica13.mp3"), -1);
        }
    }

    void choosePlayers(int players) {
        if (!choiceOpen) return;
        choiceOpen = false;
        audio::play(sCampanas);
        G().players = players;
        logf("juego16: %d player%s", players, players == 2 ? "s" : "");
        auto b = buttons[players - 1];
        confirm(b, 1);
    }

    void chooseLevel(int level) {
        if (!choiceOpen) return;
        choiceOpen = false;
        // A difficulty implies a game against the computer, so this overrides a 2 left by an
        // earlier choice.
        G().players = 1;
        audio::play(sCampanas);
        G().nivel = level;
        // The global serves the running game; the record is what gets saved, so both must change
        // before SalvaPrefs.
        G().TablaSettings.nivel = level;
        SalvaPrefs(G().TablaSettings);
        logf("juego16: level %d", level);
        confirm(levelLabels[level - 1], 1.2);
    }

    // The chosen control swells to `scale` and springs back; then the board.
    void confirm(const ObjPtr& o, double scale) {
        TweenOpts t;
        t.time = 500;
        t.easing = ease::outElastic;
        t.owner = &life();
        // The board opens only if the tween finishes. Leaving by the home button within the 500 ms
        // makes hide cancel it, and this jump with it.
        t.onComplete = [] { scenes::gotoScene("connect4", {"fade", 500}); };
        // The tween starts at the given scale and ends at the control's own: a button goes from 1
        // by 1 back to 0.8 by 0.9.
        tween::from(o, {{Prop::XScale, scale}, {Prop::YScale, scale}}, t);
    }

    void hide(SceneEvent& e) override {
        if (e.phase != ScenePhase::Will) return;
        characters.stop();
        tween::cancelAll();
        audio::stopAll();
    }
};

LUMO_SCENE(Juego16Intro, "juego16_intro");

}  // namespace
}  // namespace lumo::juego16
