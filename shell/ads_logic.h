#pragma once
// The advertising manager's plain logic: the region, the no-ads start period
// and its record file, the cadence of showing decisions, the check-and-give-up
// steps of one attempt and what each network event asks for. The manager module
// wires these to the timers, the network clients and the table-file facility.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "shell/globals.h"

namespace lumo {

// The second network serves devices whose locale country holds "RU" (upper
// case, anywhere); every other country, the empty one included, gets the first.
bool isSecondNetworkRegion(std::string_view country);
std::string regionLogLine(bool isRU);  // "isRU = true" / "isRU = false"

// Account settings have an Android and an iOS value; iOS applies on "ios" only.
std::string_view platformSetting(std::string_view platform, std::string_view androidValue,
                                 std::string_view iosValue);

// ---- the no-ads start period

inline constexpr std::string_view kNoAdsFile = "Tabla_NoAdsPeriod.json";  // assets-ignore
inline constexpr int kNoAdsTickMs = 10000;
inline constexpr int kNoAdsPeriodMs = 300000;

struct Tabla_NoAdsPeriod {
    int timeCounter = 0;  // ms of running time counted so far, summed over runs
    bool canShowAds_5_minute_period = false;
    bool operator==(const Tabla_NoAdsPeriod&) const = default;
};

// Compact JSON: {"timeCounter":0,"canShowAds_5_minute_period":false}.
std::string encodeNoAdsRecord(const Tabla_NoAdsPeriod& record);

struct NoAdsLoad {
    Tabla_NoAdsPeriod record;
    bool fresh = false;  // absent or unusable: a fresh record (0, false) to save at once
    std::vector<std::string> log;
};
// The stored text (nullopt: no file). Text that is not a JSON object, a
// timeCounter that is not a whole number from 0 up, or a flag that is not a
// boolean makes the file count as absent, with one log line saying so.
NoAdsLoad decodeNoAdsRecord(const std::optional<std::string>& text);

// Module state, for the whole run.
struct AdsState {
    bool isRU = false;
    lumo::Tabla_NoAdsPeriod Tabla_NoAdsPeriod;
    int periodCounter = 0;
    bool canShowAds_5_minute_period = false;
    bool ads_period_ended = false;  // the period ended this run and no request came since
};

struct AdsSetup {
    AdsState state;
    std::optional<std::string> save;  // text to write to kNoAdsFile at once
    bool armTick = false;             // arm the first period tick, kNoAdsTickMs from now
    std::vector<std::string> log;     // "isRU = ...", repair line, "noAdsCounter_inSeconds = ...", ...
};
// The set-up run when the module loads.
AdsSetup adsSetup(std::string_view country, const std::optional<std::string>& storedRecord);

struct PeriodTick {
    std::vector<std::string> saves;  // texts to write to kNoAdsFile, in order (one or two)
    bool armNext = false;            // arm the next tick kNoAdsTickMs later
    std::vector<std::string> log;
};
// One 10-s tick: +10000 ms, save, log "noAdsCounter_inSeconds = N"; at 300000
// the period ends ("SE ACABO EL LOOP!") and the next request is a decision.
PeriodTick periodTick(AdsState& s);

// ---- the cadence

struct AdsDecision {
    bool decided = false;  // run the region's show routine, then arm ADCACHE kReloadMs later
    std::string logLine;   // "AD LAST TIME <elapsed ms, raised to whole> <interval ms>" when not
};
inline constexpr int kReloadMs = 10000;

// showADS: a request is a decision when more than minminutos minutes have run
// since timeads, or when the no-ads period has just ended. A decision lowers
// minminutos by a tenth down to 0.7, clears ads_period_ended and sets timeads.
AdsDecision showADSDecision(Globals& g, AdsState& s, double nowMs);

// The first network shows nothing while the no-ads period runs; the second has no gate.
bool showRoutineRuns(const AdsState& s);

// One attempt's checks: the first kFirstCheckMs after the request, then every
// kNextCheckMs; the third check gives up without asking the network (so checks
// fall at 100 and 400 ms and the attempt ends at 700 ms).
inline constexpr int kFirstCheckMs = 100;
inline constexpr int kNextCheckMs = 300;
struct ShowAttempt {
    enum class Step { Show, CheckAgain, GiveUp };
    int tries = 3;
    // `loaded` is asked of the network only when the answer is needed.
    template <class IsLoaded>
    Step check(IsLoaded&& isLoaded) {
        tries -= 1;
        if (tries <= 0) return Step::GiveUp;
        return isLoaded() ? Step::Show : Step::CheckAgain;
    }
};
// On give-up the first network loads its interstitial (PrecargaInterst) and
// shows nothing; the second loads its placement unless loaded and calls
// ShowAutopromo, which puts "autopromo" on screen kAutopromoDelayMs later.
inline constexpr int kAutopromoDelayMs = 400;

// What a network event asks for, after it has been logged and immersive mode
// requested again. Phases not listed for a network do nothing more.
struct NetworkEventAction {
    bool loadInterstitial = false;  // first network: the family-safe request; second: the placement
    bool declareNoConsent = false;  // second network, before its load
    std::optional<double> volume;   // master volume to set
    bool precarga = false;          // PrecargaInterst after the volume
};
NetworkEventAction networkEventAction(bool isRU, std::string_view phase);

}  // namespace lumo
