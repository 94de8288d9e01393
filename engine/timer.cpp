/*
 * Keeps timers in a map by id and in a queue sorted by due time, and fires them from update() on
 * the loop's clock. A handle holds only the id, so using one whose timer is gone does nothing. The
 * queue key repeats the timer's `due`, so whoever changes `due` must take the old entry out first,
 * or cancel() and pause() could not find it.
 */
#include "engine/timer.h"

#include <algorithm>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "engine/runtime.h"

namespace lumo {
namespace {

struct Timer {
    uint64_t id = 0;
    LifeRef owner;
    double period = 0;
    double due = 0;
    int remaining = 1;  // <= 0 endless
    int fired = 0;
    bool paused = false;
    double pauseLeft = 0;
    std::function<void(int)> fn;
};

struct Registry {
    std::unordered_map<uint64_t, std::unique_ptr<Timer>> byId;
    std::set<std::pair<double, uint64_t>> queue;  // (due, id) of every live, unpaused timer
    uint64_t nextId = 1;
};
Registry& reg() {
    static Registry r;
    return r;
}

TimerHandle add(const Lifetime& owner, double period, int count, std::function<void(int)> fn) {
    auto t = std::make_unique<Timer>();
    auto& r = reg();
    t->id = r.nextId++;
    t->owner = owner.ref();
    t->period = std::max(0.0, period);
    t->due = runtime::now() + t->period;
    t->remaining = count;
    t->fn = std::move(fn);
    TimerHandle h(t->id);
    r.queue.insert({t->due, t->id});
    r.byId[t->id] = std::move(t);
    return h;
}

}  // namespace

// A timer whose owner has ended may stay in the map until it comes due, so the owner is checked as
// well.
bool TimerHandle::pending() const {
    auto it = reg().byId.find(id_);
    return it != reg().byId.end() && it->second->owner.alive();
}

namespace timer {

TimerHandle after(const Lifetime& owner, double delayMs, std::function<void()> fn) {
    return add(owner, delayMs, 1, [f = std::move(fn)](int) { f(); });
}

TimerHandle every(const Lifetime& owner, double periodMs, int count, std::function<void(int)> fn) {
    return add(owner, periodMs, count <= 0 ? 0 : count, std::move(fn));
}

void cancel(TimerHandle& h) {
    auto it = reg().byId.find(h.id());
    if (it != reg().byId.end()) {
        reg().queue.erase({it->second->due, it->second->id});
        reg().byId.erase(it);
    }
    h = TimerHandle();
}

void pause(TimerHandle h) {
    auto it = reg().byId.find(h.id());
    if (it == reg().byId.end() || it->second->paused) return;
    it->second->paused = true;
    // Due at 500 and paused at 300 leaves 200; resumed at 1000, the timer is due at 1200.
    it->second->pauseLeft = it->second->due - runtime::now();
    reg().queue.erase({it->second->due, it->second->id});
}

void resume(TimerHandle h) {
    auto it = reg().byId.find(h.id());
    if (it == reg().byId.end() || !it->second->paused) return;
    it->second->paused = false;
    it->second->due = runtime::now() + it->second->pauseLeft;
    reg().queue.insert({it->second->due, it->second->id});
}

size_t count() {
    size_t n = 0;
    for (auto& [id, t] : reg().byId) n += t->owner.alive();
    return n;
}

void clearAll() {
    reg().byId.clear();
    reg().queue.clear();
}

void update(double now) {
    auto& r = reg();
    // Fire due timers one at a time in due order (ties: creation order), so a short
    // period fires once per elapsed period and timers of different owners interleave.
    while (!r.queue.empty() && r.queue.begin()->first <= now) {
        auto [due, id] = *r.queue.begin();
        r.queue.erase(r.queue.begin());
        auto it = r.byId.find(id);
        if (it == r.byId.end()) continue;
        Timer* t = it->second.get();
        if (!t->owner.alive()) {
            r.byId.erase(it);
            continue;
        }
        ++t->fired;
        bool last = t->remaining > 0 && t->fired >= t->remaining;
        // A zero period must not spin forever within one frame.
        t->due = due + std::max(t->period, 1e-3);
        // The function is moved out because a callback that cancels its own timer destroys the
        // Timer, which would otherwise take the running function with it.
        auto fn = std::move(t->fn);
        int fired = t->fired;
        // Queued again before the call, so that cancel() or pause() inside the callback finds the
        // entry to remove.
        if (!last) r.queue.insert({t->due, id});
        fn(fired);
        // The callback may have cancelled its own timer.
        auto again = r.byId.find(id);
        if (again == r.byId.end()) continue;
        if (last) {
            r.byId.erase(again);
        } else {
            again->second->fn = std::move(fn);
        }
    }
}

}  // namespace timer
}  // namespace lumo
