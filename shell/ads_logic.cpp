/*
 * Decides what the advertising module should do and hands the results back as values: log lines,
 * texts to save and flags for timers to arm. adsSetup builds the AdsState from the stored record,
 * periodTick advances it until the no-ads period ends, and showADSDecision then uses up the
 * ads_period_ended mark that the last tick leaves. Time comes in as an argument and no timer, file
 * or network is touched here, so the caller must carry out each result.
 */
#include "shell/ads_logic.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace lumo {

bool isSecondNetworkRegion(std::string_view country) {
    return country.find("RU") != std::string_view::npos;
}

std::string regionLogLine(bool isRU) {
    return std::string("isRU = ") + (isRU ? "true" : "false");
}

std::string_view platformSetting(std::string_view platform, std::string_view androidValue,
                                 std::string_view iosValue) {
    return platform == "ios" ? iosValue : androidValue;
}

std::string encodeNoAdsRecord(const Tabla_NoAdsPeriod& r) {
    // The ordered type keeps insertion order; plain nlohmann::json would sort the keys and put the
    // flag first.
    nlohmann::ordered_json j;
    j["timeCounter"] = r.timeCounter;
    j["canShowAds_5_minute_period"] = r.canShowAds_5_minute_period;
    return j.dump();
}

NoAdsLoad decodeNoAdsRecord(const std::optional<std::string>& text) {
    NoAdsLoad res;
    if (!text) {
        res.fresh = true;
        return res;
    }
    auto unusable = [&](const char* why) {
        // Resets the record so that a fresh result always carries the defaults, 0 and false.
        res.record = {};
        res.fresh = true;
        res.log.push_back(std::string("adsmanager: ") + std::string(kNoAdsFile) + " " + why +
                          ", a fresh record is made");
        return res;
    };
    // With exceptions off, broken text yields a discarded value instead of a throw. Valid JSON
    // such as an array still has to be turned away by the object check.
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded() || !j.is_object()) return unusable("is not a JSON object");
    auto tc = j.find("timeCounter");
    auto flag = j.find("canShowAds_5_minute_period");
    if (tc == j.end() || flag == j.end()) return unusable("lacks a member");
    if (!flag->is_boolean()) return unusable("has a wrong type");
    std::optional<int> counter;
    if (tc->is_number()) {
        double d = tc->get<double>();
        // Going through double accepts 300000.0 and rejects 5000.5. The range is checked before
        // the cast because converting an out-of-range double to int is undefined.
        if (std::isfinite(d) && d == std::floor(d) && d >= 0 && d <= std::numeric_limits<int>::max())
            counter = int(d);
    }
    if (!counter) return unusable("has a wrong type");
    res.record.timeCounter = *counter;
    res.record.canShowAds_5_minute_period = flag->get<bool>();
    return res;
}

AdsSetup adsSetup(std::string_view country, const std::optional<std::string>& storedRecord) {
    AdsSetup out;
    AdsState& s = out.state;
    s.isRU = isSecondNetworkRegion(country);
    out.log.push_back(regionLogLine(s.isRU));
    NoAdsLoad load = decodeNoAdsRecord(storedRecord);
    out.log.insert(out.log.end(), load.log.begin(), load.log.end());
    s.Tabla_NoAdsPeriod = load.record;
    // A usable record is not rewritten at start-up; only a missing or rejected one is.
    if (load.fresh) out.save = encodeNoAdsRecord(load.record);
    s.periodCounter = s.Tabla_NoAdsPeriod.timeCounter;
    out.log.push_back("noAdsCounter_inSeconds = " + std::to_string(s.periodCounter));
    s.canShowAds_5_minute_period = s.Tabla_NoAdsPeriod.canShowAds_5_minute_period;
    out.log.push_back(std::string("canShowAds_5_minute_period = ") +
                      (s.canShowAds_5_minute_period ? "true" : "false"));
    // The region with no gate never counts the period, though its record is still created.
    out.armTick = !s.canShowAds_5_minute_period && !s.isRU;
    return out;
}

PeriodTick periodTick(AdsState& s) {
    PeriodTick t;
    s.periodCounter += kNoAdsTickMs;
    s.Tabla_NoAdsPeriod.timeCounter = s.periodCounter;
    t.saves.push_back(encodeNoAdsRecord(s.Tabla_NoAdsPeriod));
    t.log.push_back("noAdsCounter_inSeconds = " + std::to_string(s.periodCounter));
    // Reached on the 30th tick from zero. Testing with >= also covers a stored 300000 whose flag
    // is still false: the next run's first tick makes 310000 and ends the period.
    if (s.periodCounter >= kNoAdsPeriodMs) {
        s.canShowAds_5_minute_period = true;
        s.Tabla_NoAdsPeriod.canShowAds_5_minute_period = true;
        t.saves.push_back(encodeNoAdsRecord(s.Tabla_NoAdsPeriod));
        // Lets the next showADSDecision pass without waiting for the interval.
        s.ads_period_ended = true;
        t.log.push_back("SE ACABO EL LOOP!");
    } else {
        t.armNext = true;
    }
    return t;
}

AdsDecision showADSDecision(Globals& g, AdsState& s, double nowMs) {
    AdsDecision d;
    const double elapsed = nowMs - g.timeads;
    // Tenths of a minute to ms: 10 gives 60000 and 7 gives 42000.
    const int intervalMs = g.minminutosTenths * 6000;
    if (!(elapsed > intervalMs || s.ads_period_ended)) {
        // A refused request changes neither timeads nor the interval, so frequent requests do not
        // postpone the next decision.
        d.logLine = "AD LAST TIME " + numberText(std::ceil(elapsed)) + " " + std::to_string(intervalMs);
        return d;
    }
    d.decided = true;
    // Lowered after the comparison, so the shorter interval applies from the next request on:
    // 60000 first, then 54000.
    if (g.minminutosTenths > 7) g.minminutosTenths -= 1;
    s.ads_period_ended = false;
    g.timeads = nowMs;
    return d;
}

bool showRoutineRuns(const AdsState& s) {
    return s.isRU || s.canShowAds_5_minute_period;
}

NetworkEventAction networkEventAction(bool isRU, std::string_view phase) {
    NetworkEventAction a;
    if (phase == "init") {
        a.loadInterstitial = true;
        a.declareNoConsent = isRU;
    } else if (phase == "displayed") {
        a.volume = 0.0;
    } else if (isRU ? (phase == "skipped" || phase == "completed") : phase == "closed") {
        // Undoes the mute set on "displayed". Phases outside these branches leave volume empty,
        // meaning it should not be touched.
        a.volume = 1.0;
        a.precarga = true;
    }
    return a;
}

}  // namespace lumo
