#pragma once
// Tweens of display-object properties, driven by the loop's clock.
//
// to(): from the object's values when the tween starts (after its delay) to the
// given ones. from(): the object jumps to the given values at once (also during
// the delay) and returns to the values it had when from() was called.
// iterations: 1 by default; n passes; 0 or -1 endless; each pass starts again from
// the start values. onStart runs after the delay, onRepeat at the end of each pass
// but the last, onComplete after the last. A tween with no properties is a delay.
// time <= 0: end values at once, onComplete on the next frame.
// Cancelling leaves values where they are and runs no callback. A tween whose
// target has been removed ends silently; so does one whose owner has ended.
// Two tweens on one property both run, applied in start order (the later wins).
// cancelAll() cancels every tween of the app but never the scene manager's own
// transition and overlay animations, which do not live here.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "engine/display.h"
#include "engine/easing.h"

namespace lumo {

struct PropValue {
    Prop prop;
    double value;
};

struct TweenOpts {
    double time = 500;
    double delay = 0;
    ease::Fn easing = ease::linear;
    int iterations = 1;
    std::function<void()> onStart;
    std::function<void()> onComplete;
    std::function<void()> onRepeat;
    // The owner whose end cancels the tween besides the target (a scene); optional.
    const Lifetime* owner = nullptr;
};

class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(uint64_t id) : id_(id) {}
    uint64_t id() const { return id_; }
    explicit operator bool() const { return id_ != 0; }
    // True while the tween has not completed and has not been cancelled.
    bool running() const;

private:
    uint64_t id_ = 0;
};

namespace tween {

TweenHandle to(const ObjPtr& target, std::initializer_list<PropValue> props, TweenOpts opts = {});
TweenHandle to(const ObjPtr& target, const std::vector<PropValue>& props, TweenOpts opts = {});
TweenHandle from(const ObjPtr& target, std::initializer_list<PropValue> props, TweenOpts opts = {});
TweenHandle from(const ObjPtr& target, const std::vector<PropValue>& props, TweenOpts opts = {});
// A delay with callbacks only, on an object (it dies with the object and with cancelAll).
TweenHandle delay(const ObjPtr& target, double ms, std::function<void()> onComplete);
// Alpha 1 -> 0 -> 1 over each cycle of the given time until cancelled.
TweenHandle blink(const ObjPtr& target, double cycleMs);

void cancel(TweenHandle& h);
void cancelAll(const DisplayObject* target);
void cancelAll();
// Paused tweens keep their progress.
void pause(TweenHandle h);
void resume(TweenHandle h);
size_t count();

// Advances every tween to time nowMs; the loop calls it once per frame.
void update(double nowMs);

}  // namespace tween
}  // namespace lumo
