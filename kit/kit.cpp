/*
 * Keeps the advertising hook and two timer handles as function-local statics, built on first use;
 * the timers are handed out by reference.
 */
#include "kit/kit.h"

#include "engine/log.h"

namespace lumo::kit {
namespace {
std::function<void()>& hook() {
    static std::function<void()> h;
    return h;
}
}  // namespace

void setAdsHook(std::function<void()> fn) {
    hook() = std::move(fn);
}

void callAdsHook() {
    // Runs a copy, so the hook may replace itself while it is being called.
    if (auto fn = hook()) {
        fn();
    } else {
        logLine("muestranuncios");
    }
}

TimerHandle& memTimer() {
    static TimerHandle t;
    return t;
}

TimerHandle& memTimerT() {
    static TimerHandle t;
    return t;
}

}  // namespace lumo::kit
