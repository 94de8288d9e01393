#pragma once
// Two local interstitial advertising network clients, with the calls and phases an
// advertising manager uses. They show our own full-screen panel, never a third
// party's ad; load delay, fill and failure are test knobs (settings file:
// "ads.network1.test", "ads.network2.test"), so tests can drive every phase.
//
// Phases, each delivered to the listener on a later ads::update(), never inside the
// call that caused it; a listener whose owner has ended gets nothing:
//   network 1: "init" (initDelayMs after init), "displayed" (after show), "closed"
//              (the close control was tapped, or autoCloseMs passed), "failed" (a load
//              failed: knob `fail`; isError true).
//   network 2: "init", "displayed", "skipped" (closed before completeAfterMs),
//              "completed" (completeAfterMs on screen: the ad closes itself),
//              "failed" (knob `fail`).
// A load finishes loadDelayMs after it is asked for: with `fail` it reports "failed";
// with `fill` false it stays not loaded without any event (no ad to give); otherwise
// the ad is loaded (no event: ask isLoaded). A load while one is loading or loaded
// does nothing. show() with nothing loaded, or while an interstitial is on screen,
// only logs. Showing consumes the loaded ad.
//
// Time: the clients read the clock given to setClock (runtime::now) and act in
// update(), called once per frame on the loop.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/display.h"
#include "engine/json.h"
#include "engine/lifetime.h"
#include "engine/runtime.h"

namespace lumo::ads {

struct Event {
    std::string provider;  // "network1", "network2"
    std::string phase;
    std::string type = "interstitial";
    bool isError = false;
    std::string response;     // what went wrong, for "failed"
    std::string placementId;  // network 2
};
// {"provider": ..., "phase": ..., "type": ..., "isError": ..., ["response"], ["placementId"]}
Json toJson(const Event& e);
using Listener = std::function<void(const Event&)>;

struct Knobs {
    double initDelayMs = 100;
    double loadDelayMs = 1500;
    bool fill = true;
    bool fail = false;
    double autoCloseMs = 0;          // network 1: 0 = stays until the close control is tapped
    double completeAfterMs = 15000;  // network 2
};
// The knobs under `dottedPath` of the settings ("ads.network1.test"); missing values
// keep the defaults above.
Knobs knobsFromSettings(const std::string& dottedPath);
// Sets both clients' knobs from the settings file's "ads.network1.test" and
// "ads.network2.test" (after settings::load and after every reset()).
void loadKnobsFromSettings();

// The account and unit ids of the settings for a platform ("ios" or any other = Android).
struct Accounts {
    std::string network1AppId, network1InterstitialUnitId;
    std::string network2GameId, network2PlacementId;
};
Accounts accountsFor(const std::string& platform);

// Where an interstitial is drawn. open() covers the whole screen and must call
// onClose when its close control is tapped; close() takes it away.
class Surface {
  public:
    virtual ~Surface() = default;
    virtual void open(const std::string& provider, std::function<void()> onClose) = 0;
    virtual void close() = 0;
};
// The surface interstitials use (null: nothing is drawn; tapClose() still closes).
void setSurface(std::shared_ptr<Surface> s);
void setClock(std::function<double()> now);
// Delivers due events and ends due loads and shows; once per frame.
void update();
// An interstitial is on screen, and whose ("network1", "network2"; "" when none).
bool showing();
const std::string& showingProvider();
// As a tap on the close control of the interstitial on screen. False when none.
bool tapClose();
// Both clients back to new (not initialised, nothing loaded, default knobs, every
// pending event dropped, the surface closed). Tests and app restarts.
void reset();

// The first network's load request, always family-safe.
struct Request {
    std::string adUnitId;
    std::string maxAdContentRating = "G";
    bool designedForFamilies = true;
    bool hasUserConsent = false;
    bool childSafe = true;
};

class Network1 {
  public:
    void init(const Lifetime& owner, Listener listener, const std::string& appId, bool testMode = false);
    void load(const Request& request);
    bool isLoaded() const { return loaded_; }
    void show();

    void setKnobs(const Knobs& k) { knobs_ = k; }
    const Knobs& knobs() const { return knobs_; }
    // What the client was given, for tests.
    bool initialised() const { return initCalled_; }
    const std::string& appId() const { return appId_; }
    bool testMode() const { return testMode_; }
    const std::optional<Request>& lastRequest() const { return lastRequest_; }
    int loadRequests() const { return loadRequests_; }

  private:
    friend struct Clients;
    Knobs knobs_;
    bool initCalled_ = false, testMode_ = false, loading_ = false, loaded_ = false;
    std::string appId_;
    std::optional<Request> lastRequest_;
    int loadRequests_ = 0;
    LifeRef owner_;
    Listener listener_;
};

class Network2 {
  public:
    void init(const Lifetime& owner, Listener listener, const std::string& gameId);
    // Recorded and logged; the client never asks the user anything.
    void setHasUserConsent(bool consent);
    void load(const std::string& placementId);
    bool isLoaded(const std::string& placementId) const;
    void show(const std::string& placementId);

    void setKnobs(const Knobs& k) { knobs_ = k; }
    const Knobs& knobs() const { return knobs_; }
    bool initialised() const { return initCalled_; }
    const std::string& gameId() const { return gameId_; }
    std::optional<bool> userConsent() const { return consent_; }
    int loadRequests() const { return loadRequests_; }

  private:
    friend struct Clients;
    struct Placement {
        bool loading = false, loaded = false;
    };
    Knobs knobs_;
    bool initCalled_ = false;
    std::string gameId_;
    std::optional<bool> consent_;
    std::map<std::string, Placement> placements_;
    int loadRequests_ = 0;
    LifeRef owner_;
    Listener listener_;
};

Network1& network1();
Network2& network2();

// ---- Drawing on the stage. Kept here, inline, so that this module links without the
// display core; the runtime installs it with setSurface(std::make_shared<StageSurface>()).
//
// An opaque panel over the whole visible area on stage::layer(Layer::Top), which takes
// every touch, with an "AD" card in the middle and the close control "bclosea.png" in
// the top-right corner. A tap on the close control closes the interstitial on the next
// frame (never while the touch is being dispatched).
class StageSurface : public Surface {
  public:
    void open(const std::string& provider, std::function<void()> onClose) override {
        close();
        const runtime::Viewport& vp = runtime::viewport();
        const double cx = 480, cy = 360, w = vp.visibleW, h = vp.visibleH;
        group_ = display::newGroup(stage::layer(Layer::Top));
        group_->name = "interstitial";
        auto panel = display::newRect(group_.get(), cx, cy, w + 2, h + 2);
        panel->setFillColor(0.10, 0.12, 0.22);
        panel->setTouch([](TouchEvent&) { return true; });
        auto card = display::newRoundedRect(group_.get(), cx, cy, 560, 340, 28);
        card->setFillColor(0.98, 0.80, 0.25);
        display::TextOptions big;
        big.text = "AD";
        big.x = cx, big.y = cy - 30;
        big.font = "ComicRelief-Bold.ttf";
        big.fontSize = 120;
        display::newText(group_.get(), big)->setFillColor(0.10, 0.12, 0.22);
        display::TextOptions small = big;
        small.text = provider;
        small.y = cy + 90;
        small.fontSize = 32;
        display::newText(group_.get(), small)->setFillColor(0.10, 0.12, 0.22);
        auto closer = display::newImage(group_.get(), "bclosea.png", cx + w / 2 - 50, cy - h / 2 + 50);
        closer->name = "interstitial.close";
        closer->setTouch([onClose = std::move(onClose)](TouchEvent& e) {
            if (e.phase == TouchPhase::Ended) runtime::post(onClose);
            return true;
        });
    }
    void close() override {
        if (group_) group_->removeSelf();
        group_.reset();
    }

  private:
    GroupPtr group_;
};

}  // namespace lumo::ads
