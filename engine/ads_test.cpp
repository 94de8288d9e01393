/*
 * Drives two ad networks through init, load, show and close on a hand-stepped clock, with a fake
 * surface in place of the screen. A test sets knobs, passes init() a listener that appends phases
 * to a vector, and steps time with advance(), which runs ads::update() once per frame. The
 * collected phases are then compared in order, so both missing and extra events fail. The ads
 * module is global state shared by the tests, which is why the fixture resets it before and after
 * each one.
 */
#include "engine/ads.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/settings.h"

namespace lumo {
namespace {

// Records what would be on screen and lets the test tap the close control.
class FakeSurface : public ads::Surface {
  public:
    void open(const std::string& provider, std::function<void()> onClose) override {
        ++opens;
        onScreen = provider;
        tap = std::move(onClose);
    }
    void close() override {
        ++closes;
        // tap is kept on purpose: a test can still call the callback of an ad that has already
        // closed.
        onScreen.clear();
    }
    int opens = 0, closes = 0;
    std::string onScreen;
    std::function<void()> tap;
};

class AdsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        setLogQuiet(true);
        ads::reset();
        // The clock reads this fixture's t, so TearDown has to remove it before the fixture is
        // destroyed.
        ads::setClock([this] { return t; });
        surface = std::make_shared<FakeSurface>();
        ads::setSurface(surface);
    }
    void TearDown() override {
        ads::reset();
        ads::setSurface(nullptr);
        ads::setClock(nullptr);
        // Drops settings put in place by a test, so that they don't reach the next one.
        settings::set(Json::object());
        setLogQuiet(false);
    }
    // Runs whole frames of 1000/60 ms and leaves t on the last one; the remainder isn't carried
    // over. advance(20) is therefore exactly one frame and moves t by about 16.7 ms.
    void advance(double ms) {
        const double end = t + ms;
        while (t + 1000.0 / 60 <= end) {
            t += 1000.0 / 60;
            ads::update();
        }
    }
    // Keeps the phase alone, so a test that listens to two networks has to mark one of them
    // itself.
    ads::Listener record() {
        return [this](const ads::Event& e) { phases.push_back(e.phase); };
    }
    double t = 0;
    std::shared_ptr<FakeSurface> surface;
    std::vector<std::string> phases;
    Lifetime owner;
};

using Phases = std::vector<std::string>;

TEST_F(AdsTest, Network1PhasesForLoadedUnfilledAndFailingLoads) {
    // The third case sets fill and fail together and expects "failed": fail wins over fill.
    struct Case {
        bool fill, fail;
        Phases phases;
        bool loaded;
    } cases[] = {{true, false, {"init", "displayed", "closed"}, true},
                 {false, false, {"init"}, false},
                 {true, true, {"init", "failed"}, false}};
    for (const auto& c : cases) {
        // The network is one shared object, so each case must clear what the previous one left.
        // The clock simply runs on.
        ads::reset();
        phases.clear();
        auto& n = ads::network1();
        ads::Knobs k;
        k.initDelayMs = 50, k.loadDelayMs = 1000, k.fill = c.fill, k.fail = c.fail;
        n.setKnobs(k);
        n.init(owner, record(), "app-1");
        EXPECT_TRUE(phases.empty());  // events come on a later update, not inside the call
        advance(100);
        ASSERT_EQ(phases, Phases{"init"});
        // Requested near 100 ms with a delay of 1000, the load is due near 1100: the checks fall
        // at about 1000 and 1200.
        n.load({.adUnitId = "unit-1"});
        advance(900);
        EXPECT_FALSE(n.isLoaded());  // the load takes its delay
        advance(200);
        EXPECT_EQ(n.isLoaded(), c.loaded);
        // Called in the unloaded cases too, where it must put nothing on screen and add no phase.
        n.show();
        advance(50);
        EXPECT_EQ(ads::showing(), c.loaded);
        if (c.loaded) {
            EXPECT_EQ(surface->onScreen, "network1");
            EXPECT_FALSE(n.isLoaded());  // showing consumes it
            advance(60000);
            EXPECT_TRUE(ads::showing());  // stays until closed
            surface->tap();
            advance(20);
            EXPECT_FALSE(ads::showing());
            EXPECT_EQ(surface->onScreen, "");
        }
        EXPECT_EQ(phases, c.phases) << "fill " << c.fill << " fail " << c.fail;
    }
}

TEST_F(AdsTest, Network1RecordsTheFamilySafeRequestAndLoadsOnce) {
    auto& n = ads::network1();
    n.load({});
    EXPECT_EQ(n.loadRequests(), 1);  // before init: recorded, ignored
    advance(5000);
    EXPECT_FALSE(n.isLoaded());

    n.init(owner, record(), "app-1");
    n.load({.adUnitId = "unit-7"});
    n.load({.adUnitId = "unit-7"});  // already loading: one load only
    advance(2000);
    // Stops the test here if nothing was recorded, since the next line dereferences it.
    ASSERT_TRUE(n.lastRequest());
    const ads::Request& r = *n.lastRequest();
    EXPECT_EQ(r.adUnitId, "unit-7");
    EXPECT_EQ(r.maxAdContentRating, "G");
    EXPECT_TRUE(r.designedForFamilies);
    EXPECT_FALSE(r.hasUserConsent);
    EXPECT_TRUE(r.childSafe);
    EXPECT_EQ(n.appId(), "app-1");
    EXPECT_FALSE(n.testMode());
    EXPECT_TRUE(n.isLoaded());
    EXPECT_EQ(phases, Phases{"init"});  // a load that fills sends no phase

    // An auto-closing ad closes by itself.
    ads::Knobs k = n.knobs();
    // The other knobs keep their current values; only the closing time changes.
    k.autoCloseMs = 3000;
    n.setKnobs(k);
    n.show();
    // The checks fall about 2900 and 3100 ms after show(), on either side of the 3000 ms limit.
    advance(2900);
    EXPECT_TRUE(ads::showing());
    advance(200);
    EXPECT_FALSE(ads::showing());
    EXPECT_EQ(phases, (Phases{"init", "displayed", "closed"}));
}

// This network loads and shows by placement, and its ads end in one of two ways: "skipped" when
// closed before completeAfterMs, "completed" when that time is reached.
TEST_F(AdsTest, Network2SkippedCompletedNotLoadedAndFailing) {
    auto& n = ads::network2();
    ads::Knobs k;
    k.loadDelayMs = 500, k.completeAfterMs = 5000;
    n.setKnobs(k);
    n.init(owner, record(), "game-1");
    n.setHasUserConsent(false);
    EXPECT_EQ(n.userConsent(), false);
    advance(200);
    n.load("inter");
    advance(600);
    EXPECT_TRUE(n.isLoaded("inter"));
    EXPECT_FALSE(n.isLoaded("other"));

    n.show("inter");
    // 1000 ms is well short of the 5000 ms needed to complete, so the tap counts as a skip.
    advance(1000);
    EXPECT_TRUE(ads::tapClose());  // closed early: skipped
    advance(20);
    EXPECT_EQ(phases, (Phases{"init", "displayed", "skipped"}));
    advance(10000);  // the skipped ad's completion time passes: nothing more
    EXPECT_EQ(phases.size(), 3u);

    phases.clear();
    n.load("inter");
    advance(600);
    n.show("inter");
    // 4900 ms leaves the ad up; the next 200 ms cross 5000, and it ends without a tap.
    advance(4900);
    EXPECT_TRUE(ads::showing());
    advance(200);
    EXPECT_FALSE(ads::showing());
    EXPECT_EQ(surface->onScreen, "");
    EXPECT_EQ(phases, (Phases{"displayed", "completed"}));
    EXPECT_FALSE(ads::tapClose());  // nothing on screen

    // Not filled: never loaded, no phase. Failing: "failed".
    phases.clear();
    // k still has the 500 ms load delay, so the 1000 ms below are enough for a load to finish if
    // it were going to.
    k.fill = false;
    n.setKnobs(k);
    n.load("inter");
    advance(1000);
    EXPECT_FALSE(n.isLoaded("inter"));
    n.show("inter");
    advance(100);
    EXPECT_FALSE(ads::showing());
    EXPECT_TRUE(phases.empty());
    k.fill = true, k.fail = true;
    n.setKnobs(k);
    n.load("inter");
    advance(1000);
    EXPECT_EQ(phases, Phases{"failed"});
}

TEST_F(AdsTest, OneInterstitialAtATimeAndOwnersEnd) {
    auto scene = std::make_unique<Lifetime>();
    ads::Knobs k;
    // With no delays, one frame is enough for init and load, even though load() is called before
    // any update.
    k.initDelayMs = 0, k.loadDelayMs = 0;
    ads::network1().setKnobs(k);
    ads::network2().setKnobs(k);
    ads::network1().init(owner, record(), "a");
    // The "2:" prefix tells this network's phases from the first one's in the shared vector.
    ads::network2().init(
        *scene, [this](const ads::Event& e) { phases.push_back("2:" + e.phase); }, "g");
    ads::network1().load({});
    ads::network2().load("p");
    advance(20);
    ads::network1().show();
    ads::network2().show("p");  // refused: network 1 is on screen
    EXPECT_EQ(surface->opens, 1);
    // A refused show doesn't use up the ad, so it can be shown later.
    EXPECT_TRUE(ads::network2().isLoaded("p"));
    scene.reset();
    // No frame runs between this tap and the next show, so the tap itself has to free the screen.
    ads::tapClose();
    ads::network2().show("p");  // shown, but its listener's owner is gone
    advance(20);
    ads::tapClose();
    advance(20);
    // "2:init" came while the scene was alive; the second ad's display and close leave no "2:"
    // phases.
    EXPECT_EQ(phases, (Phases{"init", "2:init", "displayed", "closed"}));
    EXPECT_EQ(surface->opens, 2);

    // A stale close control (from an earlier show) closes nothing.
    auto oldTap = surface->tap;
    ads::network1().load({});
    advance(20);
    // Opening replaces surface->tap, while oldTap still belongs to the second network's closed ad.
    ads::network1().show();
    oldTap();
    EXPECT_TRUE(ads::showing());
}

TEST_F(AdsTest, KnobsAndAccountsComeFromTheSettings) {
    ASSERT_TRUE(settings::load());
    ads::loadKnobsFromSettings();
    const ads::Knobs& k1 = ads::network1().knobs();
    // These checks are loose so that delays and ids can be edited in the settings without breaking
    // the test.
    EXPECT_GT(k1.loadDelayMs, 0);
    EXPECT_TRUE(k1.fill);
    EXPECT_FALSE(k1.fail);
    const ads::Accounts android = ads::accountsFor("android"), ios = ads::accountsFor("ios");
    EXPECT_FALSE(android.network1AppId.empty());
    EXPECT_FALSE(android.network2PlacementId.empty());
    EXPECT_NE(android.network1InterstitialUnitId, ios.network1InterstitialUnitId);
    EXPECT_NE(android.network2GameId, ios.network2GameId);

    // Replaces the whole settings tree with a single branch, so knobs not named here must fall
    // back to their defaults.
    settings::set({{"ads", {{"network2", {{"test", {{"fill", false}, {"loadDelayMs", 10}}}}}}}});
    ads::Knobs k2 = ads::knobsFromSettings("ads.network2.test");
    EXPECT_FALSE(k2.fill);
    EXPECT_EQ(k2.loadDelayMs, 10);
    EXPECT_EQ(k2.completeAfterMs, ads::Knobs().completeAfterMs);  // missing: default

    Json j = ads::toJson({"network2", "skipped", "interstitial", false, "", "p1"});
    EXPECT_EQ(j["phase"], "skipped");
    EXPECT_EQ(j["placementId"], "p1");
    // The key must be absent altogether, not present as null or empty.
    EXPECT_FALSE(j.contains("response"));
}

}  // namespace
}  // namespace lumo
