/*
 * Simulates two interstitial ad clients that share one clock, one queue of delayed callbacks and
 * one slot for the ad on screen. Calls from the app change client state and queue work; update()
 * runs what has come due, which finishes loads, ends timed shows and delivers events. A client
 * needs init before load, and a finished load before show. Both clients open and end shows through
 * Clients, and each show has its own id, so a timer or tap left over from an earlier show does
 * nothing.
 */
#include "engine/ads.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/log.h"
#include "engine/settings.h"

namespace lumo::ads {

namespace {

// due is an absolute time on the shared clock. seq grows with each queued item and settles the
// order of items due at the same time.
struct Pending {
    double due;
    uint64_t seq;
    std::function<void()> fn;
};

// An id of 0 means that nothing is on screen; open() counts from 1.
struct Showing {
    std::string provider, placement;
    uint64_t id = 0;
};

std::function<double()> g_now;
std::shared_ptr<Surface> g_surface;
std::vector<Pending> g_pending;
// reset() leaves g_showId running, so a close callback kept from before a reset cannot match a
// later show.
uint64_t g_seq = 0, g_showId = 0;
Showing g_show;
Network1 g_n1;
Network2 g_n2;

// With no clock set, time stands at 0: work queued without delay still runs on the next update,
// but a positive delay does not come due.
double now() {
    return g_now ? g_now() : 0;
}

void after(double ms, std::function<void()> fn) {
    g_pending.push_back({now() + std::max(0.0, ms), ++g_seq, std::move(fn)});
}

// Timing of an event: from a call of the app it waits for the next update; from the
// clients' own timed work (already inside update) it goes out at once.
enum class When { NextUpdate, Now };

// The owner and listener are copied into the closure, so a queued event goes to the listener it
// was emitted for even if init() replaces it, and a listener may reset the clients while it runs.
// The owner is checked on delivery, not when the event is queued.
void emit(const LifeRef& owner, const Listener& listener, Event e, When when) {
    logf("ads: %s %s%s%s", e.provider.c_str(), e.phase.c_str(), e.response.empty() ? "" : ": ",
         e.response.c_str());
    auto deliver = [owner, listener, e = std::move(e)] {
        if (listener && owner.alive()) listener(e);
    };
    if (when == When::Now)
        deliver();
    else
        after(0, std::move(deliver));
}

}  // namespace

// The clients' shared machinery: the one interstitial on screen and its closing.
struct Clients {
    static void emit1(When when, const std::string& phase, bool isError = false,
                      const std::string& response = "") {
        emit(g_n1.owner_, g_n1.listener_, Event{"network1", phase, "interstitial", isError, response, ""},
             when);
    }
    static void emit2(When when, const std::string& phase, const std::string& placement, bool isError = false,
                      const std::string& response = "") {
        emit(g_n2.owner_, g_n2.listener_,
             Event{"network2", phase, "interstitial", isError, response, placement}, when);
    }

    // The slot is shared, so an ad of one network also blocks a show of the other.
    static bool canShow(const char* provider) {
        if (g_show.id == 0) return true;
        logf("ads: %s show refused: an interstitial is already on screen", provider);
        return false;
    }

    static uint64_t open(const std::string& provider, const std::string& placement) {
        g_show = {provider, placement, ++g_showId};
        const uint64_t id = g_show.id;
        if (g_surface)
            g_surface->open(provider, [id] {
                // Ignores a tap that arrives after this show has ended, even if another has opened
                // since.
                if (g_show.id == id) closeByTap();
            });
        return id;
    }

    // Ends the show on screen; the phase says how it ended.
    static void end(When when, const std::string& phase) {
        // The slot is copied and cleared before the event goes out, so a listener called at once
        // sees nothing on screen and can start another show.
        Showing s = g_show;
        g_show = Showing();
        if (g_surface) g_surface->close();
        if (s.provider == "network1")
            emit1(when, phase);
        else
            emit2(when, phase, s.placement);
    }

    static void closeByTap() {
        if (g_show.id == 0) return;
        // A tap can come from an app call, so its event waits for an update. The show's timer
        // stays queued and later finds that its id no longer matches.
        end(When::NextUpdate, g_show.provider == "network1" ? "closed" : "skipped");
    }

    static void reset() {
        g_n1 = Network1();
        g_n2 = Network2();
    }
};

Json toJson(const Event& e) {
    Json j = {{"provider", e.provider}, {"phase", e.phase}, {"type", e.type}, {"isError", e.isError}};
    if (!e.response.empty()) j["response"] = e.response;
    if (!e.placementId.empty()) j["placementId"] = e.placementId;
    return j;
}

Knobs knobsFromSettings(const std::string& dottedPath) {
    // The defaults already in k serve as the fallback for each missing setting.
    Knobs k;
    k.initDelayMs = settings::number(dottedPath + ".initDelayMs", k.initDelayMs);
    k.loadDelayMs = settings::number(dottedPath + ".loadDelayMs", k.loadDelayMs);
    k.fill = settings::boolean(dottedPath + ".fill", k.fill);
    k.fail = settings::boolean(dottedPath + ".fail", k.fail);
    k.autoCloseMs = settings::number(dottedPath + ".autoCloseMs", k.autoCloseMs);
    k.completeAfterMs = settings::number(dottedPath + ".completeAfterMs", k.completeAfterMs);
    return k;
}

void loadKnobsFromSettings() {
    g_n1.setKnobs(knobsFromSettings("ads.network1.test"));
    g_n2.setKnobs(knobsFromSettings("ads.network2.test"));
}

Accounts accountsFor(const std::string& platform) {
    return {settings::forPlatform("ads.network1.appId", platform),
            settings::forPlatform("ads.network1.interstitialUnitId", platform),
            settings::forPlatform("ads.network2.gameId", platform),
            settings::forPlatform("ads.network2.placementId", platform)};
}

void setSurface(std::shared_ptr<Surface> s) {
    // Only the old panel is taken away. The show itself goes on, and the new surface is not asked
    // to open it.
    if (g_surface && g_show.id) g_surface->close();
    g_surface = std::move(s);
}

void setClock(std::function<double()> n) {
    g_now = std::move(n);
}

void update() {
    const double t = now();
    const uint64_t limit = g_seq;  // what this update itself schedules waits for the next one
    std::vector<Pending> due;
    // Work not yet due stays at the front. Due items are moved out of g_pending before any runs,
    // because their callbacks may add to the queue or clear it.
    auto split = std::stable_partition(g_pending.begin(), g_pending.end(),
                                       [&](const Pending& p) { return !(p.due <= t && p.seq <= limit); });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(g_pending.end()));
    g_pending.erase(split, g_pending.end());
    // After a long gap, work still runs in time order: at t = 2000, an item due at 100 precedes
    // one due at 1500, whichever was queued first.
    std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    for (auto& p : due) p.fn();
}

bool showing() {
    return g_show.id != 0;
}
const std::string& showingProvider() {
    return g_show.provider;
}

bool tapClose() {
    if (!showing()) return false;
    Clients::closeByTap();
    return true;
}

void reset() {
    // The surface has to be closed while g_show still holds its id. No closing event is sent, and
    // the surface and clock stay installed.
    if (g_surface && g_show.id) g_surface->close();
    g_show = Showing();
    g_pending.clear();
    Clients::reset();
}

Network1& network1() {
    return g_n1;
}
Network2& network2() {
    return g_n2;
}

// ---- Network 1

void Network1::init(const Lifetime& owner, Listener listener, const std::string& appId, bool testMode) {
    owner_ = owner.ref();
    listener_ = std::move(listener);
    appId_ = appId;
    testMode_ = testMode;
    initCalled_ = true;
    logf("ads: network1 init app \"%s\"%s", appId.c_str(), testMode ? " (test mode)" : "");
    if (appId.empty()) logLine("ads: network1 has no application id in the settings");
    // The listener is looked up when the delay ends, so a second init() before then also redirects
    // the first one's event.
    after(knobs_.initDelayMs, [] { Clients::emit1(When::Now, "init"); });
}

void Network1::load(const Request& request) {
    // Recorded and counted before the checks, so ignored loads show up here too.
    lastRequest_ = request;
    ++loadRequests_;
    logf("ads: network1 load unit \"%s\" (rating %s, families %d, user consent %d, child-safe %d)",
         request.adUnitId.c_str(), request.maxAdContentRating.c_str(), request.designedForFamilies,
         request.hasUserConsent, request.childSafe);
    // Only the call to init() is required; a load is accepted before the "init" event has gone
    // out.
    if (!initCalled_) {
        logLine("ads: network1 load ignored: not initialised");
        return;
    }
    if (loading_ || loaded_) return;
    loading_ = true;
    after(knobs_.loadDelayMs, [] {
        Network1& n = g_n1;
        if (!n.loading_) return;  // reset meanwhile
        n.loading_ = false;
        // Knobs are read when the load ends, not when it was asked for, and fail wins over fill.
        // With neither, both flags are false and a new load can start.
        if (n.knobs_.fail)
            Clients::emit1(When::Now, "failed", true, "load failed");
        else if (n.knobs_.fill)
            n.loaded_ = true;
    });
}

void Network1::show() {
    if (!loaded_) {
        logLine("ads: network1 show: nothing loaded");
        return;
    }
    if (!Clients::canShow("network1")) return;
    // Used up only once both checks have passed, so a refused show keeps its ad.
    loaded_ = false;
    const uint64_t id = Clients::open("network1", "");
    // Queued ahead of the closing timer, so "displayed" precedes "closed" even with a very short
    // autoCloseMs.
    Clients::emit1(When::NextUpdate, "displayed");
    if (knobs_.autoCloseMs > 0)
        after(knobs_.autoCloseMs, [id] {
            if (g_show.id == id) Clients::end(When::Now, "closed");
        });
}

// ---- Network 2

void Network2::init(const Lifetime& owner, Listener listener, const std::string& gameId) {
    owner_ = owner.ref();
    listener_ = std::move(listener);
    gameId_ = gameId;
    initCalled_ = true;
    logf("ads: network2 init game \"%s\"", gameId.c_str());
    if (gameId.empty()) logLine("ads: network2 has no game id in the settings");
    after(knobs_.initDelayMs, [] { Clients::emit2(When::Now, "init", ""); });
}

void Network2::setHasUserConsent(bool consent) {
    consent_ = consent;
    logf("ads: network2 user consent %s", consent ? "given" : "not given");
}

void Network2::load(const std::string& placementId) {
    ++loadRequests_;
    logf("ads: network2 load placement \"%s\"", placementId.c_str());
    if (!initCalled_) {
        logLine("ads: network2 load ignored: not initialised");
        return;
    }
    // Creates the entry on first use; each placement loads independently of the others.
    Placement& p = placements_[placementId];
    if (p.loading || p.loaded) return;
    p.loading = true;
    after(knobs_.loadDelayMs, [placementId] {
        // Looked up again by id, since a reset() may have emptied the map.
        auto it = g_n2.placements_.find(placementId);
        if (it == g_n2.placements_.end() || !it->second.loading) return;
        it->second.loading = false;
        if (g_n2.knobs_.fail)
            Clients::emit2(When::Now, "failed", placementId, true, "load failed");
        else if (g_n2.knobs_.fill)
            it->second.loaded = true;
    });
}

bool Network2::isLoaded(const std::string& placementId) const {
    // find() is used so that asking about an unknown placement does not add it.
    auto it = placements_.find(placementId);
    return it != placements_.end() && it->second.loaded;
}

void Network2::show(const std::string& placementId) {
    if (!isLoaded(placementId)) {
        logf("ads: network2 show \"%s\": nothing loaded", placementId.c_str());
        return;
    }
    if (!Clients::canShow("network2")) return;
    placements_[placementId].loaded = false;
    const uint64_t id = Clients::open("network2", placementId);
    Clients::emit2(When::NextUpdate, "displayed", placementId);
    // There is no "off" value here, unlike autoCloseMs: 0 completes the ad on the next update.
    after(knobs_.completeAfterMs, [id] {
        if (g_show.id == id) Clients::end(When::Now, "completed");
    });
}

}  // namespace lumo::ads
