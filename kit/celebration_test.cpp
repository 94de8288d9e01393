// The celebration overlays over a plain scene: timings, modality, hiding early, the big
// overlay's variants and what its hide cancels.
#include <gtest/gtest.h>

#include <functional>

#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/tween.h"
#include "kit/celebrat.h"
#include "kit/kit.h"
#include "kit/kit_fixture.h"
#include "shell/globals.h"
#include "tests/harness/harness.h"
#include "tests/harness/playthrough.h"

namespace lumo {
namespace {

// Each test gets a new harness with kittest as the game scene underneath. The ads hook records how
// often and when an overlay finished hiding, which is how the tests observe the hide's Did phase.
class Overlays : public ::testing::Test {
  protected:
    void SetUp() override {
        h = std::make_unique<test::Harness>(test::emptyStage(kit::testing::fixtureAssets()));
        G().reset();
        kit::setAdsHook([this] {
            ++ads;
            adsAt = runtime::now();
        });
        scenes::gotoScene("kittest");
        h->frame();
    }
    // The hook captures this fixture, so it is removed before the harness goes down and cannot
    // outlive the counters it writes.
    void TearDown() override {
        kit::setAdsHook(nullptr);
        h.reset();
    }
    // Advances frame by frame until pred holds; returns the clock then (or -1).
    double until(const std::function<bool()>& pred, double maxMs = 10000) {
        // The predicate is tested before a frame is stepped, so a condition that already holds
        // returns the present clock without advancing it.
        for (double t0 = h->now(); h->now() - t0 <= maxMs; h->frame())
            if (pred()) return h->now();
        return -1;
    }
    // Gives null when no overlay is up or it has no view, so predicates test the pointer before
    // reading alpha.
    Group* overlayView() {
        Scene* s = scenes::get(scenes::overlay());
        return s && s->view ? s->view.get() : nullptr;
    }
    size_t count(const std::string& nameTag) {
        return h->findAll([&](const DisplayObject& o) { return o.name == nameTag; }).size();
    }
    std::unique_ptr<test::Harness> h;
    int ads = 0;
    double adsAt = -1;
};

TEST_F(Overlays, Celebrat2WithATenMsFade) {
    scenes::showOverlay("celebrat2", true, {"fade", 10});
    double asked = h->now();
    double voiceAt = until([&] { return h->logged("celebrat2: voice audio_en/"); });
    ASSERT_GT(voiceAt, 0);
    // The voice belongs to the Did phase, so it cannot come before the 10 ms fade-in is over; two
    // frames of slack cover the stepping.
    EXPECT_GE(voiceAt - asked, 10);
    EXPECT_LE(voiceAt - asked, 10 + 2 * test::Harness::kFrame);
    // The jump starts with the voice.
    auto* ov = static_cast<kit::CelebrationOverlay*>(scenes::get("celebrat2"));
    ASSERT_NE(ov, nullptr);
    for (auto& c : ov->characters().handles()) EXPECT_EQ(c.state->currentName(0), "salto_hablar");
    // Searching from the voice onwards matters: alpha is also below 1 during the fade-in, which
    // would match too early.
    double fadeAt = until([&] { return overlayView() && overlayView()->alpha < 1; });
    EXPECT_NEAR(fadeAt - voiceAt, 2100, test::Harness::kFrame + 1);
    double goneAt = until([&] { return scenes::overlay().empty(); });
    EXPECT_EQ(ads, 1);
    // The default 2100 ms delay plus the 200 ms fade gives 2300 ms from the voice to the hook.
    EXPECT_NEAR(adsAt - voiceAt, 2300, 2 * test::Harness::kFrame + 1);
    EXPECT_EQ(adsAt, goneAt);
    EXPECT_EQ(scenes::get("celebrat2"), nullptr);  // removed with its state
}

TEST_F(Overlays, EveryOverlayShowsItsCharactersAndKeepsTapsFromTheGame) {
    // tumboY follows from a stage height of 720: 720 - 170 = 550, 720 - 110 = 610 and 720 - 270 =
    // 450.
    struct Case {
        const char* name;
        double hideAfter;
        bool background;
        const char* skin;
        double tumboY;
    } cases[] = {{"celebrat", 2100, true, "normal", 550},
                 {"celebrat2", 2100, false, "normal", 610},
                 {"celebratbuceo", 5000, false, "buzo", 450},
                 {"celebration", 5000, true, "normal", 550}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ads = 0;
        scenes::showOverlay(c.name, true, {"fade", 300});
        // 400 ms covers the 300 ms fade-in, so the overlay is in its Did phase when it is
        // inspected.
        h->advance(400);
        ASSERT_EQ(scenes::overlay(), c.name);
        EXPECT_EQ(count("patron"), c.background ? 1u : 0u);
        auto tumbo = h->findAll([](const DisplayObject& o) { return o.name == "tumbo"; });
        ASSERT_EQ(tumbo.size(), 1u);
        EXPECT_TRUE(tumbo[0]->isVisible);
        EXPECT_EQ(tumbo[0]->y, c.tumboY);
        // The cast holds because all four overlays derive from CelebrationOverlay. The pointer is
        // good only while the overlay is up, since hiding removes the scene.
        auto* ov = static_cast<kit::CelebrationOverlay*>(scenes::get(c.name));
        ASSERT_EQ(ov->characters().size(), 3u);
        EXPECT_EQ(ov->characters().handles()[2].skeleton->runtime().scaleX(), -1);  // pirla mirrored
        EXPECT_EQ(ov->characters().handles()[1].skeleton->runtime().skinName(), c.skin);
        // The tap counter runs on across the cases, so it is compared with its value at this point
        // rather than with zero.
        int taps = kit::testing::kittestTaps();
        h->tap(480, 360);
        EXPECT_EQ(kit::testing::kittestTaps(), taps);
        h->advance(c.hideAfter);
        // For celebration the overlay is gone at about 300 + 5000 + 300 = 5600 ms, and the clock
        // here stands at 400 + 5000 + 400 = 5800.
        h->advance(400);
        EXPECT_EQ(scenes::overlay(), "");
        EXPECT_EQ(ads, 1);
        h->tap(480, 360);
        EXPECT_EQ(kit::testing::kittestTaps(), taps + 1);
    }
}

TEST_F(Overlays, SmallOverlaysCancelTheSharedGameTimersWhenTheyHide) {
    Scene* game = scenes::get("kittest");
    for (const char* name : {"celebrat", "celebrat2"}) {
        SCOPED_TRACE(name);
        int fired = 0, firedT = 0;
        // Both timers belong to the game scene and are due at 4000 ms, well after the hide at
        // about 100 + 2100 = 2200 ms. One that still fires was therefore left alone by the
        // overlay.
        kit::memTimer() = timer::after(game->life(), 4000, [&] { ++fired; });
        kit::memTimerT() = timer::after(game->life(), 4000, [&] { ++firedT; });
        scenes::showOverlay(name, true, {"fade", 100});
        h->advance(5000);
        EXPECT_EQ(fired, std::string(name) == "celebrat" ? 1 : 0);
        EXPECT_EQ(firedT, 0);
        // The callbacks refer to counters local to this round, so no timer may remain pending when
        // the round ends.
        timer::cancel(kit::memTimer());
    }
}

TEST_F(Overlays, CelebratQueuesIdleBehindTheJump) {
    scenes::showOverlay("celebrat", true, {"fade", 100});
    until([&] { return h->logged("celebrat: voice"); });
    auto* ov = static_cast<kit::CelebrationOverlay*>(scenes::get("celebrat"));
    const auto& c = ov->characters().handles()[0];
    EXPECT_EQ(c.state->currentName(0), "salto");
    EXPECT_FALSE(c.state->isLooping(0));
    // The jump (0.8 s of its own time at speed 0.7) has ended before 1.2 s; idle follows at once.
    h->advance(1200);
    EXPECT_EQ(c.state->currentName(0), "reposo");
    EXPECT_TRUE(c.state->isLooping(0));
}

TEST_F(Overlays, LeavingTheGameHidesTheOverlayOnceAndStopsItsEffects) {
    // Variant 1 drops a piece every 15 ms. About 900 ms after the fade-in that is up to 60 pieces,
    // and as a piece lives 3500 ms none has been removed yet.
    G().ncb = 1;
    scenes::showOverlay("celebration", true, {"fade", 100});
    h->advance(1000);
    size_t pieces = h->findAll([](const DisplayObject& o) {
                         return o.kind == DisplayObject::Kind::Circle || o.kind == DisplayObject::Kind::Rect;
                     }).size();
    EXPECT_GT(pieces, 30u);
    // The overlay is closed here by the scene change, long before its own 5 s timer is due.
    scenes::gotoScene("kittest2");
    h->frame();
    EXPECT_EQ(scenes::overlay(), "");
    EXPECT_EQ(ads, 1);
    // Runs past the moment the hide timer would have fired; a leftover timer would show in the
    // hook count or in timer::count().
    h->advance(6000);
    EXPECT_EQ(ads, 1);
    EXPECT_EQ(timer::count(), 0u);
}

TEST_F(Overlays, NcbCyclesAndSelectsTheEffects) {
    G().ncb = 2;
    // celebrate() reads ncb before advancing it, so the rounds show variants 2, 3 and 1 while ncb
    // afterwards reads 3, 1 and 2.
    const int want[] = {3, 1, 2};
    for (int round = 0; round < 3; ++round) {
        int v = G().ncb;
        scenes::showOverlay("celebration", true, {"fade", 100});
        h->advance(1000);
        EXPECT_EQ(G().ncb, want[round]);
        size_t balloons = count("globo");
        size_t confetti = 0;
        // The tiled background is a Rect as well, so it is left out by name to keep it from
        // counting as confetti.
        for (auto& o : overlayView()->children())
            if ((o->kind == DisplayObject::Kind::Circle || o->kind == DisplayObject::Kind::Rect) &&
                o->name != "patron")
                ++confetti;
        // Sparkles carry no name of their own here, so they are recognised by the start of their
        // image path.
        size_t sparkles = h->findAll([](const DisplayObject& o) {
                               return o.kind == DisplayObject::Kind::Image &&
                                      static_cast<const Image&>(o).path.rfind("brillo", 0) == 0;
                           }).size();
        EXPECT_EQ(balloons, v == 2 ? 10u : 0u) << v;
        EXPECT_EQ(confetti > 0, v != 3) << v;
        EXPECT_EQ(sparkles > 0, v == 2) << v;
        h->advance(5000);
        ASSERT_EQ(scenes::overlay(), "");
    }
}

TEST_F(Overlays, BalloonsPopOnTouchAndTheHideCancelsEveryTween) {
    G().ncb = 2;
    // A tween on the game's own object, outside the overlay, shows that the cancelling reaches the
    // whole app. Its 20 s length keeps it running when the overlay hides.
    auto below = display::newRect(scenes::get("kittest")->view.get(), 100, 100, 10, 10);
    bool gameTweenDone = false;
    tween::to(below, {{Prop::X, 900}}, {.time = 20000, .onComplete = [&] { gameTweenDone = true; }});
    scenes::showOverlay("celebration", true, {"fade", 100});
    h->advance(600);
    auto balloons = h->findAll([](const DisplayObject& o) { return o.name == "globo"; });
    ASSERT_EQ(balloons.size(), 10u);
    // Balloon i starts 100 + 20 i below the top and rises; its scale grows from 1 to 1.3.
    auto b = balloons.back();
    // The strict bounds need a tween that has begun: balloon 10 waits 25 * 10 = 250 ms, and the
    // Did phase is about 500 ms old.
    EXPECT_GT(b->y, -300);
    EXPECT_LT(b->y, 300);
    EXPECT_GT(b->xScale, 1);
    EXPECT_LT(b->xScale, 1.3);
    Rect r = b->contentBounds();
    double cx = (r.xMin + r.xMax) / 2, cy = (r.yMin + r.yMax) / 2;
    h->down(cx, cy);
    // A balloon pops on the Ended phase, so pressing alone must leave it visible.
    EXPECT_TRUE(b->isVisible);
    h->up(cx, cy);
    EXPECT_FALSE(b->isVisible);
    EXPECT_EQ(kit::testing::kittestTaps(), 0);
    // Hide: every tween stops where it is, the game's too, and no completion runs.
    h->advance(4500);
    // 600 + 4500 ms is about the 100 ms fade-in plus the 5000 ms delay; the 300 ms fade-out still
    // keeps the overlay up.
    ASSERT_EQ(scenes::overlay(), "celebration");
    double frozenY = balloons[0]->y, belowX = below->x;
    until([&] { return overlayView() && overlayView()->alpha < 1; });
    h->advance(100);
    EXPECT_EQ(balloons[0]->y, frozenY);
    // No tween is left although the overlay is still fading, so the fade itself must not depend on
    // one.
    EXPECT_EQ(tween::count(), 0u);
    until([&] { return scenes::overlay().empty(); });
    // Long enough for the game's 20 s tween to have completed had it survived.
    h->advance(20000);
    EXPECT_FALSE(gameTweenDone);
    EXPECT_LT(below->x, 900);
    // Cancelling must leave the object where it was, not send it back to its start at 100.
    EXPECT_GT(below->x, belowX - 1);
}

}  // namespace
}  // namespace lumo
