// The advertising manager module: the no-ads start period and its file, the cadence
// of showing decisions, the two networks' show routines with their checks and
// give-up, the cross-promotion fallback and the volume while an interstitial shows.
// The rules themselves are in shell/ads_logic; this file wires them to the clock,
// the network clients and the table file.
#include "shell/adsmanager.h"

#include <nlohmann/json.hpp>

#include <memory>

#include "engine/ads.h"
#include "engine/audio.h"
#include "engine/device.h"
#include "engine/display.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/tablefile.h"
#include "engine/timer.h"
#include "engine/tween.h"
#include "shell/globals.h"
#include "shell/shell.h"

namespace lumo::adsmanager {
namespace {

struct Module {
    // Owner of every timer, tween and listener the module starts: they end with it.
    Lifetime life;
    AdsState s;
    ads::Accounts accounts;
    std::shared_ptr<Shape> carrier;  // ShowAutopromo's delay runs as a tween on it
    TimerHandle reload;
};

std::unique_ptr<Module>& mod() {
    static std::unique_ptr<Module> m;
    return m;
}

const AdsState kNoState{};

// ---- the period file

// The stored record as text for the decoder: nullopt when there is no file. A file
// the table facility could not read as JSON has been moved aside by it and counts
// as absent; any other JSON goes to the decoder, which checks its members.
std::optional<std::string> readNoAdsFile() {
    const std::string name(kNoAdsFile);
    const bool present = fileio::isFile(tablefile::dir() + "/" + name);
    Json j = tablefile::load(name);
    if (j.is_null()) {
        if (present) logLine("adsmanager: " + name + " could not be read, a fresh record is made");
        return std::nullopt;
    }
    return jsonEncode(j);
}

void saveNoAdsFile(const std::string& text) {
    tablefile::save(std::string(kNoAdsFile), jsonDecode(text, kNoAdsFile));
}

// ---- the period tick

void armTick(Module& m);

void tick() {
    Module* m = mod().get();
    if (!m) return;
    PeriodTick t = periodTick(m->s);
    for (const auto& text : t.saves) saveNoAdsFile(text);
    for (const auto& l : t.log) logLine(l);
    if (t.armNext) armTick(*m);
}

void armTick(Module& m) {
    timer::after(m.life, kNoAdsTickMs, tick);
}

// ---- network events

void onNetworkEvent(const ads::Event& e) {
    Module* m = mod().get();
    if (!m) return;
    logLine(jsonEncode(ads::toJson(e), /*pretty=*/true));
    device::requestImmersiveSticky();
    NetworkEventAction a = networkEventAction(m->s.isRU, e.phase);
    if (a.loadInterstitial) {
        if (m->s.isRU) {
            if (a.declareNoConsent) ads::network2().setHasUserConsent(false);
            ads::network2().load(m->accounts.network2PlacementId);
        } else {
            ads::Request r;
            r.adUnitId = m->accounts.network1InterstitialUnitId;
            ads::network1().load(r);
        }
    }
    if (a.volume) audio::setVolume(*a.volume);
    if (a.precarga) PrecargaInterst();
}

// ---- the show routine

bool interstitialLoaded(const Module& m) {
    return m.s.isRU ? ads::network2().isLoaded(m.accounts.network2PlacementId) : ads::network1().isLoaded();
}

void showInterstitial(const Module& m) {
    if (m.s.isRU)
        ads::network2().show(m.accounts.network2PlacementId);
    else
        ads::network1().show();
}

void giveUp(Module& m) {
    if (!m.s.isRU) {
        PrecargaInterst();
        return;
    }
    if (!ads::network2().isLoaded(m.accounts.network2PlacementId))
        ads::network2().load(m.accounts.network2PlacementId);
    ShowAutopromo();
}

// Each attempt holds its own try count, so overlapping attempts never disturb each other.
void check(std::shared_ptr<ShowAttempt> attempt) {
    Module* m = mod().get();
    if (!m) return;
    switch (attempt->check([m] { return interstitialLoaded(*m); })) {
        case ShowAttempt::Step::Show:
            showInterstitial(*m);
            break;
        case ShowAttempt::Step::CheckAgain:
            timer::after(m->life, kNextCheckMs, [attempt] { check(attempt); });
            break;
        case ShowAttempt::Step::GiveUp:
            giveUp(*m);
            break;
    }
}

void showRoutine(Module& m) {
    if (!showRoutineRuns(m.s)) return;  // the first network during the no-ads period
    auto attempt = std::make_shared<ShowAttempt>();
    timer::after(m.life, kFirstCheckMs, [attempt] { check(attempt); });
}

}  // namespace

void load() {
    if (Module* old = mod().get()) {
        // A second load within one boot: the old module's objects and hook go with it.
        if (old->carrier) old->carrier->removeSelf();
    }
    mod().reset();
    auto m = std::make_unique<Module>();
    m->accounts = ads::accountsFor(device::platform());

    m->carrier = display::newRect(stage::layer(Layer::Above), -10, -10, 1, 1);
    m->carrier->setFillColor(0, 0, 0, 0);
    m->carrier->name = "adsmanager.carrier";

    AdsSetup setup = adsSetup(device::country(), readNoAdsFile());
    m->s = setup.state;
    if (setup.save) saveNoAdsFile(*setup.save);
    for (const auto& l : setup.log) logLine(l);
    if (setup.armTick) armTick(*m);
    mod() = std::move(m);
}

void ADInit() {
    Module* m = mod().get();
    if (!m) return;
    if (m->s.isRU)
        ads::network2().init(m->life, onNetworkEvent, m->accounts.network2GameId);
    else
        ads::network1().init(m->life, onNetworkEvent, m->accounts.network1AppId, /*testMode=*/false);
}

void showADS() {
    Module* m = mod().get();
    if (!m) return;
    AdsDecision d = showADSDecision(G(), m->s, runtime::now());
    if (!d.decided) {
        logLine(d.logLine);
        return;
    }
    showRoutine(*m);
    timer::cancel(m->reload);
    m->reload = timer::after(m->life, kReloadMs, ADCACHE);
}

void ShowAutopromo() {
    Module* m = mod().get();
    if (!m) return;
    const double delay = kAutopromoDelayMs - 100;
    tween::to(m->carrier, {{Prop::X, m->carrier->x}},
              {.time = 100,
               .delay = delay,
               .onComplete =
                   [] {
                       scenes::hideOverlay();
                       scenes::showOverlay("autopromo", true, {"fade", 200});
                   },
               .owner = &m->life});
}

void PrecargaInterst() {
    Module* m = mod().get();
    if (!m) return;
    if (m->s.isRU) {
        if (!ads::network2().isLoaded(m->accounts.network2PlacementId))
            ads::network2().load(m->accounts.network2PlacementId);
    } else if (!ads::network1().isLoaded()) {
        ads::Request r;
        r.adUnitId = m->accounts.network1InterstitialUnitId;
        ads::network1().load(r);
    }
}

void ADCACHE() {
    PrecargaInterst();
}

const AdsState& state() {
    return mod() ? mod()->s : kNoState;
}

namespace {
const bool kRegistered = registerAdsManager({[] {
                                                 load();
                                                 ADInit();
                                             },
                                             [] { showADS(); }});
}  // namespace

}  // namespace lumo::adsmanager
