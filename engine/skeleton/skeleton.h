#pragma once
// Skeletal animation runtime: skeleton data (bones, slots, skins, animations) read from our own JSON
// format with a texture atlas (both in engine/skeleton/FORMAT.md), a posed skeleton instance, an
// animation state with tracks, mixing and queues, and the draw output as textured quads.
//
// Pure C++: no SDL and no display objects. A display adapter draws the quads of collectQuads() with the
// character's page texture inside the character's display group.
//
// Per frame, for each character:   state.update(dt);  state.apply(skeleton);
//                                  skeleton.updateWorldTransform();  skeleton.collectQuads(quads);
//
// Sharing: SkeletonData is immutable and shared (shared_ptr<const>) by every instance of a character;
// a Skeleton and an AnimationState belong to one character and are never shared.
#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/skeleton/atlas.h"

namespace lumo {

// ---------------------------------------------------------------------------------------------------
// Draw output

struct SkeletonColor {
    float r = 1, g = 1, b = 1, a = 1;  // 0..1, straight (not premultiplied) alpha
};

struct SkeletonVertex {
    float x = 0, y = 0;  // in the character group's local coordinates: design units, +y down
    float u = 0, v = 0;  // page texture coordinates, 0..1, v down
};

// One region attachment as a textured quad. Corners are the image's own top-left, top-right,
// bottom-right and bottom-left (whatever the atlas rotation); draw triangles (0, 1, 2) and (0, 2, 3).
// Positions already include the skeleton root scale (so a mirrored skeleton gives mirrored corners).
struct SkeletonQuad {
    std::array<SkeletonVertex, 4> corners;
    SkeletonColor color;  // slot colour times attachment colour
};

// ---------------------------------------------------------------------------------------------------
// Loading

// Returns the text of a file, or nullopt when it cannot be read. The engine's resource reader plugs in
// here; the default (an empty function) reads from disk.
using TextLoader = std::function<std::optional<std::string>(const std::string& path)>;
std::optional<std::string> readTextFileFromDisk(const std::string& path);

// ---------------------------------------------------------------------------------------------------
// Skeleton data (immutable once parsed)

enum class CurveType : uint8_t { Linear, Stepped };

struct BoneData {
    std::string name;
    int parent = -1;  // index of a bone listed earlier, -1 for a root bone
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1, length = 0;
};

struct SlotData {
    std::string name;
    int bone = 0;
    int attachment = -1;  // attachment name id (SkeletonData::attachmentNames), -1 for none
    SkeletonColor color;
};

// A region attachment, prepared for drawing: the image's four corners (top-left, top-right,
// bottom-right, bottom-left) in the bone's space (y up) and their page uvs.
struct RegionAttachment {
    std::string name;
    std::string region;
    std::array<float, 8> corners{};  // x0, y0, ... x3, y3
    std::array<float, 8> uvs{};      // u0, v0, ... u3, v3
    SkeletonColor color;
};

struct SkinData {
    std::string name;
    // For each slot index: (attachment name id, index into SkeletonData::attachments).
    std::vector<std::vector<std::pair<int, int>>> bySlot;
};

enum class BoneProperty : uint8_t { Rotate, Translate, Scale };

struct BoneTimeline {
    int bone = 0;
    BoneProperty property = BoneProperty::Rotate;
    std::vector<float> times;
    std::vector<float> values;  // one value per key for Rotate (angle), two (x, y) otherwise
    std::vector<CurveType> curves;
};

struct ColorTimeline {
    int slot = 0;
    std::vector<float> times;
    std::vector<SkeletonColor> colors;
    std::vector<CurveType> curves;
};

struct AttachmentTimeline {
    int slot = 0;
    std::vector<float> times;
    std::vector<int> names;  // attachment name ids, -1 for none
};

struct Animation {
    std::string name;
    float duration = 0;  // seconds
    std::vector<BoneTimeline> bones;
    std::vector<ColorTimeline> colors;
    std::vector<AttachmentTimeline> attachments;
};

struct SkeletonData {
    std::vector<BoneData> bones;  // parents before children
    std::vector<SlotData> slots;  // in draw order, back to front
    std::vector<SkinData> skins;  // skins[0] is "default" (present, maybe empty)
    std::vector<RegionAttachment> attachments;
    std::vector<Animation> animations;
    std::vector<std::string> attachmentNames;  // name ids used by slots, skins and timelines
    std::string source;                        // where it was read from, for log lines

    bool empty() const { return bones.empty(); }
    int findBone(std::string_view name) const;  // -1 when missing
    int findSlot(std::string_view name) const;
    int findSkin(std::string_view name) const;
    int findAttachmentName(std::string_view name) const;
    const Animation* findAnimation(std::string_view name) const;

    // Parses skeleton JSON text, resolving regions through the atlas. Never throws: malformed text
    // gives empty data with a log line; a bad member (unknown bone, missing region, bad colour) is
    // logged and skipped. `where` names the source in log lines.
    static std::shared_ptr<const SkeletonData> parse(std::string_view json, const Atlas& atlas,
                                                     std::string_view where = "");
};

// Reads and parses a character's skeleton and atlas through `loader` (disk when empty). Parsed data is
// kept in a small cache keyed by the two paths (the most recently used 32 characters), so a second
// character of the same files skips the parsing; each caller still builds its own Skeleton and
// AnimationState. A file that cannot be read, or skeleton text that is malformed, gives empty data
// (never null) and one log line; such failures are not cached. Clear the cache when the loader starts
// reading another resource root (the same paths would otherwise give the old data).
std::shared_ptr<const SkeletonData> loadSkeletonData(const std::string& jsonPath,
                                                     const std::string& atlasPath,
                                                     const TextLoader& loader = {});
void clearSkeletonDataCache();

// ---------------------------------------------------------------------------------------------------
// Skeleton instance

struct Bone {
    // Local pose, relative to the parent (y up, degrees counter-clockwise).
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    // World transform after updateWorldTransform(), in the character group's coordinates (root scale
    // included): a point (px, py) of the bone's space lands at (a px + b py + worldX, c px + d py + worldY).
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;
};

struct Slot {
    SkeletonColor color;
    int attachmentName = -1;                       // name id, -1 for none
    const RegionAttachment* attachment = nullptr;  // resolved through the skin, then the default skin
};

class Skeleton {
  public:
    // Null data gives an empty skeleton (no bones, no quads).
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& data() const { return *data_; }
    const std::shared_ptr<const SkeletonData>& dataPtr() const { return data_; }
    bool empty() const { return data_->empty(); }

    // Root scale, applied over every root bone. The character loader passes (scaleX, -scaleY): skeleton
    // data is y up, the screen y down, so a positive loader scaleY draws the character upright and a
    // negative scaleX mirrors it.
    void setScale(float scaleX, float scaleY);
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }

    // Wears the named skin ("default" for the base skin alone): every slot's attachment name is looked up
    // again, first in that skin, then in the default skin. A name the data lacks is logged and the
    // current skin kept; returns whether the skin was found.
    bool setSkin(std::string_view name);
    const std::string& skinName() const;

    // Shows the named attachment in a slot (nullopt: nothing). Logs and returns false for an unknown slot.
    // An animation state's apply() poses slots afresh, so call this after apply() to override it.
    bool setAttachment(std::string_view slot, std::optional<std::string_view> attachment);
    // The slot's current attachment name, nullopt when it shows nothing or the slot is unknown.
    std::optional<std::string> attachmentName(std::string_view slot) const;

    // Puts every bone and slot back to the setup pose (the skin stays).
    void setToSetupPose();
    // Computes every bone's world transform from the local poses and the root scale.
    void updateWorldTransform();

    // Replaces the contents of `out` with one quad per visible attachment, in draw order (back to front).
    // Slots whose colour has zero alpha are skipped. Uses the world transforms of the last
    // updateWorldTransform().
    void collectQuads(std::vector<SkeletonQuad>& out) const;

    std::vector<Bone>& bones() { return bones_; }
    const std::vector<Bone>& bones() const { return bones_; }
    std::vector<Slot>& slots() { return slots_; }
    const std::vector<Slot>& slots() const { return slots_; }
    Bone* findBone(std::string_view name);
    const Bone* findBone(std::string_view name) const;

    // Sets a slot's attachment by name id (-1: none), resolving it through the skins. For the runtime.
    void setSlotAttachment(int slot, int nameId);

  private:
    const RegionAttachment* resolve(int slot, int nameId) const;

    std::shared_ptr<const SkeletonData> data_;
    std::vector<Bone> bones_;
    std::vector<Slot> slots_;
    int skin_ = 0;
    float scaleX_ = 1, scaleY_ = 1;
};

// ---------------------------------------------------------------------------------------------------
// Animation state

enum class TrackEventType : uint8_t {
    Complete,  // the animation reached its end: once for a one-shot, at every cycle's end for a loop
    End,       // the animation stopped being the track's current one (replaced or cleared)
};

struct TrackEvent {
    int track = 0;
    TrackEventType type = TrackEventType::Complete;
    std::string animation;
    int loops = 0;  // completed cycles so far (Complete only)
};

// Plays animations on numbered tracks (0 to kMaxTrack). apply() poses the skeleton from its setup pose,
// then applies the tracks in ascending order; a higher track overrides the values its animation has
// timelines for and leaves the rest to the tracks below.
//
// Each track has a current animation and a queue. Times are in seconds of the animations' own time:
// update(dt) advances every track by dt x timeScale().
//
// Mixing: when a track's current animation is replaced (setAnimation, or a queued one starting), the pose
// blends from the old animation (which keeps playing) to the new one over the mix time (the default mix,
// 0.5 s, unless setMix gave one for the pair). Bone values and colours blend linearly (rotations the short
// way round); attachment keys of the new animation apply at once. An animation put on an empty track
// applies at full weight at once.
class AnimationState {
  public:
    using Listener = std::function<void(const TrackEvent&)>;
    static constexpr int kMaxTrack = 31;

    explicit AnimationState(std::shared_ptr<const SkeletonData> data);
    ~AnimationState();
    AnimationState(const AnimationState&) = delete;
    AnimationState& operator=(const AnimationState&) = delete;

    void setDefaultMix(float seconds);
    float defaultMix() const { return defaultMix_; }
    // Mix time from one animation to another (overrides the default for that ordered pair).
    void setMix(std::string_view from, std::string_view to, float seconds);

    void setTimeScale(float scale) { timeScale_ = scale; }
    float timeScale() const { return timeScale_; }

    // Makes `name` the track's current animation at once (its time starts at 0), mixing from the old one,
    // and drops the track's queue. Unknown name, or a track outside 0..kMaxTrack: logs, changes nothing,
    // returns false.
    bool setAnimation(int track, std::string_view name, bool loop);

    // Queues `name` behind the last animation of the track (the current one when the queue is empty).
    // `delay` is in seconds of that previous animation's own time, counted from its start:
    //   delay > 0: it starts when the previous animation's time reaches `delay` (at once if the previous
    //              one is current and already past it);
    //   delay <= 0: it starts when the previous one ends: a one-shot at its duration (at once if it is
    //              current and has already ended), a looping one at the end of its current cycle (for
    //              a queued one, its first cycle).
    // Time beyond the starting point carries into the new animation. On an empty track the animation
    // starts at once and the delay is ignored. Unknown name: logs, queues nothing, returns false.
    bool addAnimation(int track, std::string_view name, bool loop, float delay);

    // Removes the track's current animation (the pose beneath shows at once) and its queue.
    void clearTrack(int track);
    void clearTracks();

    // Name of the track's current animation; a one-shot that has ended stays current. "" when none.
    std::string currentName(int track) const;
    // Own time of the track's current animation in seconds (not wrapped for loops), 0 when none.
    double trackTime(int track) const;
    bool isLooping(int track) const;

    // Receives the track's Complete and End events. Events are delivered after the state change that
    // caused them, from update(), setAnimation(), addAnimation() or clearTrack(); a listener may call any
    // method of this state, and none is called once the state is destroyed.
    void setTrackListener(int track, Listener listener);

    // Advances every track (negative or non-finite dt counts as 0).
    void update(float dt);
    // Poses the skeleton. The skeleton must be built from the same data; otherwise this logs and does
    // nothing.
    void apply(Skeleton& skeleton) const;

    const SkeletonData& data() const { return *data_; }

  private:
    struct Entry;
    struct Queued {
        const Animation* animation;
        bool loop;
        float delay;
    };
    struct Track {
        std::unique_ptr<Entry> current;
        std::deque<Queued> queue;
        double trigger = 0;  // current's own time at which queue.front() starts
        Listener listener;
    };

    Track* trackAt(int track, bool create, const char* what);
    float mixTime(const Animation* from, const Animation* to) const;
    void start(int index, Track& t, const Queued& q, double startTime);
    void computeTrigger(Track& t);
    void advance(int index, Track& t, double dt);
    void completions(int index, Entry& e, double before);
    void emit(TrackEvent event);
    void dispatch();
    void applyEntry(const Entry& e, Skeleton& sk, int depth) const;

    std::shared_ptr<const SkeletonData> data_;
    std::vector<Track> tracks_;
    std::vector<std::tuple<const Animation*, const Animation*, float>> mixes_;
    float defaultMix_ = 0.5f;
    float timeScale_ = 1;
    std::deque<TrackEvent> pending_;
    bool dispatching_ = false;
    std::shared_ptr<bool> alive_;

    // Scratch poses for apply(): the pose before the current track, and per mixing depth the targets.
    mutable std::vector<float> base_;
    mutable std::vector<std::vector<float>> targets_;
    mutable bool warnedData_ = false;
};

}  // namespace lumo
