/*
 * Checks the advertising rules as plain function calls, with no timers, files or networks. State
 * is carried by hand: the saved text of one simulated run is fed to the next, and clock values are
 * passed in as numbers. The expected values are worked from the 10000 ms tick, the 300000 ms
 * period and the interval of 6000 ms per tenth of a minute, so changing one of those constants
 * means reworking the numbers here.
 */
#include "shell/ads_logic.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace lumo {

TEST(AdsRegion, OnlyUpperCaseRUSelectsTheSecondNetwork) {
    struct Case {
        const char* country;
        // "xRUx" shows that the match may fall anywhere in the text, and "Ru" that case matters.
        bool second;
    } cases[] = {{"RU", true}, {"xRUx", true}, {"ru", false}, {"Ru", false}, {"", false}, {"US", false}};
    for (const auto& c : cases) EXPECT_EQ(isSecondNetworkRegion(c.country), c.second) << c.country;
    EXPECT_EQ(regionLogLine(true), "isRU = true");
    EXPECT_EQ(regionLogLine(false), "isRU = false");
    EXPECT_EQ(platformSetting("ios", "a", "i"), "i");
    EXPECT_EQ(platformSetting("android", "a", "i"), "a");
    // An unknown platform falls back to the Android value.
    EXPECT_EQ(platformSetting("linux", "a", "i"), "a");
}

TEST(NoAdsRecord, EncodeAndDecode) {
    // Compared as exact text, so member order and compact spacing are part of what is checked.
    EXPECT_EQ(encodeNoAdsRecord({120000, false}),
              R"({"timeCounter":120000,"canShowAds_5_minute_period":false})");
    // Members may come in either order, and a whole number written as 300000.0 is still accepted.
    NoAdsLoad ok =
        decodeNoAdsRecord(std::string(R"({"canShowAds_5_minute_period":true,"timeCounter":300000.0})"));
    EXPECT_FALSE(ok.fresh);
    EXPECT_TRUE(ok.log.empty());
    EXPECT_EQ(ok.record, (Tabla_NoAdsPeriod{300000, true}));

    // A missing file is the normal first start, so it is fresh but logs nothing, unlike a rejected
    // one.
    NoAdsLoad absent = decodeNoAdsRecord(std::nullopt);
    EXPECT_TRUE(absent.fresh);
    EXPECT_TRUE(absent.log.empty());
    EXPECT_EQ(absent.record, Tabla_NoAdsPeriod{});
}

TEST(NoAdsRecord, UnusableRecordCountsAsAbsent) {
    // The texts fail at different checks: parsing, being an object, the types of the two members,
    // a missing member, and a counter that is negative or not whole.
    const char* texts[] = {
        "",
        "garbage",
        "[0, false]",
        R"({"timeCounter":"50000","canShowAds_5_minute_period":false})",
        R"({"timeCounter":50000,"canShowAds_5_minute_period":"yes"})",
        R"({"timeCounter":50000})",
        R"({"timeCounter":-10000,"canShowAds_5_minute_period":false})",
        R"({"timeCounter":5000.5,"canShowAds_5_minute_period":false})",
    };
    for (const char* t : texts) {
        NoAdsLoad l = decodeNoAdsRecord(std::string(t));
        EXPECT_TRUE(l.fresh) << t;
        EXPECT_EQ(l.record, Tabla_NoAdsPeriod{}) << t;
        // Each rejection returns at once, so a text with several faults would still log a single
        // line.
        ASSERT_EQ(l.log.size(), 1u) << t;
        EXPECT_NE(l.log[0].find("Tabla_NoAdsPeriod.json"), std::string::npos);
    }
}

TEST(AdsSetup, FreshInstallTicksOnlyInTheFirstRegion) {
    AdsSetup first = adsSetup("US", std::nullopt);
    EXPECT_EQ(first.log, (std::vector<std::string>{"isRU = false", "noAdsCounter_inSeconds = 0",
                                                   "canShowAds_5_minute_period = false"}));
    ASSERT_TRUE(first.save);
    EXPECT_EQ(*first.save, encodeNoAdsRecord({0, false}));
    EXPECT_TRUE(first.armTick);

    AdsSetup second = adsSetup("RU", std::nullopt);
    EXPECT_TRUE(second.save);  // created in both regions
    // The record is saved in this region too, but the counter never runs because its show routine
    // is not gated.
    EXPECT_FALSE(second.armTick);
    EXPECT_TRUE(second.state.isRU);

    AdsSetup over = adsSetup("FR", encodeNoAdsRecord({300000, true}));
    EXPECT_FALSE(over.save);
    EXPECT_FALSE(over.armTick);
    EXPECT_TRUE(over.state.canShowAds_5_minute_period);
    // Index 1 follows the region line directly because a usable record adds no repair line.
    EXPECT_EQ(over.log[1], "noAdsCounter_inSeconds = 300000");

    AdsSetup broken = adsSetup("US", std::string("{oops"));
    EXPECT_TRUE(broken.save);
    EXPECT_TRUE(broken.armTick);
    // The three usual lines plus the repair line, which comes second.
    EXPECT_EQ(broken.log.size(), 4u);
}

TEST(AdsPeriod, ThirtyTicksAcrossRunsEndThePeriod) {
    AdsSetup run1 = adsSetup("US", std::nullopt);
    std::string stored = *run1.save;
    // 12 ticks of 10000 ms reach 120000, still short of the end, so each tick saves once and asks
    // for another.
    for (int i = 0; i < 12; ++i) {
        PeriodTick t = periodTick(run1.state);
        ASSERT_EQ(t.saves.size(), 1u);
        EXPECT_TRUE(t.armNext);
        // Stands in for the record file between the two runs.
        stored = t.saves.back();
    }
    EXPECT_EQ(stored, encodeNoAdsRecord({120000, false}));

    // The next run resumes from the stored counter.
    AdsSetup run2 = adsSetup("US", stored);
    EXPECT_EQ(run2.state.periodCounter, 120000);
    EXPECT_TRUE(run2.armTick);
    PeriodTick t;
    // 18 more ticks add 180000 and reach 300000; only the last tick's result is kept for the
    // checks below.
    for (int i = 0; i < 18; ++i) t = periodTick(run2.state);
    EXPECT_FALSE(t.armNext);
    ASSERT_EQ(t.saves.size(), 2u);
    // The counter is saved before the flag is set, so the two texts differ only in the flag.
    EXPECT_EQ(t.saves[0], encodeNoAdsRecord({300000, false}));
    EXPECT_EQ(t.saves[1], encodeNoAdsRecord({300000, true}));
    EXPECT_EQ(t.log, (std::vector<std::string>{"noAdsCounter_inSeconds = 300000", "SE ACABO EL LOOP!"}));
    EXPECT_TRUE(run2.state.canShowAds_5_minute_period);
    EXPECT_TRUE(run2.state.ads_period_ended);
    EXPECT_TRUE(showRoutineRuns(run2.state));
}

TEST(AdsCadence, IntervalShrinksByTenthsToSevenTenths) {
    Globals g;
    g.timeads = 500;  // stamped at start-up
    AdsState s;
    s.canShowAds_5_minute_period = true;

    // The menu's first showing, about 10 s in, is no decision.
    AdsDecision early = showADSDecision(g, s, 10500.25);
    EXPECT_FALSE(early.decided);
    EXPECT_EQ(early.logLine, "AD LAST TIME 10001 60000");
    // Exactly the interval is not more than it.
    EXPECT_FALSE(showADSDecision(g, s, 60500).decided);

    std::vector<double> minutes;
    double now = 500;
    // Each gap is 1 ms over the interval then in force: 10, 9 and 8 tenths, then 7 tenths from
    // there on.
    const int gaps[] = {60001, 54001, 48001, 42001, 42001, 42001};
    for (int gap : gaps) {
        // Probes 1 ms under the interval, 59999 against 60000 the first time. Being refused, it
        // leaves timeads alone and does not disturb the real request that follows.
        EXPECT_FALSE(showADSDecision(g, s, now + gap - 2).decided) << gap;
        now += gap;
        EXPECT_TRUE(showADSDecision(g, s, now).decided) << gap;
        EXPECT_EQ(g.timeads, now);
        // Recorded after the decision, so the first entry is already 0.9.
        minutes.push_back(g.minminutos());
    }
    EXPECT_EQ(minutes, (std::vector<double>{0.9, 0.8, 0.7, 0.7, 0.7, 0.7}));
    EXPECT_EQ(g.minminutosTenths, 7);
    EXPECT_EQ(showADSDecision(g, s, now + 1000).logLine, "AD LAST TIME 1000 42000");
}

TEST(AdsCadence, TheRequestAfterThePeriodEndsDecidesAtOnce) {
    Globals g;
    g.timeads = 0;
    AdsState s;
    s.ads_period_ended = true;
    s.canShowAds_5_minute_period = true;
    // Only 2000 ms have passed, far below the interval; the mark alone makes this a decision.
    AdsDecision d = showADSDecision(g, s, 2000);
    EXPECT_TRUE(d.decided);
    EXPECT_FALSE(s.ads_period_ended);
    EXPECT_DOUBLE_EQ(g.minminutos(), 0.9);
    // The mark is used up and timeads is now 2000, so 1000 ms is measured against 54000 and
    // refused.
    EXPECT_FALSE(showADSDecision(g, s, 3000).decided);

    // During the period the first network decides but shows nothing; the second has no gate.
    AdsState during;
    EXPECT_FALSE(showRoutineRuns(during));
    during.isRU = true;
    EXPECT_TRUE(showRoutineRuns(during));
}

// tries goes from 3 to 2 and 1 on the checks that ask, and to 0 on the third, which returns before
// calling isLoaded.
TEST(AdsAttempt, ChecksTwiceThenGivesUpWithoutAsking) {
    ShowAttempt a;
    int asked = 0;
    auto notLoaded = [&] {
        ++asked;
        return false;
    };
    EXPECT_EQ(a.check(notLoaded), ShowAttempt::Step::CheckAgain);         // 100 ms
    EXPECT_EQ(a.check(notLoaded), ShowAttempt::Step::CheckAgain);         // 400 ms
    // A callback that answers true proves the answer is not consulted; asking would have given
    // Show.
    EXPECT_EQ(a.check([&] { return true; }), ShowAttempt::Step::GiveUp);  // 700 ms, even if loaded now
    EXPECT_EQ(asked, 2);

    ShowAttempt b;
    EXPECT_EQ(b.check(notLoaded), ShowAttempt::Step::CheckAgain);
    EXPECT_EQ(b.check([] { return true; }), ShowAttempt::Step::Show);
}

TEST(AdsEvents, PhasesOfEachNetwork) {
    auto first = [](const char* p) { return networkEventAction(false, p); };
    auto second = [](const char* p) { return networkEventAction(true, p); };
    EXPECT_TRUE(first("init").loadInterstitial);
    EXPECT_FALSE(first("init").declareNoConsent);
    EXPECT_TRUE(second("init").loadInterstitial);
    EXPECT_TRUE(second("init").declareNoConsent);
    // An empty optional never equals 0.0, so this also proves that a volume was set.
    EXPECT_EQ(first("displayed").volume, 0.0);
    EXPECT_EQ(second("displayed").volume, 0.0);
    for (auto a : {first("closed"), second("skipped"), second("completed")}) {
        EXPECT_EQ(a.volume, 1.0);
        EXPECT_TRUE(a.precarga);
    }
    // "skipped" and "closed" appear here with the network that does not treat them as an ending,
    // so the volume must stay as it is.
    for (auto a : {first("failed"), first("skipped"), second("closed"), second("failed"), first("other")}) {
        EXPECT_FALSE(a.volume);
        EXPECT_FALSE(a.precarga);
        EXPECT_FALSE(a.loadInterstitial);
    }
}

}  // namespace lumo
