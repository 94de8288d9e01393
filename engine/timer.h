#pragma once
// Timers on the loop's clock. A due timer fires on the first frame at or after its due
// time; a period shorter than a frame fires once per elapsed period in that frame, in
// due order, so 15 ms x 250 lasts 3750 ms of clock time. Timers of several owners fire
// in due order (ties: creation order). Every timer has an owner (a scene, an object,
// or appLife()) and is cancelled when the owner ends.
#include <cstdint>
#include <functional>

#include "engine/lifetime.h"

namespace lumo {

class TimerHandle {
public:
    TimerHandle() = default;
    explicit TimerHandle(uint64_t id) : id_(id) {}
    uint64_t id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    bool pending() const;

private:
    uint64_t id_ = 0;
};

namespace timer {

// Fires once after delayMs.
TimerHandle after(const Lifetime& owner, double delayMs, std::function<void()> fn);
// Fires every periodMs, `count` times (0 or -1: until cancelled). fn gets the 1-based count.
TimerHandle every(const Lifetime& owner, double periodMs, int count, std::function<void(int)> fn);
void cancel(TimerHandle& h);
void pause(TimerHandle h);
void resume(TimerHandle h);
size_t count();
// Drops every timer (shutdown).
void clearAll();

// Fires every due timer up to nowMs; the loop calls it once per frame.
void update(double nowMs);

}  // namespace timer
}  // namespace lumo
