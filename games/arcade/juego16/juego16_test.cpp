// Play-throughs of game 16 on the harness: the set-up scene, games against the computer
// won and lost, two-player games, the end sequence's timing and the ways back.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/json.h"
#include "engine/prefs.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "games/arcade/juego16/connect4_ai.h"
#include "shell/globals.h"
#include "shell/settings_record.h"
#include "tests/harness/harness.h"
#include "tests/harness/playthrough.h"

namespace lumo::juego16 {
namespace {

using test::contains;
using test::startedSounds;

double colX(int c) {
    return 480 + 101 * (c - 4);
}
double rowY(int r) {
    return 101 * r + 45;
}

class Juego16Test : public ::testing::Test {
  protected:
    void SetUp() override { h = std::make_unique<test::Harness>(test::launchOptions("", locale)); }
    void TearDown() override { h.reset(); }

    // From the start-up to the main menu, then the game-16 tile.
    void enterSetup() {
        ASSERT_TRUE(test::reachMenu(*h)) << h->scene();
        ASSERT_TRUE(test::tapGameTile(*h, 16));
        ASSERT_TRUE(h->waitForScene("juego16_intro", 1500));
        EXPECT_EQ(G().nJuego, 16);
        startedSounds();
    }
    // A tap on a control of the set-up scene by its text, then the 500-ms confirmation and
    // the 500-ms fade to the board.
    void choose(const std::string& label) {
        auto found = h->findByText(label);
        ASSERT_EQ(found.size(), 1u) << label;
        Vec2 c = test::centreOf(found[0]);
        h->clearLogs();
        h->tap(c.x, c.y);
        ASSERT_TRUE(h->waitForScene("connect4", 2000));
        boardSounds = startedSounds();
    }
    void tapColumn(int c) { h->tap(colX(c), rowY(1)); }

    // Coins in the board scene's coin layer, by picture.
    std::vector<ObjPtr> coins(const char* which = nullptr) const {
        return h->findAll([&](const DisplayObject& o) {
            if (o.kind != DisplayObject::Kind::Image || o.name != "coin") return false;
            return !which || static_cast<const Image&>(o).path == which;
        });
    }
    // The hover coin of a player: its picture outside the coin layer.
    ObjPtr hoverCoin(const char* which) const {
        auto all = h->findAll([&](const DisplayObject& o) {
            return o.kind == DisplayObject::Kind::Image && o.name != "coin" && !o.removed() &&
                   static_cast<const Image&>(o).path == which;
        });
        return all.size() == 1 ? all[0] : nullptr;
    }
    // The board as the coins at rest show it.
    Tablero boardOnScreen() const {
        Tablero t;
        for (auto& c : coins()) {
            int col = int(std::lround((c->x - 480) / 101)) + 4;
            int row = int(std::lround((c->y - 45) / 101));
            t.set(row, col, static_cast<const Image&>(*c).path == "juego16/coin1.png" ? -1 : +1);
        }
        return t;
    }
    bool over() const { return h->logged("wins") || h->logged("connect4: draw"); }

    std::string locale = "en_US";
    std::unique_ptr<test::Harness> h;
    std::vector<std::string> boardSounds;  // sounds started on the way into the board
};

// The computer player's own choice at HARD, made for the child on the board with the
// colours swapped.
int hardColumnForChild(const Tablero& t, int coinsDown) {
    Tablero swapped;
    for (int r = 1; r <= kFilas; ++r)
        for (int c = 1; c <= kColumnas; ++c) swapped.set(r, c, -t.at(r, c));
    return chooseColumn(swapped, 3, coinsDown);
}

// ---- the set-up scene

TEST_F(Juego16Test, SetupHighlightsTheLevelAndSavesAChosenDifficulty) {
    enterSetup();
    for (const char* t : {"1 PLAYER", "2 PLAYERS", "EASY", "MEDIUM", "HARD"})
        EXPECT_EQ(h->findByText(t).size(), 1u) << t;
    // A visit starts at EASY, tinted orange; the others are white.
    auto easy = h->findByText("EASY")[0];
    EXPECT_DOUBLE_EQ(easy->fill.g, 0.6);
    EXPECT_EQ(easy->fill.b, 0);
    EXPECT_EQ(h->findByText("HARD")[0]->fill.b, 1);

    choose("HARD");
    EXPECT_EQ(G().nivel, 3);
    EXPECT_EQ(G().players, 1);
    EXPECT_TRUE(h->logged("saving Preferencias App"));
    auto stored = prefs::getText("app", "myString");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(decodeSettings(stored, 2).record.nivel, 3);

    // Back on the set-up scene HARD is highlighted, and one player means HARD again.
    auto home = h->findAll([](const DisplayObject& o) { return o.name == "home" && !o.removed(); });
    ASSERT_EQ(home.size(), 1u);
    h->tap(home[0]->x, home[0]->y);
    ASSERT_TRUE(h->waitForScene("juego16_intro", 1000));
    auto hard = h->findByText("HARD")[0];
    EXPECT_DOUBLE_EQ(hard->fill.g, 0.8);
    EXPECT_EQ(hard->fill.b, 0);
    EXPECT_EQ(h->findByText("EASY")[0]->fill.b, 1);
    choose("1 PLAYER");
    EXPECT_EQ(G().nivel, 3);
    EXPECT_EQ(G().players, 1);
}

TEST_F(Juego16Test, SetupTakesOnlyTheFirstChoice) {
    enterSetup();
    h->clearLogs();
    auto two = h->findByText("2 PLAYERS")[0];
    h->tap(two->x, two->y);
    auto hard = h->findByText("HARD")[0];
    h->tap(hard->x, hard->y);  // during the confirmation: ignored
    EXPECT_TRUE(h->waitForScene("connect4", 2000));
    EXPECT_EQ(G().players, 2);
    EXPECT_EQ(G().nivel, 1);
    EXPECT_FALSE(h->logged("saving Preferencias App"));
}

class Juego16Russian : public Juego16Test {
  protected:
    Juego16Russian() { locale = "ru_RU"; }
};

TEST_F(Juego16Russian, SetupLabels) {
    enterSetup();
    for (const char* t : {"1 ИГРОК", "2 ИГРОКА", "ЛЕГКО", "НОРМАЛЬНО", "СЛОЖНО"})
        EXPECT_EQ(h->findByText(t).size(), 1u) << t;
}

TEST_F(Juego16Test, SetupHomeHidesItselfAndLeavesForTheMenu) {
    enterSetup();
    auto home = h->findAll([](const DisplayObject& o) { return o.name == "home" && !o.removed(); });
    ASSERT_EQ(home.size(), 1u);
    h->tap(home[0]->x, home[0]->y);
    EXPECT_FALSE(home[0]->isVisible);
    EXPECT_TRUE(contains(startedSounds(), "mp3/button.mp3"));
    EXPECT_TRUE(h->waitForScene("intro", 400));
}

// ---- against the computer

// The child plays as the computer would at HARD, against EASY.
TEST_F(Juego16Test, OnePlayerGameWonByTheChild) {
    enterSetup();
    choose("EASY");
    for (int turn = 0; turn < 21 && !over(); ++turn) {
        tapColumn(hardColumnForChild(boardOnScreen(), 2 * turn));
        h->advance(2100);  // the child's fall, the computer's hover and fall
    }
    std::string moves;
    for (auto& l : h->logs())
        if (l.find("connect4:") == 0) moves += l + "\n";
    ASSERT_TRUE(h->logged("connect4: player 1 wins")) << moves;
    h->advance(2000);
    // The child's four spins; every other coin has fallen off the board.
    int spun = 0;
    for (auto& c : coins()) {
        if (c->rotation == 2880) {
            ++spun;
            EXPECT_EQ(static_cast<const Image&>(*c).path, "juego16/coin1.png");
        } else {
            EXPECT_GT(c->y, 720);
        }
    }
    EXPECT_EQ(spun, 4);
}

// The child always drops in the lowest open column; at HARD the computer blocks and wins.
TEST_F(Juego16Test, OnePlayerGameLostToTheComputer) {
    enterSetup();
    choose("HARD");
    for (int turn = 0; turn < 21 && !over(); ++turn) {
        tapColumn(JugadasPosibles(boardOnScreen())[0]);
        h->advance(2100);
    }
    ASSERT_TRUE(h->logged("connect4: player 2 wins"));
    h->advance(2000);
    int spun = 0;
    for (auto& c : coins())
        if (c->rotation == 2880) {
            ++spun;
            EXPECT_EQ(static_cast<const Image&>(*c).path, "juego16/coin2.png");
        }
    EXPECT_EQ(spun, 4);
}

TEST_F(Juego16Test, TouchesDuringTheComputersTurnAreIgnored) {
    enterSetup();
    choose("EASY");
    tapColumn(4);
    EXPECT_TRUE(contains(startedSounds(), "mp3/swipe.mp3"));
    tapColumn(5);  // the child's coin is still falling
    h->advance(1000);
    tapColumn(6);  // the computer's turn
    h->advance(1100);
    EXPECT_EQ(coins("juego16/coin1.png").size(), 1u);
    EXPECT_EQ(coins("juego16/coin2.png").size(), 1u);
    tapColumn(6);  // the child's turn again
    h->advance(100);
    EXPECT_EQ(coins("juego16/coin1.png").size(), 2u);
}

// ---- two players

TEST_F(Juego16Test, TwoPlayerTurnsFullColumnAndWin) {
    enterSetup();
    choose("2 PLAYERS");
    // Column 1 filled alternately: no four, the column is then full.
    for (int i = 0; i < 6; ++i) {
        tapColumn(1);
        tapColumn(2);  // during the fall: ignored
        h->advance(870);
        tapColumn(3);  // during the 300-ms pause: ignored
        h->advance(300);
    }
    EXPECT_EQ(coins("juego16/coin1.png").size(), 3u);
    EXPECT_EQ(coins("juego16/coin2.png").size(), 3u);
    // Player 1's hover coin waits over the board; player 2's has gone.
    EXPECT_EQ(hoverCoin("juego16/coin1.png")->alpha, 1);
    EXPECT_EQ(hoverCoin("juego16/coin2.png")->alpha, 0);
    startedSounds();
    tapColumn(1);  // full: refused, still player 1
    EXPECT_TRUE(contains(startedSounds(), "mp3/wrong2.mp3"));
    // Player 1 builds a row along the bottom while player 2 stacks column 7.
    for (int c : {2, 7, 3, 7, 4}) {
        tapColumn(c);
        h->advance(1200);
    }
    EXPECT_TRUE(h->logged("connect4: player 1 wins"));
    EXPECT_EQ(coins("juego16/coin1.png").size(), 6u);
}

// A four completed with the 42nd coin is a win for its player, not a draw.
TEST_F(Juego16Test, TwoPlayerFourWithTheLastCoinWins) {
    enterSetup();
    choose("2 PLAYERS");
    const int seq[42] = {1, 4, 1, 7, 2, 4, 1, 6, 5, 2, 2, 2, 2, 3, 5, 4, 6, 3, 4, 4, 2,
                         5, 3, 5, 4, 1, 1, 3, 1, 3, 7, 6, 6, 5, 7, 7, 5, 7, 6, 6, 7, 3};
    for (int c : seq) {
        ASSERT_FALSE(over());
        tapColumn(c);
        h->advance(1200);
    }
    EXPECT_TRUE(h->logged("connect4: player 2 wins"));
    EXPECT_FALSE(h->logged("connect4: draw"));
}

TEST_F(Juego16Test, TwoPlayerFullBoardWithoutAFourIsADraw) {
    enterSetup();
    choose("2 PLAYERS");
    const int seq[42] = {3, 2, 6, 1, 4, 5, 3, 7, 1, 1, 1, 1, 3, 1, 7, 3, 5, 4, 4, 7, 3,
                         3, 4, 4, 5, 6, 4, 2, 5, 7, 7, 6, 7, 5, 5, 2, 6, 6, 2, 6, 2, 2};
    for (int c : seq) {
        tapColumn(c);
        h->advance(1200);
    }
    EXPECT_TRUE(h->logged("connect4: draw"));
    h->advance(2000);
    for (auto& c : coins()) {
        EXPECT_EQ(c->rotation, 0);
        EXPECT_GT(c->y, 720);
    }
}

// ---- the end sequence and the ways back

TEST_F(Juego16Test, CelebrationAtThreeSecondsAndBackToSetupAtEight) {
    enterSetup();
    choose("2 PLAYERS");
    for (int c : {1, 2, 1, 2, 1, 2}) {
        tapColumn(c);
        h->advance(1200);
    }
    tapColumn(1);  // player 1's vertical four; the coin lands 850 ms later
    h->advance(800);
    EXPECT_FALSE(over());
    h->advance(100);
    ASSERT_TRUE(h->logged("connect4: player 1 wins"));
    h->advance(2900);  // 3000 ms after the end, give or take a frame
    EXPECT_EQ(h->overlay(), "");
    h->advance(100);
    EXPECT_EQ(h->overlay(), "celebration");
    h->advance(4800);
    EXPECT_EQ(h->scene(), "connect4");
    EXPECT_TRUE(h->waitForScene("juego16_intro", 800));
    // The set-up scene takes a new choice, and the next game starts empty with player 1.
    choose("1 PLAYER");
    EXPECT_TRUE(coins().empty());
    tapColumn(4);
    EXPECT_EQ(coins("juego16/coin1.png").size(), 1u);
}

// The home button during the computer's fall: nothing of that game runs afterwards, the
// board's tune stops (only the set-up scene's plays on), and the next visit starts afresh.
TEST_F(Juego16Test, HomeDuringTheComputersMoveReturnsToSetup) {
    enterSetup();
    choose("EASY");
    ASSERT_TRUE(contains(boardSounds, "music/musica2.mp3"));
    tapColumn(4);
    h->advance(1100);  // the computer's coin is falling
    auto home = h->findAll([](const DisplayObject& o) { return o.name == "home" && !o.removed(); });
    ASSERT_EQ(home.size(), 1u);
    h->clearLogs();
    startedSounds();
    h->tap(home[0]->x, home[0]->y);
    EXPECT_TRUE(contains(startedSounds(), "mp3/swipe.mp3"));
    EXPECT_TRUE(h->waitForScene("juego16_intro", 1000));
    h->advance(3000);
    EXPECT_FALSE(h->logged("connect4:"));
    EXPECT_EQ(h->overlay(), "");
    EXPECT_EQ(audio::activeCount(), 1);  // music/musica13.mp3
    choose("EASY");
    EXPECT_TRUE(coins().empty());
    ASSERT_TRUE(hoverCoin("juego16/coin1.png"));
    EXPECT_EQ(hoverCoin("juego16/coin1.png")->alpha, 1);
}

}  // namespace
}  // namespace lumo::juego16
