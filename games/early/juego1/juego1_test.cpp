// Play-throughs of game 1 on the harness: from its menu tile through the cut-scene into
// the dig, dragging finds onto their outlines, the celebrations, and home.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/emitter.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "games/early/juego1/juego1_logic.h"
#include "kit/skelo.h"
#include "shell/globals.h"
#include "tests/harness/harness.h"
#include "tests/harness/playthrough.h"

namespace lumo {
namespace {

using juego1::Punto;
using test::contains;
using test::named;
using test::SceneLog;
using test::startedSounds;

// Whether the mud emitter is spraying.
bool activo(const ObjPtr& o) {
    auto* e = dynamic_cast<ParticleEmitter*>(o.get());
    return e && e->isEmitting() && !e->isPaused();
}

// Menu -> tile of game 1 -> the cut-scene, shown.
void toIntro(test::Harness& h) {
    ASSERT_TRUE(test::reachMenu(h)) << h.scene();
    ASSERT_TRUE(test::tapGameTile(h, 1));
    ASSERT_TRUE(h.waitForScene("juego1_intro", 1500)) << h.scene();
    EXPECT_EQ(G().nJuego, 1);
    EXPECT_EQ(G().nivel, 1);
}

// ... -> skip -> the game, shown.
void toGame(test::Harness& h) {
    toIntro(h);
    h.tap(G().RIGHT - 52, 52);
    ASSERT_TRUE(h.waitForScene("juego1", 600)) << h.scene();
}

TEST(Juego1Intro, TalksToTheVoiceOverWhileDragonfliesDriftThenGoesToTheGame) {
    test::Harness h;
    SceneLog seen;
    toIntro(h);
    const double t0 = h.now();
    auto sounds = startedSounds();
    EXPECT_TRUE(h.logged("intro"));
    EXPECT_TRUE(contains(sounds, "audio_en/juego1/intro.mp3"));
    EXPECT_TRUE(contains(sounds, "music/musica5.mp3"));

    for (const char* who : {"dad", "tumbo", "zelia", "pirla", "arqueologo"})
        EXPECT_TRUE(named(h, who)) << who;

    auto fly = named(h, "libelula1");
    ASSERT_TRUE(fly);
    const double x0 = fly->x;
    h.advance(3000);
    EXPECT_LT(fly->x, x0 - 100);  // drifting left across the site
    EXPECT_EQ(named(h, "libelula2")->xScale, -1);

    h.advance(15500 - (h.now() - t0) - 100);
    EXPECT_EQ(h.scene(), "juego1_intro");
    ASSERT_TRUE(h.waitForScene("juego1", 600));
    EXPECT_EQ(seen.count("juego1"), 1);
}

TEST(Juego1Intro, SkipLeavesAtOnceAndNothingOfTheScriptFollows) {
    test::Harness h(test::launchOptions("", "ru_RU"));
    SceneLog seen;
    ASSERT_TRUE(h.waitForScene("intro", 11000));
    G().MusicOn = false;
    toIntro(h);
    int voice = 0;
    for (const auto& s : audio::takeStarted()) {
        EXPECT_NE(s.file, "music/musica5.mp3");  // the voice-over plays alone
        if (s.file == "audio_ru/juego1/intro.mp3") voice = s.channel;
    }
    ASSERT_GT(voice, 0);
    h.advance(1000);
    EXPECT_TRUE(audio::isPlaying(voice));
    h.tap(G().RIGHT - 52, 52);
    EXPECT_FALSE(audio::isPlaying(voice));
    EXPECT_TRUE(contains(startedSounds(), "mp3/button.mp3"));
    EXPECT_FALSE(named(h, "buttonNEXT")->isVisible);
    ASSERT_TRUE(h.waitForScene("juego1", 400));
    h.advance(16000);
    EXPECT_EQ(seen.count("juego1"), 1);
    EXPECT_EQ(h.scene(), "juego1");
}

TEST(Juego1Intro, HomeGoesBackToTheMenu) {
    test::Harness h;
    toIntro(h);
    h.advance(500);
    h.tap(G().LEFT + 52, 52);
    ASSERT_TRUE(h.waitForScene("intro", 400));
    h.advance(16000);
    EXPECT_EQ(h.scene(), "intro");
    EXPECT_EQ(scenes::get("juego1_intro"), nullptr);
}

// ---- the game

// Find j of the current turn (null before it comes in).
ObjPtr findOf(test::Harness& h, int j) {
    return named(h, "hallazgo" + std::to_string(j));
}

int objectOf(const ObjPtr& group, const std::string& prefix) {
    for (const auto& c : static_cast<Group*>(group.get())->children()) {
        auto* img = dynamic_cast<Image*>(c.get());
        if (img && img->path.rfind(prefix, 0) == 0) return std::stoi(img->path.substr(prefix.size()));
    }
    return 0;
}

// The spot showing the outline of the find's object, and the spots of other objects.
ObjPtr ownSpot(test::Harness& h, const ObjPtr& f) {
    const int obj = objectOf(f, "objetos/arq_");
    for (int k = 1; k <= 4; ++k) {
        auto s = named(h, "spot" + std::to_string(k));
        if (s && objectOf(s, "objetos/pun_") == obj) return s;
    }
    return nullptr;
}
ObjPtr otherSpot(test::Harness& h, const ObjPtr& own) {
    for (int k = 1; k <= 4; ++k) {
        auto s = named(h, "spot" + std::to_string(k));
        if (s && s != own) return s;
    }
    return nullptr;
}

// Waits until find j has come in and takes touches.
ObjPtr waitFind(test::Harness& h, int j, double ms) {
    const double end = h.now() + ms;
    while (h.now() < end) {
        auto f = findOf(h, j);
        if (f && f->hasTouch()) return f;
        h.frame();
    }
    return nullptr;
}

// Drags find j from where it waits to its own spot; returns the spot.
ObjPtr digOne(test::Harness& h, int j) {
    auto f = waitFind(h, j, 6000);
    EXPECT_TRUE(f) << "find " << j;
    if (!f) return nullptr;
    auto spot = ownSpot(h, f);
    EXPECT_TRUE(spot);
    h.down(juego1::kP0.x, juego1::kP0.y);
    h.move(spot->x + 10, spot->y + 10);
    h.up(spot->x + 10, spot->y + 10);
    EXPECT_EQ(f->x, spot->x);
    EXPECT_EQ(f->y, spot->y);
    return spot;
}

TEST(Juego1, PirlasLineEndsBeforeTheFirstTurnStopsEverySound) {
    test::Harness h;
    for (const char* lang : {"audio_en/", "audio_fr/", "audio_ru/"}) {
        auto line = audio::loadSound(std::string(lang) + "juego1/pirla_1.mp3");
        ASSERT_TRUE(line->ok()) << lang;
        EXPECT_LT(juego1::kHablaPirlaMs + line->lengthMs(), juego1::kPrimerTurnoMs) << lang;
    }
}

TEST(Juego1, FindsSnapOnlyOntoTheirOwnOutlineAndTurnsEndInCelebrations) {
    test::Harness h;
    toGame(h);
    const double shown = h.now();
    // pirla talks at 300 ms; the first turn starts at 3300 ms.
    h.advance(400);
    EXPECT_TRUE(contains(startedSounds(), "audio_en/juego1/pirla_1.mp3"));
    EXPECT_FALSE(h.logged("nuevoturno"));
    h.advance(3300 - (h.now() - shown) + 20);
    EXPECT_TRUE(h.logged("nuevoturno"));

    auto f = waitFind(h, 1, 1500);
    ASSERT_TRUE(f);
    auto spot = ownSpot(h, f);
    ASSERT_TRUE(spot);
    EXPECT_NEAR(f->xScale, 1.04, 0.031);  // the pulse beats around the board's scale

    // Four different objects on four spots.
    std::vector<int> objs;
    for (int k = 1; k <= 4; ++k)
        objs.push_back(objectOf(named(h, "spot" + std::to_string(k)), "objetos/pun_"));
    std::sort(objs.begin(), objs.end());
    EXPECT_EQ(std::unique(objs.begin(), objs.end()), objs.end());

    // Touched and let go without moving: the click, the miss, the spring-back; no move, so it
    // keeps pulsing.
    startedSounds();
    h.tap(juego1::kP0.x, juego1::kP0.y);
    auto s = startedSounds();
    EXPECT_TRUE(contains(s, "mp3/pop3.mp3"));
    EXPECT_TRUE(contains(s, "mp3/wrong1.mp3"));

    // Onto another object's outline: nothing; let go away from its own: back to (575, 360).
    auto other = otherSpot(h, spot);
    h.down(juego1::kP0.x, juego1::kP0.y);
    h.move(other->x, other->y);
    EXPECT_EQ(f->x, other->x);
    EXPECT_EQ(f->y, other->y);
    h.up(other->x, other->y);
    EXPECT_TRUE(contains(startedSounds(), "mp3/wrong1.mp3"));
    h.advance(550);
    EXPECT_NEAR(f->x, 575, 1e-6);
    EXPECT_NEAR(f->y, 360, 1e-6);
    const double pulseScale = f->xScale;
    h.advance(200);
    EXPECT_EQ(f->xScale, pulseScale);  // the move stopped the pulse for good

    // At exactly 29 units: no snap; just under: snapped while the finger is down.
    h.down(juego1::kP0.x, juego1::kP0.y);
    h.move(spot->x + 29, spot->y);
    EXPECT_NEAR(f->x, spot->x + 29, 1e-9);
    h.move(spot->x + 28.9, spot->y);
    EXPECT_EQ(f->x, spot->x);
    EXPECT_EQ(f->y, spot->y);
    auto snap = startedSounds();
    EXPECT_TRUE(contains(snap, "mp3/coloca2.mp3"));
    EXPECT_TRUE(contains(snap, "mp3/coloca1.mp3"));
    // The finger goes on and lifts over the home button: the find stays, and the button,
    // which this touch never pressed, does nothing.
    h.move(G().LEFT + 52, 52);
    h.up(G().LEFT + 52, 52);
    EXPECT_EQ(f->x, spot->x);
    EXPECT_FALSE(contains(startedSounds(), "mp3/wrong1.mp3"));
    h.advance(100);
    EXPECT_EQ(h.scene(), "juego1");
    EXPECT_FALSE(scenes::transitioning());
    EXPECT_EQ(spot->alpha, 0);

    // The dig: the clean object flies to the first slot of the column by 4300 ms.
    h.advance(4350);
    EXPECT_NEAR(f->x, 100 + G().LEFT / 2, 1e-6);
    EXPECT_NEAR(f->y, 70, 1e-6);
    EXPECT_NEAR(f->xScale, 0.8, 1e-6);
    EXPECT_FALSE(findOf(h, 2));
    h.advance(700);  // the next find comes in 5000 ms after the snap

    for (int turn = 1; turn <= 3; ++turn) {
        for (int j = turn == 1 ? 2 : 1; j <= 4; ++j)
            ASSERT_TRUE(digOne(h, j)) << "turn " << turn << " find " << j;
        const double s4 = h.now();
        startedSounds();
        h.advance(4950);
        EXPECT_FALSE(contains(startedSounds(), "mp3/win1.mp3"));
        h.advance(100);
        EXPECT_TRUE(contains(startedSounds(), "mp3/win1.mp3"));
        h.advance(500);
        EXPECT_EQ(h.overlay(), turn == 3 ? "celebration" : "celebrat2") << "turn " << turn;
        h.clearLogs();
        h.advance((turn == 3 ? 12700 : 9000) - (h.now() - s4) + 20);
        EXPECT_TRUE(h.logged("nuevoturno")) << "turn " << turn;
        EXPECT_EQ(h.overlay(), "");
    }
}

TEST(Juego1, HomeDuringADigLeavesNothingRunning) {
    test::Harness h;
    toGame(h);
    h.advance(3300);
    ASSERT_TRUE(digOne(h, 1));
    h.advance(1000);  // mud flying, clean object still hidden
    auto barro = named(h, "barro1");
    ASSERT_TRUE(barro);
    EXPECT_TRUE(activo(barro));
    startedSounds();
    h.tap(G().LEFT + 52, 52);
    EXPECT_TRUE(contains(startedSounds(), "mp3/button.mp3"));
    EXPECT_FALSE(activo(barro));
    ASSERT_TRUE(h.waitForScene("intro", 700));
    EXPECT_EQ(scenes::get("juego1"), nullptr);
    startedSounds();
    h.advance(8000);
    for (const auto& s : startedSounds())
        EXPECT_TRUE(s.rfind("mp3/", 0) != 0 && s.rfind("audio_", 0) != 0) << s << " after home";
    EXPECT_TRUE(h.findByImage("particle1.png").empty());
    EXPECT_FALSE(findOf(h, 2));
    EXPECT_EQ(h.scene(), "intro");
}

TEST(Juego1, OnAWideScreenBackdropsStretchAndTheSceneKeepsToTheVisibleLeftEdge) {
    test::HarnessOptions o;
    o.width = 1560;  // a 2340 x 1080 phone at scale 1.5
    o.height = 720;
    test::Harness h(o);
    toIntro(h);
    ASSERT_EQ(G().LEFT, -300);
    auto fondo = h.findByImage("juego1/fondo1.png");
    ASSERT_EQ(fondo.size(), 1u);
    EXPECT_DOUBLE_EQ(fondo[0]->xScale, 1560.0 / 1280);
    // The cut-scene's characters keep their design places; its buttons go to the corners.
    EXPECT_EQ(named(h, "dad")->x, 180);
    EXPECT_EQ(named(h, "arqueologo")->x, 700);
    EXPECT_EQ(named(h, "buttonNEXT")->x, G().RIGHT - 52);
    EXPECT_EQ(named(h, "buttonBACK")->x, G().LEFT + 52);

    h.tap(G().RIGHT - 52, 52);
    ASSERT_TRUE(h.waitForScene("juego1", 600));
    EXPECT_DOUBLE_EQ(h.findByImage("juego1/fondo2.png")[0]->xScale, 1560.0 / 1280);
    EXPECT_EQ(named(h, "pirla")->x, 110 - 150);
    EXPECT_EQ(named(h, "home")->x, G().LEFT + 52);
    h.advance(3300);
    auto spot = digOne(h, 1);
    ASSERT_TRUE(spot);
    EXPECT_TRUE(spot->x == 362.5 || spot->x == 787.5) << spot->x;  // the board does not follow LEFT
    h.advance(4350);
    EXPECT_NEAR(findOf(h, 1)->x, 100 - 150, 1e-6);
}

}  // namespace
}  // namespace lumo
