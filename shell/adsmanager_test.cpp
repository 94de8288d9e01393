// Play-throughs of the advertising manager on the harness, with the local networks'
// knobs: the first menu showing, the no-ads start period across runs, the cadence,
// the checks and give-up of one attempt, the cross-promotion fallback and the volume.
#include "shell/adsmanager.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>

#include "engine/ads.h"
#include "engine/audio.h"
#include "engine/scene.h"
#include "engine/tween.h"
#include "shell/globals.h"
#include "shell/shell.h"
#include "tests/harness/harness.h"
#include "tests/harness/playthrough.h"

namespace lumo {
namespace {

namespace fs = std::filesystem;

// A pref folder shared by several launches, with the no-ads period's own file.
struct AdsFolder : test::PrefFolder {
    AdsFolder() : test::PrefFolder("ads") {}
    std::string file() const { return dir + "/Tabla_NoAdsPeriod.json"; }
    void write(const std::string& text) const { std::ofstream(file()) << text; }
    nlohmann::json record() const {
        std::ifstream in(file());
        std::stringstream ss;
        ss << in.rdbuf();
        return nlohmann::json::parse(ss.str(), nullptr, false);
    }
};

// Advances until the clock reaches t ms since launch.
void until(test::Harness& h, double t) {
    if (h.now() < t) h.advance(t - h.now());
}

const char* kPeriodOver = R"({"timeCounter":300000,"canShowAds_5_minute_period":true})";

// Stand-in for a game scene whose hide "will" cancels every tween, as game scenes do.
class TweenCanceller : public Scene {
  public:
    void create(SceneEvent&) override { display::newRect(view.get(), 480, 360, 960, 720); }
    void hide(SceneEvent& e) override {
        if (e.phase == ScenePhase::Will) tween::cancelAll();
    }
};
const bool kCanceller =
    scenes::registerScene({"adstest_game"}, [] { return std::unique_ptr<Scene>(new TweenCanceller()); });

// ---- the first showing of the menu and the no-ads period

TEST(AdsManager, TheFirstMenuShowingIsNoDecision) {
    AdsFolder pf;
    pf.write(kPeriodOver);
    test::Harness h(test::launchOptions(pf.dir));
    ASSERT_TRUE(h.waitForScene("intro", 11000));
    h.advance(1000);
    EXPECT_TRUE(h.logged("AD LAST TIME 10"));
    EXPECT_TRUE(h.logged("canShowAds_5_minute_period = true"));
    EXPECT_FALSE(ads::showing());
    EXPECT_EQ(G().minminutosTenths, 10);
    // The first network, initialised with its application id, loaded at its "init".
    const ads::Accounts acc = ads::accountsFor("android");
    EXPECT_EQ(ads::network1().appId(), acc.network1AppId);
    EXPECT_FALSE(ads::network1().testMode());
    ASSERT_TRUE(ads::network1().lastRequest());
    const ads::Request& r = *ads::network1().lastRequest();
    EXPECT_EQ(r.adUnitId, acc.network1InterstitialUnitId);
    EXPECT_EQ(r.maxAdContentRating, "G");
    EXPECT_TRUE(r.designedForFamilies);
    EXPECT_FALSE(r.hasUserConsent);
    EXPECT_TRUE(r.childSafe);
    EXPECT_FALSE(ads::network2().initialised());
}

TEST(AdsManager, TheFirstNetworkGivesUpByLoadingAgainAndShowsNoCrossPromotion) {
    AdsFolder pf;
    pf.write(kPeriodOver);
    test::Harness h(test::launchOptions(pf.dir));
    ads::network1().setKnobs({.fill = false});
    until(h, 61000);
    const int loads = ads::network1().loadRequests();
    muestranuncios();
    h.advance(650);
    EXPECT_EQ(ads::network1().loadRequests(), loads);
    h.advance(100);  // given up at 700 ms
    EXPECT_EQ(ads::network1().loadRequests(), loads + 1);
    h.advance(2000);
    EXPECT_EQ(h.overlay(), "");
    EXPECT_FALSE(ads::showing());
    until(h, 61000 + 10100);  // ADCACHE, 10 s after the decision
    EXPECT_EQ(ads::network1().loadRequests(), loads + 2);
}

TEST(AdsManager, TheNoAdsPeriodIsFiveMinutesSummedOverTwoRuns) {
    AdsFolder pf;
    {
        test::Harness h(test::launchOptions(pf.dir));
        EXPECT_TRUE(h.logged("noAdsCounter_inSeconds = 0"));
        EXPECT_EQ(pf.record()["timeCounter"], 0);  // created at once
        until(h, 95000);
        // A decision during the period moves the clock and shows nothing.
        muestranuncios();
        EXPECT_EQ(G().minminutosTenths, 9);
        h.advance(1000);
        EXPECT_FALSE(ads::showing());
        until(h, 155000);  // the half tick after 150 s is lost
        EXPECT_EQ(pf.record(),
                  nlohmann::json::parse(R"({"timeCounter":150000,"canShowAds_5_minute_period":false})"));
    }
    {
        test::Harness h(test::launchOptions(pf.dir));
        EXPECT_TRUE(h.logged("noAdsCounter_inSeconds = 150000"));
        until(h, 145000);
        muestranuncios();  // a decision just before the end: nothing shown
        EXPECT_FALSE(h.logged("SE ACABO EL LOOP!"));
        until(h, 150500);
        EXPECT_TRUE(h.logged("SE ACABO EL LOOP!"));
        EXPECT_EQ(pf.record(), nlohmann::json::parse(kPeriodOver));
        EXPECT_FALSE(ads::showing());
        // The first request after the end is a decision, 5.5 s after the last one.
        const int tenths = G().minminutosTenths;
        muestranuncios();
        EXPECT_EQ(G().minminutosTenths, tenths - 1);
        h.advance(150);
        EXPECT_TRUE(ads::showing());
        EXPECT_EQ(ads::showingProvider(), "network1");
    }
    {
        test::Harness h(test::launchOptions(pf.dir));
        EXPECT_TRUE(h.logged("canShowAds_5_minute_period = true"));
        h.clearLogs();
        h.advance(30000);
        EXPECT_FALSE(h.logged("noAdsCounter_inSeconds"));  // over: no more ticks
    }
}

TEST(AdsManager, AnUnusableRecordIsReplacedByAFreshOne) {
    for (const char* text : {"{not json", R"({"timeCounter":"300000","canShowAds_5_minute_period":true})"}) {
        AdsFolder pf;
        pf.write(text);
        test::Harness h(test::launchOptions(pf.dir));
        EXPECT_TRUE(h.logged("a fresh record is made")) << text;
        EXPECT_TRUE(h.logged("canShowAds_5_minute_period = false")) << text;
        EXPECT_EQ(pf.record(),
                  nlohmann::json::parse(R"({"timeCounter":0,"canShowAds_5_minute_period":false})"))
            << text;
        h.advance(10100);
        EXPECT_EQ(pf.record()["timeCounter"], 10000) << text;
    }
}

// ---- the cadence

TEST(AdsManager, DecisionsComeAfter60Then54And48ThenEvery42Seconds) {
    AdsFolder pf;
    pf.write(kPeriodOver);
    test::Harness h(test::launchOptions(pf.dir));
    ads::network1().setKnobs({.loadDelayMs = 500, .autoCloseMs = 2000});
    std::vector<double> decisions;
    double last = G().timeads;
    while (h.now() < 300000) {
        h.advance(1000);
        muestranuncios();
        if (G().timeads != last) {
            decisions.push_back(G().timeads - last);
            last = G().timeads;
        }
    }
    const double expected[] = {60000, 54000, 48000, 42000, 42000, 42000};
    ASSERT_GE(decisions.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_GT(decisions[i], expected[i]) << i;
        EXPECT_LE(decisions[i], expected[i] + 1100) << i;
    }
    EXPECT_EQ(G().minminutosTenths, 7);
    // Every decision showed an interstitial (loaded again 10 s after each one).
    EXPECT_GE(std::count(h.logs().begin(), h.logs().end(), "ads: network1 displayed"), 6);
}

TEST(AdsManager, AnInterstitialLoadedAfterTheSecondCheckWaitsForTheNextDecision) {
    AdsFolder pf;
    pf.write(kPeriodOver);
    test::Harness h(test::launchOptions(pf.dir));
    // The start-up's load ends at about 70.1 s; the request at 69.6 s checks at 69.7 and 70.0.
    ads::network1().setKnobs({.loadDelayMs = 70000, .autoCloseMs = 1000});
    until(h, 69600);
    muestranuncios();
    until(h, 71000);
    EXPECT_TRUE(ads::network1().isLoaded());
    EXPECT_FALSE(ads::showing());
    until(h, 69600 + 55000);
    muestranuncios();
    h.advance(150);
    EXPECT_TRUE(ads::showing());
}

// ---- volume

TEST(AdsManager, VolumeIsZeroWhileAnInterstitialShowsAndOneAfterEvenWithMusicOff) {
    struct Case {
        const char* locale;
        const char* provider;
    } cases[] = {{"en_US", "network1"}, {"ru_RU", "network2"}};
    for (const auto& c : cases) {
        AdsFolder pf;
        pf.write(kPeriodOver);
        test::Harness h(test::launchOptions(pf.dir, c.locale));
        ads::network2().setKnobs({.completeAfterMs = 3000});
        until(h, 12000);
        // Music switched off, as the options overlay does it.
        G().MusicOn = false;
        audio::setVolume(0);
        until(h, 61000);
        audio::setVolume(0.5);  // whatever the volume was, "displayed" mutes
        muestranuncios();
        h.advance(300);
        ASSERT_TRUE(ads::showing()) << c.locale;
        EXPECT_EQ(ads::showingProvider(), c.provider);
        EXPECT_EQ(audio::volume(), 0) << c.locale;
        if (std::string(c.provider) == "network1") {
            auto close = h.findAll([](const DisplayObject& o) { return o.name == "interstitial.close"; });
            ASSERT_EQ(close.size(), 1u);
            Vec2 at = test::centreOf(close[0]);
            h.tap(at.x, at.y);
        }
        h.advance(3500);
        EXPECT_FALSE(ads::showing()) << c.locale;
        EXPECT_EQ(audio::volume(), 1) << c.locale;
        EXPECT_FALSE(G().MusicOn);
        EXPECT_TRUE(h.logged(std::string("\"provider\": \"") + c.provider + "\"")) << c.locale;
    }
}

// ---- the second network's region

TEST(AdsManager, RussiaShowsTheCrossPromotionAt700MsWhenNothingIsLoaded) {
    AdsFolder pf;
    test::Harness h(test::launchOptions(pf.dir, "ru_RU"));
    ads::network2().setKnobs({.fill = false});
    EXPECT_TRUE(h.logged("isRU = true"));
    EXPECT_EQ(pf.record()["timeCounter"], 0);  // read or created, never ticks
    until(h, 61000);
    EXPECT_EQ(pf.record()["timeCounter"], 0);
    EXPECT_FALSE(h.logged("noAdsCounter_inSeconds = 10000"));
    EXPECT_EQ(ads::network2().gameId(), ads::accountsFor("android").network2GameId);
    EXPECT_FALSE(ads::network1().initialised());
    EXPECT_EQ(ads::network2().userConsent(), std::optional<bool>(false));
    muestranuncios();  // no period: a decision, and no interstitial to show
    h.advance(1000);
    EXPECT_EQ(h.overlay(), "");
    h.advance(250);
    EXPECT_EQ(h.overlay(), "autopromo");
    EXPECT_FALSE(ads::showing());
}

TEST(AdsManager, ASceneThatCancelsEveryTweenCancelsTheCrossPromotion) {
    AdsFolder pf;
    test::Harness h(test::launchOptions(pf.dir, "ru_RU"));
    ads::network2().setKnobs({.fill = false});
    until(h, 12000);
    scenes::gotoScene("adstest_game");
    until(h, 61000);
    muestranuncios();
    h.advance(800);  // given up at 700 ms; the screen would come at 1100 ms
    scenes::gotoScene("intro", {"fade", 300});
    h.advance(2000);
    EXPECT_EQ(h.scene(), "intro");
    EXPECT_EQ(h.overlay(), "");
}

}  // namespace
}  // namespace lumo
