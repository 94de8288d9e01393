// Game 16's board scene "connect4": the coins dropping into the 6 x 7 board, the turns of
// the child and the computer (or of two children), the spinning winning four, the big
// celebration and the way back to the set-up scene "juego16_intro".
//
// Map: module state | create (layers) | show | NewGame | touch and juegaH | juegaAI |
//      victoria, tablasfin, dispersaFichas | hide
//
// The rules (board, end test, computer's column) live in connect4_ai.h; this file wires
// them to pictures, sounds, tweens and timers. Every tween belongs to an object of the
// view and to the scene; both timers belong to the scene and are cancelled on hide.
#include <array>
#include <memory>
#include <string>

#include "engine/audio.h"
#include "engine/display.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/timer.h"
#include "engine/tween.h"
#include "engine/widgets.h"
#include "games/arcade/juego16/connect4_ai.h"
#include "shell/globals.h"

namespace lumo::juego16 {
namespace {

constexpr double kPitch = 101;      // cell pitch, both ways
constexpr double kHoverY = 30;      // where the hover coins wait
constexpr double kDropStartY = 80;  // coins fall into their cell from here
constexpr double kFallMs = 800;
constexpr double kCelebrationMs = 3000;
constexpr double kExitMs = 8000;
constexpr double kTwoPlayerPauseMs = 300;

const char* const kCoinImage[3] = {"", "juego16/coin1.png", "juego16/coin2.png"};

class Connect4 : public Scene {
  public:
    // ---- module state
    Connect4Game game;
    bool input = false;
    struct CoinImage {
        std::shared_ptr<Image> img;
        bool ganadora = false;
    };
    std::array<std::array<CoinImage, kColumnas + 1>, kFilas + 1> coins{};  // [row][column] from 1
    std::shared_ptr<Image> hover[3];                                       // [1] player 1's, [2] player 2's
    std::shared_ptr<Image> frontFrame;
    GroupPtr coinLayer, frontCells;
    TimerHandle celebrationTimer, turnTimer;
    int musicChannel = 0;  // the board's tune while it plays, else 0
    int musicPlays = 0;
    audio::SoundPtr sSwipe, sBounce, sBounce2, sWrong, sWin, sCampanas;

    static double colX(int c) { return G().ANCHO / 2 + kPitch * (c - 4); }
    static double rowY(int r) { return kPitch * r + 45; }

    // ---- create: the layers, bottom to top
    void create(SceneEvent&) override {
        Group* v = view.get();
        const Globals& g = G();

        auto white = display::newRect(v, g.ANCHO / 2, g.ALTO / 2, g.ANCHOt * 1.2, g.ALTOt);
        white->setFillColor(1, 1, 1);
        auto pattern = display::newRect(v, g.ANCHO / 2, g.ALTO / 2, g.ANCHOt * 1.1, g.ALTO);
        pattern->imageFill = ImageFill{"images/patron2.png", true, 256, 256};

        auto shadow = display::newRect(v, g.ANCHO / 2, g.ALTO, 750, 630);
        shadow->anchorY = 1;
        shadow->setFillColor(0, 0, 0);
        shadow->alpha = 0.3;

        auto backFrame = display::newImage(v, "juego16/marcoc.png", g.ANCHO / 2 + 17, g.ALTO);
        backFrame->anchorY = 1;
        backFrame->xScale = 0.98;
        backFrame->yScale = 1.005;

        for (int r = 1; r <= kFilas; ++r)
            for (int c = 1; c <= kColumnas; ++c) {
                auto cell = display::newImage(v, "juego16/celda.png", colX(c) - 9, rowY(r) - 9);
                cell->setFillColor(0.5, 0.5, 0.5);
                cell->xScale = cell->yScale = 1.05;
            }

        hover[1] = display::newImage(v, kCoinImage[1], g.ANCHO / 2, kHoverY);
        hover[2] = display::newImage(v, kCoinImage[2], g.ANCHO / 2, kHoverY);
        hover[2]->alpha = 0;

        auto border = display::newImage(v, "juego16/borde.png", g.ANCHO / 2, 701.5);
        border->anchorY = 0;
        border->xScale = 7;

        ButtonOptions home;
        home.defaultFile = "images/home.png";
        home.overFile = "images/homep.png";
        home.x = g.LEFT + 52;
        home.y = 52;
        home.onRelease = [this](TouchEvent&) {
            audio::play(sSwipe);
            scenes::gotoScene("juego16_intro", {"fade", 500});
        };
        widget::newButton(v, home)->name = "home";

        frontFrame = display::newImage(v, "juego16/marcoc.png", g.ANCHO / 2 + 21, g.ALTO);
        frontFrame->anchorY = 1;
        frontFrame->xScale = 0.98;

        coinLayer = display::newGroup(v);
        frontCells = display::newGroup(v);
        for (int r = 1; r <= kFilas; ++r)
            for (int c = 1; c <= kColumnas; ++c) {
                auto cell = display::newImage(frontCells.get(), "juego16/celda.png", colX(c), rowY(r));
                // A missing picture still leaves its cell tappable.
                if (cell->width() <= 0) cell->setWidth(kPitch), cell->setHeight(kPitch);
                cell->setTouch([this, c](TouchEvent& e) {
                    if (e.phase == TouchPhase::Began && input) juegaH(c);
                    return true;
                });
            }

        sSwipe = audio::loadSound("mp3/swipe.mp3");
        sBounce = audio::loadSound("mp3/bounce.mp3");
        sBounce2 = audio::loadSound("mp3/bounce2.mp3");
        sWrong = audio::loadSound("mp3/wrong2.mp3");
        sWin = audio::loadSound("mp3/win2.mp3");
        sCampanas = audio::loadSound("mp3/campanas4.mp3");
    }

    // ---- show
    void show(SceneEvent& e) override {
        if (e.phase != ScenePhase::Did) return;
        frontFrame->toFront();
        if (G().MusicOn) {
            const int play = ++musicPlays;
            musicChannel =
                audio::play(audio::loadStream("music/musica2.mp3"), 0, 0, life(), [this, play](int, bool) {
                    if (play == musicPlays) musicChannel = 0;
                });
        }
        NewGame();
    }

    void NewGame() {
        if (coinLayer) coinLayer->removeSelf();
        coinLayer = display::newGroup(nullptr);
        // The coin layer lies just below the front cells, so coins fall between the cells.
        auto& kids = view->children();
        size_t at = kids.size();
        for (size_t i = 0; i < kids.size(); ++i)
            if (kids[i] == frontCells) at = i;
        view->insert(at, coinLayer);
        for (auto& row : coins) row.fill(CoinImage{});
        game.NewGame();
        input = true;
        logf("connect4: new game, %d player%s, level %d", G().players, G().players == 2 ? "s" : "",
             G().nivel);
    }

    // ---- tweens of this scene: owned by the target object and by the scene
    TweenOpts opts(double time, ease::Fn easing, double delay = 0) {
        TweenOpts o;
        o.time = time;
        o.easing = easing;
        o.delay = delay;
        o.owner = &life();
        return o;
    }

    // The hover coin of the player who has just dropped leaves to (column, 80) fading out,
    // then waits out of sight at (restX, 30).
    void hoverLeaves(int player, int column, double fadeMs, double restX) {
        auto h = hover[player];
        auto o = opts(fadeMs, ease::outQuad);
        o.onComplete = [h, restX] {
            h->x = restX;
            h->y = kHoverY;
        };
        tween::to(h, {{Prop::X, colX(column)}, {Prop::Y, kDropStartY}, {Prop::Alpha, 0}}, o);
    }

    // A hover coin slides in to (ANCHO / 2, 30) while fading in.
    void hoverComes(int player, std::function<void()> then = {}) {
        auto o = opts(200, ease::linear);
        o.onComplete = std::move(then);
        tween::to(hover[player], {{Prop::X, G().ANCHO / 2}, {Prop::Y, kHoverY}, {Prop::Alpha, 1}}, o);
    }

    // Puts a coin image at its cell and lets it fall there from y 80; `landed` runs once it is down.
    void dropCoin(const Move& m, int player, double delay, std::function<void()> landed) {
        auto coin = display::newImage(coinLayer.get(), kCoinImage[player], colX(m.column), rowY(m.row));
        coin->name = "coin";
        coins[m.row][m.column] = {coin, false};
        auto o = opts(kFallMs, ease::outBounce, delay);
        o.onComplete = std::move(landed);
        tween::from(coin, {{Prop::Y, kDropStartY}}, o);
    }

    // ---- a human drop
    void juegaH(int column) {
        input = false;
        const int player = game.currentPlayer();
        const Move m = game.juegaH(column);
        if (!m.placed) {
            audio::play(sWrong);
            input = true;
            return;
        }
        logf("connect4: player %d drops in column %d", player, column);
        audio::play(sSwipe);
        audio::play(sBounce);
        hoverLeaves(player, column, 150, 0);
        dropCoin(m, player, 50, [this, player] {
            if (!game.isOver()) {
                audio::play(sCampanas);
                if (G().players == 1) {
                    hoverComes(2, [this] { juegaAI(); });
                } else {
                    hoverComes(3 - player);
                    game.switchPlayer();
                    turnTimer = timer::after(life(), kTwoPlayerPauseMs, [this] { input = true; });
                }
            } else {
                endOfGame();
            }
        });
    }

    // ---- the computer's move (one-player games)
    void juegaAI() {
        const Move m = game.juegaAI(G().nivel);
        if (!m.placed) {
            // Only a full board gets here, and the drop before it would have ended the game.
            logLine("connect4: the computer found no column");
            endOfGame();
            return;
        }
        logf("connect4: computer drops in column %d", m.column);
        audio::play(sBounce2);
        hoverLeaves(2, m.column, 150, G().RIGHT);
        dropCoin(m, 2, 0, [this] {
            if (!game.isOver()) {
                input = true;
                audio::play(sCampanas);
                hoverComes(1);
            } else {
                endOfGame();
            }
        });
    }

    // A four wins for its owner, also when it came with the 42nd coin (in two-player
    // games too); only a full board without a four is a draw.
    void endOfGame() {
        if (game.outcome() == Outcome::win)
            victoria();
        else
            tablasfin();
    }

    // ---- the end of a game
    void victoria() {
        audio::stopAll();
        musicChannel = 0;
        ++musicPlays;
        audio::play(sWin);
        input = false;
        const FourLine line = game.winningLine();
        logf("connect4: player %d wins", game.winner());
        for (auto& row : coins)
            for (auto& c : row) c.ganadora = false;
        for (int k = 1; k <= 4; ++k) {
            const Cell cell = line.cells[k - 1];
            CoinImage& ci = coins[cell.row][cell.column];
            if (!ci.img) continue;
            ci.ganadora = true;
            tween::to(ci.img, {{Prop::Rotation, 2880}}, opts(2000, ease::outQuad, 50 * k));

            auto flash = display::newImage(coinLayer.get(), "juego16/blur.png", ci.img->x, ci.img->y);
            flash->xScale = flash->yScale = 2;
            tween::from(flash, {{Prop::XScale, 0.1}, {Prop::YScale, 0.1}},
                        opts(1100 + 100 * k, ease::outExpo, 50 * k));
            tween::to(flash, {{Prop::Alpha, 0}}, opts(800 + 100 * k, ease::linear, 150 * k));

            auto glow = display::newImage(view.get(), "juego16/auraz.png", ci.img->x, ci.img->y);
            tween::from(glow, {{Prop::XScale, 0.7}, {Prop::YScale, 0.7}},
                        opts(8000 + 300 * k, ease::outElastic));
        }
        dispersaFichas();
        endTimers();
    }

    void tablasfin() {
        audio::play(sWin);  // the music plays on
        input = false;
        logLine("connect4: draw");
        for (auto& row : coins)
            for (auto& c : row) c.ganadora = false;
        dispersaFichas();
        endTimers();
    }

    // Every coin not in the winning four flies off: up, sideways, then down past the bottom.
    void dispersaFichas() {
        for (auto& row : coins)
            for (auto& c : row) {
                if (!c.img || c.ganadora) continue;
                const double rise = rng::between(100, 300);
                const double drift = rng::between(-200, 200);
                tween::to(c.img, {{Prop::Y, c.img->y - rise}}, opts(400, ease::outQuad));
                tween::to(c.img, {{Prop::X, c.img->x + drift}}, opts(1400, ease::linear));
                tween::to(c.img, {{Prop::Y, 900}}, opts(1200, ease::inQuad, 400));
            }
    }

    void endTimers() {
        celebrationTimer = timer::after(life(), kCelebrationMs, [] {
            scenes::showOverlay("celebration", true, {"fade", 300});
        });
        turnTimer = timer::after(life(), kExitMs, [] { scenes::gotoScene("juego16_intro", {"fade", 500}); });
    }

    // ---- hide
    void hide(SceneEvent& e) override {
        if (e.phase != ScenePhase::Will) return;
        tween::cancelAll();
        timer::cancel(celebrationTimer);
        timer::cancel(turnTimer);
        input = false;
        // The board's tune ends with the board, so it never overlaps the set-up scene's.
        if (musicChannel) audio::stop(musicChannel);
        musicChannel = 0;
        ++musicPlays;
    }
};

LUMO_SCENE(Connect4, "connect4");

}  // namespace
}  // namespace lumo::juego16
