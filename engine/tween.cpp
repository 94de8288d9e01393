/*
 * Runs property tweens: make() records the targets and values, and update() moves each tween
 * through its delay, start, passes and completion once per frame. The list owns the tweens and
 * sets the order in which they are applied, while the id map holds only the unfinished ones, for
 * handles and counting. Ending a tween marks it done and takes it out of the map; only the end of
 * update() frees it, so callbacks may start or cancel tweens while the list is being walked.
 */
#include "engine/tween.h"

#include <algorithm>
#include <unordered_map>

#include "engine/log.h"
#include "engine/runtime.h"

namespace lumo {
namespace {

struct Track {
    Prop prop;
    double start = 0, end = 0;
};

struct Tween {
    uint64_t id = 0;
    std::weak_ptr<DisplayObject> target;
    // Tells a tween that never had a target, which runs as a plain delay, from one whose target
    // has been destroyed, which must end.
    bool hasTarget = false;
    LifeRef owner;
    bool hasOwner = false;
    std::vector<Track> tracks;
    bool isFrom = false;
    double startTime = 0;  // clock time when the delay ends
    double time = 0;
    ease::Fn easing = ease::linear;
    int iterations = 1;  // <= 0 endless
    int pass = 0;
    bool started = false;
    bool done = false;
    bool paused = false;
    double pausedAt = 0;
    bool instantPending = false;  // time <= 0: complete on the next frame
    std::function<void()> onStart, onComplete, onRepeat;
};

struct Registry {
    std::vector<std::unique_ptr<Tween>> list;  // in start order
    std::unordered_map<uint64_t, Tween*> byId;
    uint64_t nextId = 1;
};
Registry& reg() {
    static Registry r;
    return r;
}

bool targetGone(const Tween& t) {
    if (t.hasOwner && !t.owner.alive()) return true;
    if (!t.hasTarget) return false;
    auto p = t.target.lock();
    return !p || p->removed();
}

// `f` is the eased progress: from 100 to 300, 0.25 gives 150. It is not clamped, so an easing that
// overshoots goes past the end value.
void applyAt(Tween& t, DisplayObject& o, double f) {
    for (auto& tr : t.tracks) o.setProp(tr.prop, tr.start + (tr.end - tr.start) * f);
}

TweenHandle make(const ObjPtr& target, const std::vector<PropValue>& props, TweenOpts opts, bool isFrom) {
    auto t = std::make_unique<Tween>();
    auto& r = reg();
    t->id = r.nextId++;
    if (target) {
        t->target = target;
        t->hasTarget = true;
    }
    if (opts.owner) {
        t->owner = opts.owner->ref();
        t->hasOwner = true;
    }
    t->isFrom = isFrom;
    t->time = opts.time;
    t->easing = opts.easing ? opts.easing : ease::linear;
    t->iterations = opts.iterations;
    t->onStart = std::move(opts.onStart);
    t->onComplete = std::move(opts.onComplete);
    t->onRepeat = std::move(opts.onRepeat);
    t->startTime = runtime::now() + std::max(0.0, opts.delay);
    // A tween started on a removed target ends silently.
    if (target && target->removed()) t->done = true;
    for (auto& pv : props) {
        // For to(), the start value 0 is a placeholder; update() reads the real one once the delay
        // is over.
        Track tr{pv.prop, 0, pv.value};
        if (isFrom && target && !t->done) {
            // from(): jump to the given values now; return to the current ones.
            tr.start = pv.value;
            tr.end = target->getProp(pv.prop);
            target->setProp(pv.prop, pv.value);
        }
        t->tracks.push_back(tr);
    }
    TweenHandle h(t->id);
    // A tween that is already done gets no map entry, so its handle reports not running; the next
    // update() drops it from the list.
    if (!t->done) r.byId[t->id] = t.get();
    r.list.push_back(std::move(t));
    return h;
}

// Leaves the Tween in the list, because update() or cancelAll() may be walking it and still hold a
// pointer to it.
void finish(Tween& t) {
    t.done = true;
    reg().byId.erase(t.id);
}

}  // namespace

bool TweenHandle::running() const {
    auto& r = reg();
    auto it = r.byId.find(id_);
    return it != r.byId.end() && !it->second->done;
}

namespace tween {

TweenHandle to(const ObjPtr& target, std::initializer_list<PropValue> props, TweenOpts opts) {
    return make(target, std::vector<PropValue>(props), std::move(opts), false);
}
TweenHandle to(const ObjPtr& target, const std::vector<PropValue>& props, TweenOpts opts) {
    return make(target, props, std::move(opts), false);
}
TweenHandle from(const ObjPtr& target, std::initializer_list<PropValue> props, TweenOpts opts) {
    return make(target, std::vector<PropValue>(props), std::move(opts), true);
}
TweenHandle from(const ObjPtr& target, const std::vector<PropValue>& props, TweenOpts opts) {
    return make(target, props, std::move(opts), true);
}

TweenHandle delay(const ObjPtr& target, double ms, std::function<void()> onComplete) {
    TweenOpts o;
    o.time = ms;
    o.onComplete = std::move(onComplete);
    return make(target, {}, std::move(o), false);
}

TweenHandle blink(const ObjPtr& target, double cycleMs) {
    TweenOpts o;
    o.time = cycleMs;
    o.iterations = 0;
    o.easing = ease::continuousLoop;
    // Set before the tween is made, since its start value is read from the object on the first
    // update.
    if (target) target->alpha = 1;
    return make(target, {{Prop::Alpha, 0}}, std::move(o), false);
}

void cancel(TweenHandle& h) {
    auto& r = reg();
    auto it = r.byId.find(h.id());
    if (it != r.byId.end()) finish(*it->second);
    h = TweenHandle();
}

void cancelAll(const DisplayObject* target) {
    for (auto& t : reg().list) {
        if (t->done || !t->hasTarget) continue;
        auto p = t->target.lock();
        if (p.get() == target) finish(*t);
    }
}

void cancelAll() {
    for (auto& t : reg().list)
        if (!t->done) finish(*t);
}

void pause(TweenHandle h) {
    auto it = reg().byId.find(h.id());
    if (it == reg().byId.end() || it->second->paused) return;
    it->second->paused = true;
    it->second->pausedAt = runtime::now();
}

void resume(TweenHandle h) {
    auto it = reg().byId.find(h.id());
    if (it == reg().byId.end() || !it->second->paused) return;
    it->second->paused = false;
    // Shifting the start by the length of the pause keeps the progress: started at 1000, paused at
    // 1200 and resumed at 1700, it now starts at 1500 and is still 200 in.
    it->second->startTime += runtime::now() - it->second->pausedAt;
}

size_t count() { return reg().byId.size(); }

void update(double now) {
    auto& r = reg();
    // Tweens started by callbacks during this update begin on the next frame.
    size_t n = r.list.size();
    for (size_t i = 0; i < n; ++i) {
        // Callbacks may append to the list and move its storage, so it is indexed afresh each
        // time; the Tween itself is on the heap and stays put.
        Tween* t = r.list[i].get();
        if (t->done || t->paused) continue;
        if (targetGone(*t)) {
            finish(*t);
            continue;
        }
        if (now < t->startTime) continue;
        ObjPtr obj = t->target.lock();
        if (!t->started) {
            t->started = true;
            // Read after the delay and before onStart, so changes made to the object during the
            // delay count. A from() tween already has both values from make().
            if (!t->isFrom && obj)
                for (auto& tr : t->tracks) tr.start = obj->getProp(tr.prop);
            if (t->onStart) {
                auto cb = t->onStart;
                cb();
                // onStart may have cancelled this tween, removed its target or ended its owner, so
                // nothing more may be applied to the object.
                if (t->done || targetGone(*t)) {
                    finish(*t);
                    continue;
                }
            }
            if (t->time <= 0) {
                // End values at once; completion on the next frame.
                if (obj) applyAt(*t, *obj, 1);
                t->instantPending = true;
                continue;
            }
        }
        if (t->instantPending) {
            finish(*t);
            if (t->onComplete) t->onComplete();
            continue;
        }
        double elapsed = now - t->startTime;
        // With time 200 and 3 iterations, 500 elapsed gives 2.5 passes: two are complete and the
        // third is at 0.5. At 600 the tween finishes.
        double passes = elapsed / t->time;
        bool endless = t->iterations <= 0;
        if (!endless && passes >= t->iterations) {
            // The final value goes through the easing too, so a curve that does not end at 1
            // leaves the object where the curve ends.
            if (obj) applyAt(*t, *obj, t->easing(1.0));
            // Finished before the callback runs, so that running() is already false and count() no
            // longer includes it there.
            finish(*t);
            if (t->onComplete) {
                auto cb = std::move(t->onComplete);
                cb();
            }
            continue;
        }
        int whole = int(passes);
        double frac = passes - whole;
        // A long frame can cross several passes; onRepeat then runs once for each, unless a
        // callback cancels the tween.
        while (t->pass < whole && !t->done) {
            ++t->pass;
            if (t->onRepeat) {
                auto cb = t->onRepeat;
                cb();
            }
        }
        if (t->done || targetGone(*t)) {
            finish(*t);
            continue;
        }
        if (obj) applyAt(*t, *obj, t->easing(frac));
    }
    // Drop finished tweens, keeping start order.
    r.list.erase(std::remove_if(r.list.begin(), r.list.end(), [](const auto& t) { return t->done; }), r.list.end());
}

}  // namespace tween
}  // namespace lumo
