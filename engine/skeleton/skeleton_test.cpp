#include "engine/skeleton/skeleton.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "tests/harness/playthrough.h"

namespace lumo {
namespace {

using test::LogCapture;

const char* kAtlas = R"(fix.png
size: 64, 64
format: RGBA8888
filter: Linear, Linear
repeat: none
body
  rotate: false
  xy: 0, 0
  size: 32, 48
  orig: 32, 48
  offset: 0, 0
  index: -1
hat
  rotate: false
  xy: 32, 0
  size: 24, 16
  orig: 24, 16
  offset: 0, 0
  index: -1
hat_red
  rotate: true
  xy: 32, 16
  size: 24, 16
  orig: 24, 16
  offset: 0, 0
  index: -1
dot
  rotate: false
  xy: 0, 48
  size: 20, 10
  orig: 40, 40
  offset: 5, 25
  index: -1
)";

// Two bones: "root" at the origin and "child" 10 units along root's x axis.
const char* kSkeleton = R"({
  "bones": [
    { "name": "root" },
    { "name": "child", "parent": "root", "x": 10, "length": 5 }
  ],
  "slots": [
    { "name": "body", "bone": "root", "attachment": "body" },
    { "name": "hat", "bone": "child", "attachment": "hat", "color": "ff8000" },
    { "name": "dot", "bone": "root" }
  ],
  "skins": {
    "default": {
      "body": { "body": { "y": 24, "width": 32, "height": 48 } },
      "hat": { "hat": {} },
      "dot": { "dot": { "x": 100 } }
    },
    "red": { "hat": { "hat": { "region": "hat_red" } } }
  },
  "animations": {
    "turn": { "bones": { "root": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": 90 } ] } } },
    "turnmove": { "duration": 1, "bones": {
      "root": { "rotate": [ { "time": 0, "angle": 90 } ] },
      "child": { "translate": [ { "time": 0, "x": 0, "y": 5 } ] } } },
    "steps": { "bones": { "child": { "translate": [
      { "time": 1, "x": 10 }, { "time": 2, "x": 30 }, { "time": 0, "x": 0, "curve": "stepped" } ] } } },
    "right": { "duration": 1, "bones": { "child": { "translate": [ { "time": 0, "x": 10 } ] } } },
    "grow": { "duration": 1, "bones": { "child": { "scale": [ { "time": 0, "x": 2, "y": 3 } ] } } },
    "fade": { "slots": { "hat": { "color": [ { "time": 0, "color": "ffffffff" }, { "time": 1, "color": "ffffff00" } ] } } },
    "blink": { "duration": 1, "slots": { "hat": { "attachment": [ { "time": 0, "name": "hat" }, { "time": 0.5, "name": null } ] } } },
    "a350": { "bones": { "root": { "rotate": [ { "time": 0, "angle": 350 } ] } } },
    "a10": { "bones": { "root": { "rotate": [ { "time": 0, "angle": 10 } ] } } },
    "empty": {}
  }
})";

std::shared_ptr<const SkeletonData> fixture() {
    static std::shared_ptr<const SkeletonData> d =
        SkeletonData::parse(kSkeleton, parseAtlas(kAtlas, "fix"), "fix");
    return d;
}

// A skeleton and its state, posed as a frame does.
struct Character {
    Skeleton skeleton{fixture()};
    AnimationState state{fixture()};
    void frame(float dt) {
        state.update(dt);
        state.apply(skeleton);
        skeleton.updateWorldTransform();
    }
    const Bone& bone(const char* name) { return *skeleton.findBone(name); }
};

constexpr float kEps = 1e-4f;

TEST(Skeleton, ParsesTheFixtureWithoutComplaint) {
    LogCapture log;
    auto d = SkeletonData::parse(kSkeleton, parseAtlas(kAtlas, "fix"), "fix");
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    EXPECT_EQ(d->bones.size(), 2u);
    EXPECT_EQ(d->slots.size(), 3u);
    ASSERT_EQ(d->skins.size(), 2u);
    EXPECT_EQ(d->skins[0].name, "default");
    EXPECT_FLOAT_EQ(d->findAnimation("turn")->duration, 1.f);
    EXPECT_FLOAT_EQ(d->findAnimation("steps")->duration, 2.f);
    EXPECT_FLOAT_EQ(d->findAnimation("empty")->duration, 0.f);
}

TEST(Skeleton, ChildWorldTransformFollowsRotateAndTranslateKeys) {
    Character c;
    // Setup pose: the child sits 10 units along x.
    EXPECT_NEAR(c.bone("child").worldX, 10, kEps);
    EXPECT_NEAR(c.bone("child").worldY, 0, kEps);

    // Root turned 90 degrees, child moved (0, 5) locally: local (10, 5) turns to (-5, 10).
    c.state.setAnimation(0, "turnmove", true);
    c.frame(0.1f);
    EXPECT_NEAR(c.bone("child").worldX, -5, kEps);
    EXPECT_NEAR(c.bone("child").worldY, 10, kEps);
    EXPECT_NEAR(std::atan2(c.bone("child").c, c.bone("child").a) * 180 / std::numbers::pi, 90, 1e-3);

    // Halfway through a 0 -> 90 turn.
    Character t;
    t.state.setAnimation(0, "turn", false);
    t.frame(0.5f);
    EXPECT_NEAR(t.bone("child").worldX, 10 * std::cos(std::numbers::pi / 4), kEps);
    EXPECT_NEAR(t.bone("child").worldY, 10 * std::sin(std::numbers::pi / 4), kEps);

    // Scale keys multiply the setup scale.
    Character g;
    g.state.setAnimation(0, "grow", true);
    g.frame(0.1f);
    EXPECT_NEAR(g.bone("child").scaleX, 2, kEps);
    EXPECT_NEAR(g.bone("child").d, 3, kEps);
}

TEST(Skeleton, SteppedAndLinearKeys) {
    // "steps": x 0 at 0 (stepped), 10 at 1 (linear), 30 at 2; one-shot holds its last key.
    struct Case {
        float time;
        float x;
    } cases[] = {{0.f, 0}, {0.5f, 0}, {0.99f, 0}, {1.f, 10}, {1.5f, 20}, {1.75f, 25}, {2.f, 30}, {3.f, 30}};
    for (const Case& cs : cases) {
        Character c;
        c.state.setAnimation(0, "steps", false);
        c.frame(cs.time);
        EXPECT_NEAR(c.bone("child").x, 10 + cs.x, 1e-3) << "t = " << cs.time;
    }
    // Looping wraps the time: 2.5 s is 0.5 s into the second cycle.
    Character l;
    l.state.setAnimation(0, "steps", true);
    l.frame(3.5f);
    EXPECT_NEAR(l.bone("child").x, 10 + 20, 1e-3);
}

TEST(Skeleton, MixBlendsFromTheOldPoseToTheNewOverHalfASecond) {
    Character c;
    c.state.setAnimation(0, "turnmove", true);  // root at 90, child at (10, 5)
    c.frame(0.2f);
    c.state.setAnimation(0, "right", true);  // child at (20, 0); root not keyed: back to its setup 0
    struct Case {
        float dt;
        float rootRotation, childX, childY;
    } cases[] = {{0.f, 90, 10, 5},
                 {0.125f, 67.5f, 12.5f, 3.75f},
                 {0.125f, 45, 15, 2.5f},
                 {0.25f, 0, 20, 0},
                 {0.5f, 0, 20, 0}};
    for (const Case& cs : cases) {
        c.frame(cs.dt);
        EXPECT_NEAR(c.bone("root").rotation, cs.rootRotation, 1e-3);
        EXPECT_NEAR(c.bone("child").x, cs.childX, 1e-3);
        EXPECT_NEAR(c.bone("child").y, cs.childY, 1e-3);
    }
    EXPECT_EQ(c.state.currentName(0), "right");

    // Slot colours blend too, and rotations take the short way round (350 -> 10 passes through 0).
    Character k;
    k.state.setDefaultMix(1.f);
    k.state.setAnimation(0, "fade", false);
    k.frame(1.f);  // alpha 0
    k.state.setAnimation(0, "empty", false);
    k.frame(0.25f);
    EXPECT_NEAR(k.skeleton.slots()[1].color.a, 0.25f, 1e-3);  // towards the setup alpha 1
    EXPECT_NEAR(k.skeleton.slots()[1].color.g, 0.75f + 0.25f * 128 / 255.f, 1e-3);

    Character r;
    r.state.setAnimation(0, "a350", true);
    r.frame(0.1f);
    r.state.setAnimation(0, "a10", true);
    r.frame(0.25f);
    EXPECT_NEAR(r.bone("root").a, 1, 1e-4);  // cos of 0 (mod 360), not of 180
    EXPECT_NEAR(r.bone("root").c, 0, 1e-4);
}

TEST(Skeleton, ChangingAgainDuringAMixStartsFromTheBlendedPose) {
    Character c;
    c.state.setAnimation(0, "turnmove", true);
    c.frame(0.1f);
    c.state.setAnimation(0, "right", true);
    c.frame(0.25f);  // child x halfway, 15
    c.state.setAnimation(0, "turnmove", true);
    c.frame(0.f);
    EXPECT_NEAR(c.bone("child").x, 15, 1e-3);  // no jump
    c.frame(0.5f);
    EXPECT_NEAR(c.bone("child").x, 10, 1e-3);
    EXPECT_NEAR(c.bone("root").rotation, 90, 1e-3);
}

TEST(Skeleton, HigherTracksApplyOverLowerOnes) {
    Character c;
    c.state.setAnimation(0, "turnmove", true);
    c.state.setAnimation(10, "right", true);  // keys only the child's translation
    c.frame(0.1f);
    EXPECT_NEAR(c.bone("root").rotation, 90, kEps);  // from track 0
    EXPECT_NEAR(c.bone("child").x, 20, kEps);        // track 10 wins
    EXPECT_NEAR(c.bone("child").y, 0, kEps);
    c.state.clearTrack(10);
    c.frame(0.f);
    EXPECT_NEAR(c.bone("child").y, 5, kEps);
    EXPECT_EQ(c.state.currentName(10), "");
}

// Queueing: an animation behind the current one, with the current one looping or not.
TEST(AnimationQueue, StartsWhereTheDelayAndTheCurrentAnimationSay) {
    struct Case {
        const char* what;
        bool loop;     // the current animation ("turn", 1 s long)
        float before;  // its own time when the next one is queued
        float delay;
        float speed;     // time scale
        float startsAt;  // its own time when the queued one starts; < 0: at once
    } cases[] = {
        {"loop, end of the first cycle", true, 0.3f, 0, 1, 1.f},
        {"loop, end of the second cycle", true, 1.3f, 0, 1, 2.f},
        {"loop, on a cycle boundary", true, 1.f, 0, 1, 2.f},
        {"loop, delay beyond its length", true, 0.3f, 2.5f, 1, 2.5f},
        {"loop, delay at double speed", true, 0.2f, 0.8f, 2, 0.8f},
        {"one-shot, at its end", false, 0.3f, 0, 1, 1.f},
        {"one-shot, ended already", false, 1.5f, 0, 1, -1},
        {"one-shot, negative delay as 0", false, 0.5f, -3, 1, 1.f},
        {"one-shot, delay already passed", false, 0.6f, 0.4f, 1, -1},
        {"one-shot, delay beyond its end", false, 0.3f, 1.7f, 1, 1.7f},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.what);
        Character c;
        c.state.setTimeScale(cs.speed);
        c.state.setAnimation(0, "turn", cs.loop);
        c.frame(cs.before / cs.speed);
        ASSERT_NEAR(c.state.trackTime(0), cs.before, 1e-4);
        c.state.addAnimation(0, "right", true, cs.delay);
        if (cs.startsAt < 0) {
            EXPECT_EQ(c.state.currentName(0), "right");
            EXPECT_NEAR(c.state.trackTime(0), 0, 1e-6);
            continue;
        }
        c.frame((cs.startsAt - cs.before - 0.01f) / cs.speed);
        EXPECT_EQ(c.state.currentName(0), "turn");
        c.frame(0.02f / cs.speed);
        EXPECT_EQ(c.state.currentName(0), "right");
        EXPECT_NEAR(c.state.trackTime(0), 0.01, 1e-4);  // the time past the start carries over
    }
}

TEST(AnimationQueue, ChainsOneShotsAndAFinishedOneStaysCurrent) {
    Character c;
    c.state.setAnimation(0, "right", true);
    c.frame(0.4f);
    c.state.addAnimation(0, "turn", false, 0);   // at 1.0 of "right"
    c.state.addAnimation(0, "steps", false, 0);  // when "turn" ends, 1 s later
    c.frame(0.7f);
    EXPECT_EQ(c.state.currentName(0), "turn");
    c.frame(0.85f);
    EXPECT_EQ(c.state.currentName(0), "turn");
    c.frame(0.1f);
    EXPECT_EQ(c.state.currentName(0), "steps");
    c.frame(5.f);
    EXPECT_EQ(c.state.currentName(0), "steps");  // ended, still current
    EXPECT_NEAR(c.bone("child").x, 40, 1e-3);    // holding its last pose

    // setAnimation drops the queue.
    c.state.setAnimation(0, "right", true);
    c.state.addAnimation(0, "turn", false, 0);
    c.state.setAnimation(0, "turnmove", true);
    c.frame(3.f);
    EXPECT_EQ(c.state.currentName(0), "turnmove");

    // On an empty track a queued animation starts at once.
    c.state.addAnimation(1, "fade", false, 2.f);
    EXPECT_EQ(c.state.currentName(1), "fade");
}

TEST(AnimationQueue, CompleteAndEndEventsReachTheTrackListener) {
    Character c;
    std::vector<std::string> seen;
    c.state.setTrackListener(0, [&](const TrackEvent& e) {
        seen.push_back((e.type == TrackEventType::Complete ? "complete " : "end ") + e.animation);
    });
    c.state.setAnimation(0, "turn", true);
    c.frame(0.9f);
    c.frame(0.2f);  // first cycle ends
    c.frame(1.f);   // second cycle ends
    c.state.addAnimation(0, "right", false, 0);
    c.frame(1.f);  // turn's third cycle ends, right starts
    c.frame(1.f);  // right (one-shot) completes once
    c.frame(1.f);
    c.state.setAnimation(0, "turn", false);
    const std::vector<std::string> want = {"complete turn", "complete turn",  "complete turn",
                                           "end turn",      "complete right", "end right"};
    EXPECT_EQ(seen, want);

    // Other tracks' events go to their own listeners.
    c.state.setTrackListener(0, nullptr);
    int track1 = 0;
    c.state.setTrackListener(1, [&](const TrackEvent&) { ++track1; });
    c.state.setAnimation(1, "right", false);
    c.frame(1.5f);
    EXPECT_EQ(track1, 1);
    EXPECT_EQ(seen.size(), want.size());
}

TEST(AnimationQueue, ListenersMayChangeOrDestroyTheState) {
    // A listener that sets the next animation on completion.
    Character c;
    c.state.setTrackListener(0, [&](const TrackEvent& e) {
        if (e.type == TrackEventType::Complete && e.animation == "turn")
            c.state.setAnimation(0, "right", true);
    });
    c.state.setAnimation(0, "turn", false);
    c.frame(1.2f);
    EXPECT_EQ(c.state.currentName(0), "right");

    // A listener that destroys its own state, with more events pending: nothing runs afterwards.
    auto owned = std::make_unique<AnimationState>(fixture());
    int calls = 0;
    owned->setTrackListener(0, [&](const TrackEvent&) {
        ++calls;
        owned.reset();
    });
    owned->setTrackListener(1, [&](const TrackEvent&) { ++calls; });
    owned->setAnimation(0, "turn", false);
    owned->setAnimation(1, "turn", false);
    owned->update(2.f);  // both tracks complete
    EXPECT_EQ(owned, nullptr);
    EXPECT_EQ(calls, 1);
}

TEST(Skeleton, SkinsSwitchAttachments) {
    Character c;
    std::vector<SkeletonQuad> quads;
    c.skeleton.collectQuads(quads);
    ASSERT_EQ(quads.size(), 2u);  // body and hat; the dot slot shows nothing
    EXPECT_NEAR(quads[1].corners[0].u, 32 / 64.f, kEps);

    ASSERT_TRUE(c.skeleton.setSkin("red"));
    EXPECT_EQ(c.skeleton.skinName(), "red");
    c.skeleton.collectQuads(quads);
    ASSERT_EQ(quads.size(), 2u);
    // hat_red is stored turned clockwise at (32, 16), 16 wide and 24 tall on the page: the image's
    // top-left corner is the rectangle's top-right one.
    const float want[4][2] = {{48, 16}, {48, 40}, {32, 40}, {32, 16}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(quads[1].corners[k].u * 64, want[k][0], 1e-3) << k;
        EXPECT_NEAR(quads[1].corners[k].v * 64, want[k][1], 1e-3) << k;
    }
    // The body is not in "red": it still comes from the default skin.
    EXPECT_NEAR(quads[0].corners[2].u, 0.5f, kEps);

    {
        LogCapture log;
        EXPECT_FALSE(c.skeleton.setSkin("blue"));
        EXPECT_TRUE(log.has("no skin \"blue\""));
    }
    EXPECT_EQ(c.skeleton.skinName(), "red");
    ASSERT_TRUE(c.skeleton.setSkin("default"));
    c.skeleton.collectQuads(quads);
    EXPECT_NEAR(quads[1].corners[0].u, 32 / 64.f, kEps);
}

TEST(Skeleton, QuadsPlaceImagesWithOffsetsColoursAndAttachmentKeys) {
    Character c;
    c.skeleton.setAttachment("dot", "dot");
    std::vector<SkeletonQuad> quads;
    c.skeleton.collectQuads(quads);
    ASSERT_EQ(quads.size(), 3u);
    // Body: 32 x 48 centred at (0, 24), y up at scale 1: top-left (-16, 48).
    EXPECT_NEAR(quads[0].corners[0].x, -16, kEps);
    EXPECT_NEAR(quads[0].corners[0].y, 48, kEps);
    EXPECT_NEAR(quads[0].corners[2].x, 16, kEps);
    EXPECT_NEAR(quads[0].corners[2].y, 0, kEps);
    // Hat colour ff8000 (alpha ff).
    EXPECT_NEAR(quads[1].color.g, 128 / 255.f, 1e-3);
    EXPECT_NEAR(quads[1].color.a, 1, kEps);
    // Dot: a 20 x 10 piece of a 40 x 40 image, 5 from its left and 25 from its bottom, centred at x 100.
    EXPECT_NEAR(quads[2].corners[0].x, 85, kEps);  // 100 - 20 + 5
    EXPECT_NEAR(quads[2].corners[0].y, 15, kEps);  // -20 + 25 + 10
    EXPECT_NEAR(quads[2].corners[2].x, 105, kEps);
    EXPECT_NEAR(quads[2].corners[2].y, 5, kEps);

    // Attachment keys: the hat shows until 0.5 s, then nothing; a zero alpha slot draws nothing.
    c.state.setAnimation(0, "blink", true);
    c.frame(0.25f);
    c.skeleton.collectQuads(quads);
    EXPECT_EQ(quads.size(), 2u);  // the dot is reset by apply (setup pose: none)
    c.frame(0.5f);
    c.skeleton.collectQuads(quads);
    EXPECT_EQ(quads.size(), 1u);
    EXPECT_EQ(c.skeleton.attachmentName("hat"), std::nullopt);

    Character f;
    f.state.setAnimation(0, "fade", false);
    f.frame(2.f);
    f.skeleton.collectQuads(quads);
    EXPECT_EQ(quads.size(), 1u);
}

TEST(Skeleton, MirroredInstanceGivesMirroredUprightQuads) {
    // The loader's flip: (scaleX, -scaleY) on the root. Upright: the image's top above its bottom on a
    // y-down screen; mirrored: its left edge on the right.
    Skeleton normal(fixture()), mirrored(fixture());
    normal.setScale(0.5f, -0.5f);
    mirrored.setScale(-0.5f, -0.5f);
    normal.updateWorldTransform();
    mirrored.updateWorldTransform();
    std::vector<SkeletonQuad> a, b;
    normal.collectQuads(a);
    mirrored.collectQuads(b);
    ASSERT_EQ(a.size(), b.size());
    ASSERT_FALSE(a.empty());
    for (size_t i = 0; i < a.size(); ++i) {
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(b[i].corners[k].x, -a[i].corners[k].x, kEps);
            EXPECT_NEAR(b[i].corners[k].y, a[i].corners[k].y, kEps);
            EXPECT_FLOAT_EQ(b[i].corners[k].u, a[i].corners[k].u);
        }
        for (const auto* q : {&a[i], &b[i]}) {
            EXPECT_LT(q->corners[0].y, q->corners[3].y);  // top-left above bottom-left
            EXPECT_LT(q->corners[1].y, q->corners[2].y);
        }
        EXPECT_LT(a[i].corners[0].x, a[i].corners[1].x);
        EXPECT_GT(b[i].corners[0].x, b[i].corners[1].x);
    }
    // The body stands on the origin, above it on screen, half size.
    EXPECT_NEAR(a[0].corners[0].y, -24, kEps);
    EXPECT_NEAR(a[0].corners[3].y, 0, kEps);
}

TEST(Skeleton, InstancesOfOneCharacterAnimateIndependently) {
    clearSkeletonDataCache();
    std::map<std::string, int> reads;
    TextLoader loader = [&](const std::string& path) -> std::optional<std::string> {
        ++reads[path];
        if (path == "twin/twin.json") return std::string(kSkeleton);
        if (path == "twin/twin.atlas") return std::string(kAtlas);
        return std::nullopt;
    };
    auto d1 = loadSkeletonData("twin/twin.json", "twin/twin.atlas", loader);
    auto d2 = loadSkeletonData("twin/twin.json", "twin/twin.atlas", loader);
    EXPECT_EQ(d1, d2);  // parsed once
    EXPECT_EQ(reads["twin/twin.json"], 1);

    Skeleton s1(d1), s2(d2);
    AnimationState a1(d1), a2(d2);
    a1.setAnimation(0, "turn", true);
    a2.setAnimation(0, "turn", true);
    a2.setTimeScale(0.5f);
    s2.setSkin("red");
    a1.update(0.5f);
    a2.update(0.5f);
    a1.apply(s1);
    a2.apply(s2);
    s1.updateWorldTransform();
    s2.updateWorldTransform();
    EXPECT_NEAR(s1.findBone("root")->rotation, 45, 1e-3);
    EXPECT_NEAR(s2.findBone("root")->rotation, 22.5f, 1e-3);
    a1.setAnimation(0, "right", false);
    EXPECT_EQ(a2.currentName(0), "turn");
    EXPECT_EQ(s1.skinName(), "default");
    EXPECT_EQ(s2.skinName(), "red");
    clearSkeletonDataCache();
}

TEST(Skeleton, MissingAnimationSkinOrFileLogsAndKeepsGoing) {
    LogCapture log;
    Character c;
    c.state.setAnimation(0, "turnmove", true);
    c.frame(0.1f);
    EXPECT_FALSE(c.state.setAnimation(0, "dance", true));
    EXPECT_FALSE(c.state.addAnimation(0, "dance", true, 0));
    EXPECT_FALSE(c.state.setAnimation(99, "turn", true));
    c.frame(0.1f);
    EXPECT_EQ(c.state.currentName(0), "turnmove");
    EXPECT_NEAR(c.bone("child").worldX, -5, kEps);  // same pose
    EXPECT_TRUE(log.has("no animation \"dance\" in fix"));
    EXPECT_TRUE(log.has("track 99"));

    // Missing files, malformed or empty JSON: empty data, a log line each, nothing drawn, no crash.
    clearSkeletonDataCache();
    TextLoader loader = [](const std::string& path) -> std::optional<std::string> {
        if (path == "bad.json") return std::string("{ \"bones\": [ ");
        if (path == "list.json") return std::string("[1, 2]");
        if (path == "nobones.json") return std::string(R"({"bones": [{"name": "a", "parent": "b"}]})");
        if (path == "ok.atlas") return std::string(kAtlas);
        return std::nullopt;
    };
    const std::pair<const char*, const char*> files[] = {{"gone.json", "ok.atlas"},
                                                         {"bad.json", "ok.atlas"},
                                                         {"list.json", "ok.atlas"},
                                                         {"nobones.json", "ok.atlas"},
                                                         {"bad.json", "gone.atlas"}};
    for (auto [json, atlas] : files) {
        SCOPED_TRACE(json);
        log.lines.clear();
        auto d = loadSkeletonData(json, atlas, loader);
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->empty());
        EXPECT_FALSE(log.lines.empty());
        Skeleton s(d);
        AnimationState st(d);
        EXPECT_FALSE(st.setAnimation(0, "turn", true));
        EXPECT_FALSE(s.setSkin("red"));
        st.update(1.f / 60);
        st.apply(s);
        s.updateWorldTransform();
        std::vector<SkeletonQuad> quads(3);
        s.collectQuads(quads);
        EXPECT_TRUE(quads.empty());
        EXPECT_EQ(st.currentName(0), "");
    }
    // Null data is an empty skeleton too; a state never poses a skeleton of other data.
    Skeleton none(nullptr);
    EXPECT_TRUE(none.empty());
    log.lines.clear();
    c.state.apply(none);
    EXPECT_TRUE(log.has("other data"));
    clearSkeletonDataCache();
}

TEST(Skeleton, BadMembersAreSkippedAndTheRestKept) {
    LogCapture log;
    auto d = SkeletonData::parse(R"({
      "bones": [ { "name": "root" }, { "name": "arm", "parent": "nope" }, { "x": 3 },
                 { "name": "leg", "parent": "root", "x": "far" } ],
      "slots": [ { "name": "s", "bone": "arm" }, { "name": "t", "bone": "leg", "attachment": "ghost",
                   "color": "nothex" } ],
      "skins": { "default": { "t": { "ghost": {} }, "s": {} } },
      "animations": { "a": { "bones": { "leg": { "spin": [], "rotate": [ { "time": 1, "angle": 9,
                     "curve": "bezier" } ] }, "arm": {} } } }
    })",
                                 parseAtlas(kAtlas), "broken");
    EXPECT_EQ(d->bones.size(), 2u);  // root and leg
    EXPECT_FLOAT_EQ(d->bones[1].x, 0);
    ASSERT_EQ(d->slots.size(), 1u);
    EXPECT_EQ(d->slots[0].color.r, 1.f);
    ASSERT_NE(d->findAnimation("a"), nullptr);
    EXPECT_FLOAT_EQ(d->findAnimation("a")->duration, 1.f);
    for (const char* part :
         {"parent \"nope\"", "without a name", "\"x\" is not a number", "unknown bone \"arm\"", "bad colour",
          "unknown slot \"s\"", "no region \"ghost\"", "unknown timeline \"spin\"", "unknown curve",
          "unknown bone, skipped"})
        EXPECT_TRUE(log.has(part)) << part;
    // The slot shows nothing: its attachment had no region.
    Skeleton s(d);
    std::vector<SkeletonQuad> quads;
    s.collectQuads(quads);
    EXPECT_TRUE(quads.empty());
}

}  // namespace
}  // namespace lumo

namespace lumo {
namespace {

// The small example of FORMAT.md, read from the document itself, loads without a complaint and draws
// the body standing on the origin with the hat on top; the "red" skin swaps the hat's region.
TEST(Skeleton, TheFormatDocumentExampleLoads) {
    auto doc = readTextFileFromDisk(std::string(LUMO_SOURCE_DIR) + "/engine/skeleton/FORMAT.md");
    ASSERT_TRUE(doc);
    auto block = [&](const std::string& caption) {
        size_t at = doc->find(caption);
        if (at == std::string::npos) return std::string();
        size_t open = doc->find("```", at);
        size_t start = doc->find('\n', open) + 1;
        size_t close = doc->find("```", start);
        return doc->substr(start, close - start);
    };
    std::string atlas = block("`skelo/demo/demo.atlas`:"), json = block("`skelo/demo/demo.json`:");
    ASSERT_FALSE(atlas.empty());
    ASSERT_FALSE(json.empty());
    LogCapture log;
    auto d = SkeletonData::parse(json, parseAtlas(atlas, "demo.atlas"), "demo.json");
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    ASSERT_EQ(d->bones.size(), 3u);

    Skeleton s(d);
    s.setScale(1, -1);
    AnimationState st(d);
    ASSERT_TRUE(st.setAnimation(0, "idle", true));
    st.update(0.25f);
    st.apply(s);
    s.updateWorldTransform();
    std::vector<SkeletonQuad> quads;
    s.collectQuads(quads);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_NEAR(quads[0].corners[3].y, 0, kEps);         // the body's bottom on the origin
    EXPECT_NEAR(quads[0].corners[0].y, -48, kEps);       // its top 48 above on screen
    EXPECT_NEAR(s.findBone("head")->rotation, 0, 1e-3);  // halfway from -5 to 5
    EXPECT_LT(quads[1].corners[0].y, -48);               // the hat above the body
    const float u = quads[1].corners[0].v;
    ASSERT_TRUE(s.setSkin("red"));
    s.collectQuads(quads);
    EXPECT_NEAR(quads[1].corners[0].v - u, 16 / 64.f, kEps);
    EXPECT_TRUE(st.setAnimation(0, "jump", false));
}

}  // namespace
}  // namespace lumo
