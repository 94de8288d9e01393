// Animation state: tracks, queues, mixing, track events, and posing a skeleton.
#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/skeleton/skeleton.h"

namespace lumo {

// One playing animation on a track. Entries form a chain: the track owns the current one, which
// owns the one it is mixing from, and so on to the oldest. Dropping a `from` therefore frees
// everything older as well. `animation` is not owned; it points into the skeleton data that the
// state keeps alive.
struct AnimationState::Entry {
    const Animation* animation = nullptr;
    bool loop = false;
    double trackTime = 0;  // own time since it started, not wrapped
    double mixTime = 0;    // time since it started mixing in from `from`
    float mixDuration = 0;
    bool completed = false;       // a one-shot's Complete was sent
    std::unique_ptr<Entry> from;  // the animation it is mixing from (which keeps playing)
};

namespace {

// Deepest chain of animations mixing into one another (a track changed again while still mixing).
constexpr int kMaxMixDepth = 6;
// Pose values per bone (rotation, x, y, scaleX, scaleY) and per slot (r, g, b, a).
constexpr size_t kBoneValues = 5, kSlotValues = 4;

// With a duration of 2 and a track time of 5, a loop is at 1 and a one-shot stays at its end, 2.
// The zero-duration case returns early because fmod by zero gives NaN.
double animationTime(const Animation& a, bool loop, double trackTime) {
    if (a.duration <= 0) return 0;
    if (loop) return std::fmod(trackTime, double(a.duration));
    return std::min(trackTime, double(a.duration));
}

// Index of the key in effect at time t and the fraction towards the next key (0 when stepped or last).
std::pair<size_t, float> locate(const std::vector<float>& times, const std::vector<CurveType>* curves,
                                float t) {
    // Finds the first key later than `t` and steps back one. With keys at 0, 1 and 3 and t = 2,
    // the result is key 1 and fraction 0.5. Before the first key, key 0 holds. Callers index their
    // values with the result, so a timeline needs at least one key.
    auto it = std::upper_bound(times.begin(), times.end(), t);
    if (it == times.begin()) return {0, 0.f};
    size_t i = size_t(it - times.begin()) - 1;
    if (i + 1 >= times.size() || (curves && (*curves)[i] == CurveType::Stepped)) return {i, 0.f};
    float span = times[i + 1] - times[i];
    return {i, span > 0 ? (t - times[i]) / span : 1.f};
}

float lerpAngle(float from, float to, float a) {
    float diff = to - from;
    // Brings the difference into -180 up to but not including 180, so the turn takes the short
    // way: from 350 to 10 the difference -340 becomes 20, and halfway is 360, not 180.
    diff -= 360.f * std::floor((diff + 180.f) / 360.f);
    return from + diff * a;
}

void savePose(const Skeleton& sk, std::vector<float>& pose) {
    // Bones come first, then slots, in one flat array. With 10 bones, slot 2 starts at 10 x 5 + 2
    // x 4 = 58. applyEntry() computes the same offsets, so a change of layout must be made in
    // both.
    pose.resize(sk.bones().size() * kBoneValues + sk.slots().size() * kSlotValues);
    float* p = pose.data();
    for (const Bone& b : sk.bones()) {
        *p++ = b.rotation;
        *p++ = b.x;
        *p++ = b.y;
        *p++ = b.scaleX;
        *p++ = b.scaleY;
    }
    for (const Slot& s : sk.slots()) {
        *p++ = s.color.r;
        *p++ = s.color.g;
        *p++ = s.color.b;
        *p++ = s.color.a;
    }
}

}  // namespace

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data)
    : data_(std::move(data)), alive_(std::make_shared<bool>(true)) {
    // Null data is replaced by an empty set with a default skin, so the other methods can use
    // `data_` without checking it.
    if (!data_) {
        auto d = std::make_shared<SkeletonData>();
        d->skins.push_back(SkinData{"default", {}});
        data_ = std::move(d);
    }
}

AnimationState::~AnimationState() {
    *alive_ = false;
}

void AnimationState::setDefaultMix(float seconds) {
    defaultMix_ = std::isfinite(seconds) ? std::max(0.f, seconds) : 0;
}

void AnimationState::setMix(std::string_view from, std::string_view to, float seconds) {
    const Animation* a = data_->findAnimation(from);
    const Animation* b = data_->findAnimation(to);
    if (!a || !b) {
        logf("skeleton: no animation \"%.*s\" in %s", int((a ? to : from).size()), (a ? to : from).data(),
             data_->source.c_str());
        return;
    }
    seconds = std::isfinite(seconds) ? std::max(0.f, seconds) : 0;
    // The pair is ordered: a mix set from one animation to another does not apply to the way back.
    // Setting the same pair again overwrites its time.
    for (auto& [x, y, s] : mixes_)
        if (x == a && y == b) {
            s = seconds;
            return;
        }
    mixes_.emplace_back(a, b, seconds);
}

float AnimationState::mixTime(const Animation* from, const Animation* to) const {
    for (const auto& [x, y, s] : mixes_)
        if (x == from && y == to) return s;
    return defaultMix_;
}

AnimationState::Track* AnimationState::trackAt(int track, bool create, const char* what) {
    if (track < 0 || track > kMaxTrack) {
        logf("skeleton: %s on track %d, outside 0..%d, ignored", what, track, kMaxTrack);
        return nullptr;
    }
    if (size_t(track) >= tracks_.size()) {
        if (!create) return nullptr;
        tracks_.resize(size_t(track) + 1);
    }
    return &tracks_[size_t(track)];
}

// Makes `q` the current animation and turns the old one into its `from`. `startTime` is the time
// already passed since the switch was due; both clocks begin there, so a late frame loses no time.
// Events are only stored here; the callers dispatch them once the tracks are consistent.
void AnimationState::start(int index, Track& t, const Queued& q, double startTime) {
    auto e = std::make_unique<Entry>();
    e->animation = q.animation;
    e->loop = q.loop;
    e->trackTime = startTime;
    e->mixTime = startTime;
    if (t.current) {
        e->mixDuration = mixTime(t.current->animation, q.animation);
        // End is sent when an animation is replaced, not when its mixing out finishes.
        emit(TrackEvent{index, TrackEventType::End, t.current->animation->name, 0});
        e->from = std::move(t.current);
        // Cuts the chain at six entries, the new one included, which bounds the recursion in
        // applyEntry() when a track is changed again and again during mixes.
        Entry* deep = e.get();
        for (int depth = 1; deep->from; ++depth, deep = deep->from.get())
            if (depth >= kMaxMixDepth) {
                deep->from.reset();
                break;
            }
        // With no mix time, or a late start that already covers it, the old animation is dropped
        // at once.
        if (e->mixTime >= e->mixDuration) e->from.reset();
    }
    t.current = std::move(e);
    // A late start can already cover whole plays: a loop of 0.5 started at 1.2 reports two cycles
    // here.
    completions(index, *t.current, 0);
    computeTrigger(t);
}

// Sets when the front of the queue takes over, measured in the current entry's track time. A
// positive delay is that time itself, not a pause after the animation's end; zero or a negative
// delay waits for the end. It must run again whenever the current entry or the queue's front
// changes.
void AnimationState::computeTrigger(Track& t) {
    if (t.queue.empty() || !t.current) return;
    const Queued& q = t.queue.front();
    const Entry& cur = *t.current;
    if (q.delay > 0) {
        t.trigger = q.delay;
        return;
    }
    const double dur = cur.animation->duration;
    if (!cur.loop) {
        t.trigger = dur;
    } else if (dur <= 0) {
        t.trigger = cur.trackTime;
    } else {
        // With a duration of 2 and a track time of 5, two cycles are done and the trigger is (2 +
        // 1) x 2 = 6.
        t.trigger = (std::floor(cur.trackTime / dur) + 1) * dur;  // end of the cycle in progress
    }
}

void AnimationState::completions(int index, Entry& e, double before) {
    const double dur = e.animation->duration;
    if (e.loop) {
        if (dur <= 0) return;
        // A step across several cycles sends one event with the total count: a loop of 1 going
        // from 0.5 to 3.2 sends one Complete with 3.
        const double cyclesBefore = std::floor(before / dur), cycles = std::floor(e.trackTime / dur);
        if (cycles > cyclesBefore)
            emit(TrackEvent{index, TrackEventType::Complete, e.animation->name, int(cycles)});
    } else if (!e.completed && e.trackTime >= dur) {
        // Track time runs on past a one-shot's end, so without this flag Complete would be sent
        // again on every update.
        e.completed = true;
        emit(TrackEvent{index, TrackEventType::Complete, e.animation->name, 1});
    }
}

bool AnimationState::setAnimation(int track, std::string_view name, bool loop) {
    Track* t = trackAt(track, true, "setAnimation");
    if (!t) return false;
    const Animation* anim = data_->findAnimation(name);
    if (!anim) {
        logf("skeleton: no animation \"%.*s\" in %s", int(name.size()), name.data(), data_->source.c_str());
        return false;
    }
    // Cleared only after the name was found, so an unknown name leaves the current animation and
    // its queue playing.
    t->queue.clear();
    start(track, *t, Queued{anim, loop, 0}, 0);
    dispatch();
    return true;
}

bool AnimationState::addAnimation(int track, std::string_view name, bool loop, float delay) {
    Track* t = trackAt(track, true, "addAnimation");
    if (!t) return false;
    const Animation* anim = data_->findAnimation(name);
    if (!anim) {
        logf("skeleton: no animation \"%.*s\" in %s", int(name.size()), name.data(), data_->source.c_str());
        return false;
    }
    if (!std::isfinite(delay)) delay = 0;
    Queued q{anim, loop, delay};
    if (!t->current) {
        start(track, *t, q, 0);
    } else {
        t->queue.push_back(q);
        // Only the front of the queue has a trigger; for later entries start() computes it when
        // they reach the front.
        if (t->queue.size() == 1) {
            computeTrigger(*t);
            // The moment may already be past, as with a one-shot of 1 now at 3. The new animation
            // then starts at once from 0, without carrying over the extra 2.
            if (t->trigger <= t->current->trackTime) {
                t->queue.pop_front();
                start(track, *t, q, 0);
            }
        }
    }
    dispatch();
    return true;
}

void AnimationState::clearTrack(int track) {
    Track* t = trackAt(track, false, "clearTrack");
    if (!t) return;
    t->queue.clear();
    if (t->current) {
        // There is no mix out: the entry is dropped with its chain, and the next apply() poses
        // without this track. The listener stays, so it still receives this End.
        emit(TrackEvent{track, TrackEventType::End, t->current->animation->name, 0});
        t->current.reset();
    }
    dispatch();
}

void AnimationState::clearTracks() {
    for (size_t i = 0; i < tracks_.size(); ++i) {
        tracks_[i].queue.clear();
        if (tracks_[i].current) {
            emit(TrackEvent{int(i), TrackEventType::End, tracks_[i].current->animation->name, 0});
            tracks_[i].current.reset();
        }
    }
    dispatch();
}

std::string AnimationState::currentName(int track) const {
    if (track < 0 || size_t(track) >= tracks_.size() || !tracks_[size_t(track)].current) return {};
    return tracks_[size_t(track)].current->animation->name;
}

double AnimationState::trackTime(int track) const {
    if (track < 0 || size_t(track) >= tracks_.size() || !tracks_[size_t(track)].current) return 0;
    return tracks_[size_t(track)].current->trackTime;
}

bool AnimationState::isLooping(int track) const {
    if (track < 0 || size_t(track) >= tracks_.size() || !tracks_[size_t(track)].current) return false;
    return tracks_[size_t(track)].current->loop;
}

void AnimationState::setTrackListener(int track, Listener listener) {
    if (Track* t = trackAt(track, true, "setTrackListener")) t->listener = std::move(listener);
}

void AnimationState::advance(int index, Track& t, double dt) {
    Entry& cur = *t.current;
    const double before = cur.trackTime;
    // Older entries move on too, so an animation keeps playing while it is mixed out.
    for (Entry* e = &cur; e; e = e->from.get()) {
        e->trackTime += dt;
        e->mixTime += dt;
    }
    for (Entry* e = &cur; e && e->from; e = e->from.get())
        if (e->mixTime >= e->mixDuration) e->from.reset();
    // Only the current entry reports Complete; those mixing out have had their End. This must come
    // before the loop below, where start() may free the entry that `cur` refers to.
    completions(index, cur, before);
    // One long step can pass several queued animations. With the trigger at 1 and the track at
    // 1.3, the next one starts at 0.3 and is then tested against its own trigger.
    while (!t.queue.empty() && t.current->trackTime >= t.trigger) {
        const double leftover = t.current->trackTime - t.trigger;
        Queued q = t.queue.front();
        t.queue.pop_front();
        start(index, t, q, leftover);
    }
}

void AnimationState::update(float dt) {
    if (!std::isfinite(dt) || dt < 0) dt = 0;
    const double step = double(dt) * double(timeScale_);
    // When a listener calls update(), the flag is already set. It then stays set, and the
    // dispatch() in progress delivers the new events.
    const bool outer = !dispatching_;
    dispatching_ = true;  // hold events until every track has moved
    for (size_t i = 0; i < tracks_.size(); ++i)
        if (tracks_[i].current) advance(int(i), tracks_[i], step);
    if (outer) {
        dispatching_ = false;
        dispatch();
    }
}

void AnimationState::emit(TrackEvent event) {
    pending_.push_back(std::move(event));
}

// A listener may start or clear animations. The nested dispatch() returns at once and this loop
// sends the added events in order, after those already waiting.
void AnimationState::dispatch() {
    if (dispatching_) return;
    dispatching_ = true;
    // A copy of its own, because `alive_` itself is gone if a listener destroys the state. After
    // that the loop must leave without touching any member.
    std::shared_ptr<bool> alive = alive_;
    while (!pending_.empty()) {
        TrackEvent ev = std::move(pending_.front());
        pending_.pop_front();
        if (size_t(ev.track) >= tracks_.size()) continue;
        Listener listener = tracks_[size_t(ev.track)].listener;  // a copy: the listener may replace itself
        if (!listener) continue;
        listener(ev);
        if (!*alive) return;  // the listener destroyed this state
    }
    dispatching_ = false;
}

void AnimationState::apply(Skeleton& sk) const {
    // Timelines address bones and slots by index, so they fit only a skeleton built from the very
    // same data object.
    if (&sk.data() != data_.get()) {
        if (!warnedData_) {
            logf("skeleton: animation state applied to a skeleton of other data (%s)",
                 sk.data().source.c_str());
            warnedData_ = true;
        }
        return;
    }
    // Starting from the setup pose keeps values that are no longer keyed from staying as the last
    // frame left them.
    sk.setToSetupPose();
    for (const Track& t : tracks_) {
        if (!t.current) continue;
        // Saved again for each track, so every track is laid over the result of the lower ones.
        savePose(sk, base_);
        applyEntry(*t.current, sk, 0);
    }
}

// Poses `sk` with entry `e` over the pose it holds. While `e` is mixing in, the older entry is applied
// first and the result blended towards `e`'s pose: values `e` keys go to its samples, the others back to
// the pose beneath the track (base_).
void AnimationState::applyEntry(const Entry& e, Skeleton& sk, int depth) const {
    float alpha = 1;
    if (e.from && e.mixDuration > 0) {
        // 0.1 s into a mix of 0.4 s gives 0.25: a quarter of the new pose and three quarters of
        // the older one.
        alpha = float(std::min(1.0, e.mixTime / double(e.mixDuration)));
        if (alpha < 1) applyEntry(*e.from, sk, depth + 1);
    }
    if (targets_.size() <= size_t(depth)) targets_.resize(size_t(depth) + 1);
    // Taken after the recursive call, since that call may grow `targets_` and so invalidate an
    // earlier reference.
    std::vector<float>& target = targets_[size_t(depth)];
    target = base_;

    const Animation& anim = *e.animation;
    const float time = float(animationTime(anim, e.loop, e.trackTime));
    const SkeletonData& d = *data_;
    for (const BoneTimeline& tl : anim.bones) {
        const BoneData& setup = d.bones[size_t(tl.bone)];
        float* v = &target[size_t(tl.bone) * kBoneValues];
        auto [i, f] = locate(tl.times, &tl.curves, time);
        if (tl.property == BoneProperty::Rotate) {
            float a = tl.values[i];
            // locate() gives a fraction of 0 at the last key, so this test also keeps `i + 1`
            // inside the array.
            if (f > 0) a += (tl.values[i + 1] - a) * f;
            // Rotation and translation keys are offsets from the setup pose and scale keys are
            // factors of it. Since they build on the setup and not on the pose beneath, a higher
            // track replaces a lower one's values.
            v[0] = setup.rotation + a;
            continue;
        }
        float x = tl.values[i * 2], y = tl.values[i * 2 + 1];
        if (f > 0) {
            x += (tl.values[i * 2 + 2] - x) * f;
            y += (tl.values[i * 2 + 3] - y) * f;
        }
        if (tl.property == BoneProperty::Translate) {
            v[1] = setup.x + x;
            v[2] = setup.y + y;
        } else {
            v[3] = setup.scaleX * x;
            v[4] = setup.scaleY * y;
        }
    }
    const size_t slotBase = d.bones.size() * kBoneValues;
    for (const ColorTimeline& tl : anim.colors) {
        float* v = &target[slotBase + size_t(tl.slot) * kSlotValues];
        auto [i, f] = locate(tl.times, &tl.curves, time);
        SkeletonColor c = tl.colors[i];
        if (f > 0) {
            const SkeletonColor& n = tl.colors[i + 1];
            c = {c.r + (n.r - c.r) * f, c.g + (n.g - c.g) * f, c.b + (n.b - c.b) * f, c.a + (n.a - c.a) * f};
        }
        // Colours replace the slot's colour outright, unlike the bone values.
        v[0] = c.r, v[1] = c.g, v[2] = c.b, v[3] = c.a;
    }

    const float* p = target.data();
    for (Bone& b : sk.bones()) {
        if (alpha >= 1) {
            b.rotation = p[0], b.x = p[1], b.y = p[2], b.scaleX = p[3], b.scaleY = p[4];
        } else {
            b.rotation = lerpAngle(b.rotation, p[0], alpha);
            // The bone still holds the older entry's pose. If that put x at 10, the new animation
            // does not key x and the base is 0, a blend of 0.25 gives 7.5, so x eases back without
            // a jump.
            b.x += (p[1] - b.x) * alpha;
            b.y += (p[2] - b.y) * alpha;
            b.scaleX += (p[3] - b.scaleX) * alpha;
            b.scaleY += (p[4] - b.scaleY) * alpha;
        }
        p += kBoneValues;
    }
    for (Slot& s : sk.slots()) {
        if (alpha >= 1) {
            s.color = {p[0], p[1], p[2], p[3]};
        } else {
            s.color.r += (p[0] - s.color.r) * alpha;
            s.color.g += (p[1] - s.color.g) * alpha;
            s.color.b += (p[2] - s.color.b) * alpha;
            s.color.a += (p[3] - s.color.a) * alpha;
        }
        p += kSlotValues;
    }
    // Attachments switch at once to the new animation's keys.
    for (const AttachmentTimeline& tl : anim.attachments) {
        // No curves are passed because names cannot be blended. Slots that the new animation does
        // not key keep the older one's attachment until the mix ends.
        auto [i, f] = locate(tl.times, nullptr, time);
        (void)f;
        sk.setSlotAttachment(tl.slot, tl.names[i]);
    }
}

}  // namespace lumo
