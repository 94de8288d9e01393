// Tweens, timers, touch, ownership and the scene manager, on the virtual clock.
#include <gtest/gtest.h>

#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/timer.h"
#include "engine/tween.h"
#include "engine/widgets.h"
#include "tests/harness/harness.h"
#include "tests/harness/playthrough.h"

namespace lumo {
namespace {

// Gives a fresh group on the scenes layer at each call. The tests create their Harness first and
// then call this.
GroupPtr layerGroup() { return display::newGroup(stage::layer(Layer::Scenes)); }

TEST(Tween, ToFromDelayAndIterations) {
    test::Harness h(test::emptyStage());
    auto g = layerGroup();
    auto a = display::newRect(g.get(), 0, 0, 10, 10);
    auto b = display::newRect(g.get(), 0, 0, 10, 10);
    b->alpha = 1;
    int completes = 0, repeats = 0;
    tween::to(a, {{Prop::X, 100}}, {.time = 1000, .onComplete = [&] { ++completes; }});
    // from(): jumps at once, even during the delay, then returns.
    tween::from(b, {{Prop::Alpha, 0}}, {.time = 500, .delay = 500});
    // Checked before the clock has moved at all: from() itself writes the start value.
    EXPECT_EQ(b->alpha, 0);
    h.advance(500);
    // Half of the 1000 ms has passed, so X is near 50, with a little room for the frame steps of
    // the clock.
    EXPECT_NEAR(a->x, 50, 2);
    EXPECT_NEAR(b->alpha, 0, 0.05);
    // 1020 ms in total, just past both ends: a runs for 1000 ms, and b for its 500 ms delay plus
    // 500 ms.
    h.advance(520);
    EXPECT_EQ(a->x, 100);
    EXPECT_EQ(completes, 1);
    EXPECT_NEAR(b->alpha, 1, 0.05);

    auto c = display::newRect(g.get(), 0, 0, 10, 10);
    tween::to(c, {{Prop::Y, 10}}, {.time = 100, .iterations = 3, .onComplete = [&] { ++completes; },
                                   .onRepeat = [&] { ++repeats; }});
    h.advance(250);
    // At 250 ms two passes of 100 ms are over and the third is half done, hence two repeats and Y
    // near 5.
    EXPECT_EQ(repeats, 2);
    EXPECT_NEAR(c->y, 5, 1.5);  // each pass starts again from the start value
    h.advance(100);
    // The count was 1 from the first tween, so three passes add a single completion, at the end of
    // the last.
    EXPECT_EQ(completes, 2);
    EXPECT_EQ(c->y, 10);
}

TEST(Tween, CancelSemanticsAndRemovedTargets) {
    test::Harness h(test::emptyStage());
    auto g = layerGroup();
    auto a = display::newRect(g.get(), 0, 0, 10, 10);
    bool called = false;
    auto ha = tween::to(a, {{Prop::X, 100}}, {.time = 1000, .onComplete = [&] { called = true; }});
    h.advance(500);
    double x = a->x;
    // Cancelling neither jumps to the end value nor calls onComplete; both are checked after twice
    // the time that was left.
    tween::cancel(ha);
    h.advance(1000);
    EXPECT_EQ(a->x, x);  // left where it was
    EXPECT_FALSE(called);

    // A delay-only tween dies with cancelAll; so does one whose target is removed.
    tween::delay(a, 300, [&] { called = true; });
    tween::cancelAll();
    auto b = display::newRect(g.get(), 0, 0, 10, 10);
    tween::to(b, {{Prop::X, 50}}, {.time = 100, .onComplete = [&] { called = true; }});
    b->removeSelf();
    // Started on an object that is already removed, unlike the tween above, which loses its target
    // after the start. Neither may run or stay in the count.
    tween::to(b, {{Prop::X, 50}}, {.time = 100, .onComplete = [&] { called = true; }});
    h.advance(500);
    // One flag serves all the tweens so far, so this covers the cancelled one, the delay and both
    // on the removed object.
    EXPECT_FALSE(called);
    EXPECT_EQ(tween::count(), 0u);

    // Time 0: end values at once, completion on the next frame.
    tween::to(a, {{Prop::Alpha, 0.5}}, {.time = 0, .onComplete = [&] { called = true; }});
    // The value is checked after one frame and the callback only after two, as completion comes a
    // frame later.
    h.frame();
    EXPECT_EQ(a->alpha, 0.5);
    h.frame();
    EXPECT_TRUE(called);
}

TEST(Timer, DueOrderShortPeriodsAndOwnership) {
    test::Harness h(test::emptyStage());
    std::vector<std::string> order;
    Lifetime owner;
    // Added first but due last, so the order seen below must come from the due times and not from
    // the order of the calls.
    timer::after(owner, 50, [&] { order.push_back("b50"); });
    timer::after(owner, 20, [&] { order.push_back("a20"); });
    int fired = 0;
    timer::every(owner, 15, 250, [&](int) { ++fired; });
    h.advance(100);
    ASSERT_EQ(order.size(), 2u);
    EXPECT_EQ(order[0], "a20");
    EXPECT_EQ(order[1], "b50");
    // Taken from h.now() so that it follows the clock's actual position; at exactly 100 ms it
    // would be 6.
    EXPECT_EQ(fired, int(h.now() / 15));  // once per elapsed period, even below a frame
    h.advance(4000);
    // 250 runs of 15 ms need 3750 ms. The clock is past 4000 ms, so this also shows that the timer
    // stops at its count.
    EXPECT_EQ(fired, 250);

    // A timer whose owner has gone never fires.
    bool late = false;
    {
        // Ends with the block, before the clock has moved towards the 10 ms.
        Lifetime shortLived;
        timer::after(shortLived, 10, [&] { late = true; });
    }
    auto g = layerGroup();
    timer::after(g->life(), 10, [&] { late = true; });
    // The local pointer g still holds the group, so it is the removal, not the destruction, that
    // must end its life().
    g->removeSelf();
    h.advance(100);
    EXPECT_FALSE(late);
}

// ---- scenes

std::vector<std::string>* g_events = nullptr;

// Writes its scene events and touches as "name event" into the vector behind g_events. A test
// points that at a local vector and sets it back to null before the vector goes; with null,
// nothing is recorded.
class Probe : public Scene {
public:
    void create(SceneEvent&) override {
        log("create");
        // Centred at (480, 360) with the full 960 x 720 design size, so a tap anywhere in the
        // design area reaches the scene.
        auto r = display::newRect(view.get(), 480, 360, 960, 720);
        r->setTouch([this](TouchEvent& e) {
            if (e.phase == TouchPhase::Began) log("touch");
            return true;
        });
        // A tween started in create must survive the old scene's cancel-all.
        tween::to(r, {{Prop::Alpha, 0.5}}, {.time = 1000});
    }
    void show(SceneEvent& e) override { log(e.phase == ScenePhase::Will ? "show will" : "show did"); }
    void hide(SceneEvent& e) override {
        // Cancels every tween, not just this scene's own, which puts the tweens of an incoming
        // scene to the test.
        if (e.phase == ScenePhase::Will) tween::cancelAll();
        log(e.phase == ScenePhase::Will ? "hide will" : "hide did");
    }
    void destroy(SceneEvent&) override { log("destroy"); }
    void log(const std::string& what) {
        if (g_events) g_events->push_back(name() + " " + what);
    }
};
// One class under three names; name() is what tells the entries of the instances apart.
LUMO_SCENE(Probe, "probeA", "probeB", "probeOverlay");

TEST(Scenes, EventOrderRecycleAndRemove) {
    test::Harness h(test::emptyStage());
    std::vector<std::string> ev;
    g_events = &ev;
    // Keeps the view of a scene that has been left, which the return to probeA further down
    // depends on.
    scenes::setRecycleOnSceneChange(false);
    scenes::gotoScene("probeA");
    h.frame();
    ASSERT_EQ(scenes::current(), "probeA");
    ev.clear();
    scenes::gotoScene("probeB", {"fade", 300});
    // Runs past the 300 ms fade, so both "did" events have arrived.
    h.advance(400);
    std::vector<std::string> want = {"probeA hide will", "probeB create", "probeB show will", "probeA hide did",
                                     "probeB show did"};
    // create comes after "hide will", and so after the cancelAll() in Probe::hide. That order is
    // what lets the tween started in create survive.
    EXPECT_EQ(ev, want);
    // The incoming scene's own tween survived the outgoing scene's cancel-all.
    EXPECT_GT(tween::count(), 0u);
    EXPECT_EQ(scenes::previous(), "probeA");

    // Going back re-uses probeA's kept view: no create.
    ev.clear();
    scenes::gotoScene("probeA");
    h.frame();
    // Will and did for the hide of probeB and for the show of probeA make four; a create would be
    // a fifth.
    EXPECT_EQ(ev.size(), 4u);
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "probeA create"), 0);

    // With recycling the left scene loses its view and builds it again next time.
    scenes::setRecycleOnSceneChange(true);
    scenes::gotoScene("probeB");
    h.frame();
    // Recycling drops only the view; the scene itself can still be looked up until removeScene().
    EXPECT_EQ(scenes::get("probeA")->view, nullptr);
    ev.clear();
    scenes::removeScene("probeA");
    // destroy is reported although the view has already gone.
    EXPECT_EQ(ev, std::vector<std::string>{"probeA destroy"});
    EXPECT_EQ(scenes::get("probeA"), nullptr);

    // Unknown scenes log and change nothing.
    scenes::gotoScene("nowhere");
    h.frame();
    EXPECT_EQ(scenes::current(), "probeB");
    EXPECT_TRUE(h.logged("scene not found: nowhere"));
    g_events = nullptr;
}

TEST(Scenes, RemovingTheOutgoingSceneWaitsForItsHide) {
    test::Harness h(test::emptyStage());
    std::vector<std::string> ev;
    g_events = &ev;
    scenes::gotoScene("probeA");
    h.frame();
    scenes::gotoScene("probeB", {"crossFade", 200});
    // One frame into a 200 ms effect, so both scenes are still in use when the removal is asked
    // for.
    h.frame();
    ASSERT_TRUE(scenes::transitioning());
    scenes::removeScene("probeA");
    // The removal is put off, not refused: the scene stays until the effect ends and is gone in
    // the check further down.
    EXPECT_NE(scenes::get("probeA"), nullptr);
    // Cancelling every tween never stops the scene manager's own effect.
    tween::cancelAll();
    h.advance(300);
    EXPECT_FALSE(scenes::transitioning());
    // Full alpha shows that the cross-fade ran to its end despite the cancelAll() in the middle.
    EXPECT_EQ(scenes::get("probeB")->view->alpha, 1);
    EXPECT_EQ(scenes::get("probeA"), nullptr);
    auto hideDid = std::find(ev.begin(), ev.end(), "probeA hide did");
    auto destroyed = std::find(ev.begin(), ev.end(), "probeA destroy");
    // Positions in ev stand for time: the removed scene gets its last hide event before destroy.
    EXPECT_LT(hideDid, destroyed);
    g_events = nullptr;
}

TEST(Scenes, ModalOverlayBlocksAndHidesWithTheSceneBelow) {
    test::Harness h(test::emptyStage());
    std::vector<std::string> ev;
    g_events = &ev;
    scenes::gotoScene("probeA");
    h.frame();
    scenes::showOverlay("probeOverlay", true, {"fade", 100});
    // Lets the 100 ms fade finish, so the tap meets a fully shown overlay.
    h.advance(200);
    ev.clear();
    h.tap(100, 100);
    // Both scenes have a touch rectangle over the whole design area, so a single entry means that
    // the modal overlay kept the tap from probeA.
    EXPECT_EQ(ev, std::vector<std::string>{"probeOverlay touch"});
    // Changing the scene below hides the overlay first, exactly once.
    ev.clear();
    scenes::gotoScene("probeB");
    h.frame();
    ASSERT_GE(ev.size(), 3u);
    // The overlay is hidden and destroyed before the scene below reports anything of its own
    // change.
    EXPECT_EQ(ev[0], "probeOverlay hide will");
    EXPECT_EQ(ev[1], "probeOverlay hide did");
    EXPECT_EQ(ev[2], "probeOverlay destroy");
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "probeOverlay hide did"), 1);
    EXPECT_EQ(scenes::overlay(), "");
    g_events = nullptr;
}

TEST(Scenes, TimersOfARemovedSceneNeverFire) {
    test::Harness h(test::emptyStage());
    scenes::gotoScene("probeA");
    h.frame();
    bool fired = false;
    // Tied to the scene's life(), so removing the scene well before the 500 ms must drop the
    // timer.
    timer::after(scenes::get("probeA")->life(), 500, [&] { fired = true; });
    scenes::gotoScene("probeB");
    h.frame();
    scenes::removeScene("probeA");
    h.advance(1000);
    EXPECT_FALSE(fired);
}

// ---- touch

TEST(Touch, HitOrderPassThroughFocusAndAlpha) {
    test::Harness h(test::emptyStage());
    auto g = layerGroup();
    std::vector<std::string> got;
    auto below = display::newRect(g.get(), 100, 100, 100, 100);
    below->setTouch([&](TouchEvent& e) {
        got.push_back(std::string("below ") + toString(e.phase));
        return true;
    });
    // Inserted after below and so on top of it; the touch is offered to this one first.
    auto above = display::newRect(g.get(), 100, 100, 50, 50);
    above->setTouch([&](TouchEvent& e) {
        got.push_back(std::string("above ") + toString(e.phase));
        return false;  // passes the touch on
    });
    auto picture = display::newRect(g.get(), 100, 100, 200, 200);  // no handler: transparent to touch
    h.tap(100, 100);
    // above returns false, so below gets each phase too, right after it. The rectangle on top of
    // both has no handler and takes nothing.
    EXPECT_EQ(got, (std::vector<std::string>{"above began", "below began", "above ended", "below ended"}));

    // Alpha 0 or hidden: no touches.
    got.clear();
    above->alpha = 0;
    h.tap(100, 100);
    EXPECT_EQ(got.front(), "below began");
    got.clear();
    below->isVisible = false;
    h.tap(100, 100);
    EXPECT_TRUE(got.empty());

    // Focus: the object gets every phase wherever the finger goes.
    below->isVisible = true;
    got.clear();
    below->setTouch([&](TouchEvent& e) {
        // Without focus the moves further down, far outside the 100 x 100 rectangle, would not
        // belong to this object.
        if (e.phase == TouchPhase::Began) runtime::setFocus(e.target, e.id);
        got.push_back(std::string(toString(e.phase)) + " " + std::to_string(int(e.xStart)));
        return true;
    });
    h.down(100, 100);
    h.move(600, 600);
    h.up(700, 600);
    // xStart stays at 100 in all three phases: it is where the finger went down, not where it is
    // now.
    EXPECT_EQ(got, (std::vector<std::string>{"began 100", "moved 100", "ended 100"}));
}

TEST(Touch, SingleTouchFollowsTheFirstFinger) {
    test::Harness h(test::emptyStage());
    auto g = layerGroup();
    std::vector<int> ids;
    auto r = display::newRect(g.get(), 480, 360, 960, 720);
    r->setTouch([&](TouchEvent& e) {
        if (e.phase == TouchPhase::Began) ids.push_back(e.id);
        return true;
    });
    runtime::setMultitouch(false);
    h.down(10, 10, 1);
    h.down(20, 20, 2);
    h.up(20, 20, 2);
    h.up(10, 10, 1);
    // The second finger went down while the first was held, so its touch never reached the
    // handler.
    EXPECT_EQ(ids, std::vector<int>{1});
    runtime::setMultitouch(true);
    h.down(10, 10, 1);
    h.down(20, 20, 2);
    // The list is not cleared in between: the first 1 is from the single-touch part, and 1 and 2
    // are the two fingers now accepted together.
    EXPECT_EQ(ids, (std::vector<int>{1, 1, 2}));
    runtime::setMultitouch(false);
}

TEST(Widgets, ScrollViewTakesOverASidewaysDrag) {
    test::Harness h(test::emptyStage());
    auto g = layerGroup();
    auto sv = widget::newScrollView(g.get(), 0, 0, 960, 720);
    sv->contentWidth = 2000;
    std::vector<std::string> item;
    auto tile = display::newRect(sv->content.get(), 200, 360, 150, 150);
    tile->setTouch([&](TouchEvent& e) {
        item.push_back(toString(e.phase));
        return true;
    });
    // A small wobble stays with the item.
    h.down(200, 360);
    // Four units are too few to count as a scroll, so the item keeps the touch to its end.
    h.move(204, 360);
    h.up(204, 360);
    EXPECT_EQ(item, (std::vector<std::string>{"began", "moved", "ended"}));
    EXPECT_EQ(sv->contentX(), 0);
    // A sideways drag is taken over: the item is cancelled, the content scrolls.
    item.clear();
    h.drag(200, 360, -100, 360, 300);
    EXPECT_EQ(item.front(), "began");
    EXPECT_EQ(item.back(), "cancelled");
    // The finger went from 200 to -100, and the content follows by the same -300.
    EXPECT_NEAR(sv->contentX(), -300, 1);
    // Scrolling to a position is not stopped by cancelling every tween.
    sv->scrollToPosition(-900, 200);
    tween::cancelAll();
    h.advance(300);
    EXPECT_NEAR(sv->contentX(), -900, 1);
    // With time 0 the position is set at once. It is held to the view width minus the content
    // width, 960 - 2000 = -1040, which is also why -900 could be reached exactly.
    sv->scrollToPosition(-5000, 0);
    EXPECT_EQ(sv->contentX(), 960 - 2000);
}

TEST(Widgets, ButtonReleasesOnlyInside) {
    test::Harness h(test::emptyStage());
    auto g = layerGroup();
    int released = 0;
    ButtonOptions o;
    o.label = "OK";
    o.x = 300;
    o.y = 300;
    o.onRelease = [&](TouchEvent&) { ++released; };
    auto b = widget::newButton(g.get(), o);
    // Its centre is the button's own origin, so it covers 250..350 by 270..330 on the stage, and
    // (700, 700) is well outside.
    auto hit = display::newRect(b.get(), 0, 0, 100, 60);  // gives the label-only button an area
    h.tap(300, 300);
    EXPECT_EQ(released, 1);
    h.down(300, 300);
    h.move(700, 700);
    h.up(700, 700);
    // The press began inside but was lifted outside, so the count stays at 1.
    EXPECT_EQ(released, 1);
    // A finger that only lifts over the button (its touch began elsewhere) does nothing.
    h.down(700, 700);
    h.up(300, 300);
    EXPECT_EQ(released, 1);
    b->isVisible = false;
    h.tap(300, 300);
    EXPECT_EQ(released, 1);
}

TEST(Geometry, LetterboxShowsTheWholeWindow) {
    struct Case {
        int w, h;
        double visW, visH;
    } cases[] = {{960, 720, 960, 720}, {1280, 720, 1280, 720}, {1920, 1080, 1280, 720}, {1024, 1024, 960, 960}};
    // The smaller of w / 960 and h / 720 sets the scale, and the rest of the window shows extra
    // space. 1920 x 1080 has scale 1.5 and shows 1280 x 720; 1024 x 1024 has about 1.067 and shows
    // 960 x 960.
    for (auto c : cases) {
        auto o = test::emptyStage();
        o.width = c.w;
        o.height = c.h;
        test::Harness h(o);
        EXPECT_NEAR(runtime::viewport().visibleW, c.visW, 1e-6) << c.w << "x" << c.h;
        EXPECT_NEAR(runtime::viewport().visibleH, c.visH, 1e-6) << c.w << "x" << c.h;
        Vec2 corner = runtime::toDesign(0, 0);
        // The extra space is split evenly, so the window's corner lies at (-160, 0) for 1920 x
        // 1080 and at (0, -120) for 1024 x 1024.
        EXPECT_NEAR(corner.x, (960 - c.visW) / 2, 1e-6);
        EXPECT_NEAR(corner.y, (720 - c.visH) / 2, 1e-6);
    }
}

}  // namespace
}  // namespace lumo
