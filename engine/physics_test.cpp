// The physics wrapper on the virtual clock: stepping, bodies on display objects in groups,
// touch joints, ray casts and contact events.
#include "engine/physics.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>

#include "engine/gfx/image_data.h"
#include "engine/runtime.h"
#include "tests/harness/harness.h"
#include "tests/harness/playthrough.h"

namespace lumo {
namespace {

using physics::Body;
using physics::BodyOptions;
using physics::BodyType;
using physics::ContactEvent;
using physics::ContactKind;
using physics::ContactPhase;
using physics::FixtureDef;
using physics::Material;

class Physics : public ::testing::Test {
protected:
    void SetUp() override {
        physics::stop();
        h = std::make_unique<test::Harness>(test::emptyStage());
        physics::setScale(30);
        physics::setGravity(0, 9.8);
        physics::start();
        g = display::newGroup(stage::layer(Layer::Scenes));
    }
    void TearDown() override {
        physics::stop();
        h.reset();
    }

    std::shared_ptr<Shape> floor(double y = 700, Material m = {.bounce = 0}) {
        auto f = display::newRect(g.get(), 480, y, 1200, 20);
        physics::addBody(f, {.type = BodyType::Static}, {FixtureDef::rect(0, 0, m)});
        return f;
    }
    std::shared_ptr<Shape> ball(double x, double y, double r = 20, BodyOptions o = {},
                                Material m = {.bounce = 0}, Group* parent = nullptr) {
        auto b = display::newCircle(parent ? parent : g.get(), x, y, r);
        physics::addBody(b, o, {FixtureDef::circle(r, m)});
        return b;
    }

    std::unique_ptr<test::Harness> h;
    GroupPtr g;
};

// ---- stepping and world states

TEST_F(Physics, FallsAtTheExpectedRateWithOneStepPerFrame) {
    auto box = display::newRect(g.get(), 480, 100, 20, 20);
    Body b = physics::addBody(box);
    ASSERT_TRUE(b.valid());
    h->advance(1000);
    // 1/2 g t² = 4.9 m = 147 units; Box2D's semi-implicit Euler over 60 steps gives 149.45.
    EXPECT_NEAR(box->y - 100, 0.5 * 9.8 * 30, 3);
    EXPECT_NEAR(b.linearVelocity().y, 9.8 * 30, 1);
    EXPECT_DOUBLE_EQ(box->x, 480);
    EXPECT_NEAR(box->rotation, 0, 1e-9);

    // Paused: nothing moves, the body stays; running again keeps its speed.
    physics::pause();
    double y = box->y;
    h->advance(500);
    EXPECT_EQ(box->y, y);
    EXPECT_TRUE(b.valid());
    physics::start();
    h->frame();
    EXPECT_NEAR(box->y - y, 9.8 * 30 / 60, 0.2);

    // Stopped: the body goes, the object stays where it was; a later start is empty.
    physics::stop();
    EXPECT_FALSE(b.valid());
    b.setLinearVelocity(10, 10);  // a dead handle is harmless
    y = box->y;
    h->advance(200);
    EXPECT_EQ(box->y, y);
    EXPECT_FALSE(physics::addBody(box).valid());  // refused while stopped
    EXPECT_TRUE(h->logged("physics: no body while the world is stopped"));
    physics::start();
    EXPECT_EQ(physics::bodyCount(), 0u);
    EXPECT_FALSE(physics::bodyOf(*box).valid());
    EXPECT_EQ(physics::gravity().y, 9.8f);
}

TEST_F(Physics, OneStepForceAndScale) {
    physics::setGravity(0, 0);
    // The bubble of the shooter: a force of 100 N for one step on density 0.01, radius 29.
    auto bubble =
        ball(480, 360, 29, {.bullet = true, .fixedRotation = true}, {.density = 0.01, .friction = 0});
    Body b = physics::bodyOf(*bubble);
    EXPECT_NEAR(b.mass(), 0.01 * M_PI * (29.0 / 30) * (29.0 / 30), 1e-4);
    b.applyForceToCenter(100, 0);
    h->frame();
    EXPECT_NEAR(b.linearVelocity().x, 1703, 5);
    h->frame();  // the force acted for one step only
    EXPECT_NEAR(b.linearVelocity().x, 1703, 5);

    // Scale changes are refused while bodies exist, bad values always.
    physics::setScale(60);
    EXPECT_EQ(physics::scale(), 30);
    EXPECT_TRUE(h->logged("refused while bodies exist"));
    physics::stop();
    physics::setScale(-1);
    physics::setScale(60);
    EXPECT_EQ(physics::scale(), 60);
    physics::start();
    physics::setGravity(0, 9.8);
    auto box = display::newRect(g.get(), 480, 100, 20, 20);
    physics::addBody(box);
    h->advance(1000);
    EXPECT_NEAR(box->y - 100, 0.5 * 9.8 * 60, 6);  // twice as far in units at 60 units/m
}

// ---- bodies

TEST_F(Physics, TypesShapesAndBodyLifecycle) {
    physics::setGravity(0, 0);
    auto piece = display::newRect(g.get(), 200, 200, 60, 30);
    Body b = physics::addBody(piece, {.type = BodyType::Kinematic}, {FixtureDef::rect(0, 0, {.density = 3})});
    EXPECT_EQ(b.type(), BodyType::Kinematic);
    EXPECT_EQ(b.mass(), 0);
    b.setLinearVelocity(60, 0);
    h->advance(1000);
    EXPECT_NEAR(piece->x, 260, 0.5);
    // Switched to dynamic at run time: mass from density × area in m².
    b.setType(BodyType::Dynamic);
    EXPECT_NEAR(b.mass(), 3 * (60.0 / 30) * (30.0 / 30), 1e-4);
    b.setLinearVelocity(0, 0);
    b.setAngularVelocity(90);
    h->advance(1000);
    EXPECT_NEAR(piece->rotation, 90, 1);

    // A second addBody keeps the first body.
    EXPECT_TRUE(physics::addBody(piece) == b);
    EXPECT_TRUE(h->logged("already has a body"));

    // Removed and added again with another shape; the old handle is dead.
    EXPECT_TRUE(physics::removeBody(*piece));
    EXPECT_FALSE(b.valid());
    EXPECT_FALSE(physics::removeBody(*piece));
    Body c = physics::addBody(piece, {}, {FixtureDef::circle(30, {.density = 2})});
    ASSERT_TRUE(c.valid());
    EXPECT_NEAR(c.mass(), 2 * M_PI, 1e-3);
    EXPECT_EQ(c.fixtureCount(), 1);

    // Removing the object destroys its body at the next step.
    piece->removeSelf();
    EXPECT_FALSE(c.valid());
    h->frame();
    EXPECT_EQ(physics::bodyCount(), 0u);

    // Bad shapes: a polygon of more than 8 corners and a flat one are dropped; with nothing
    // left the body takes the object's rectangle.
    auto odd = display::newRect(g.get(), 500, 500, 40, 20);
    std::vector<Vec2> nine;
    for (int i = 0; i < 9; ++i)
        nine.push_back({20 * std::cos(i * 2 * M_PI / 9), 20 * std::sin(i * 2 * M_PI / 9)});
    Body d = physics::addBody(odd, {},
                              {FixtureDef::polygon(nine), FixtureDef::polygon({{0, 0}, {10, 0}, {20, 0}})});
    ASSERT_TRUE(d.valid());
    EXPECT_TRUE(h->logged("has 9 corners, more than 8"));
    EXPECT_TRUE(h->logged("a polygon is degenerate"));
    EXPECT_NEAR(d.mass(), (40.0 / 30) * (20.0 / 30), 1e-4);
    // An object of no size gets no body.
    auto none = display::newRect(g.get(), 0, 0, 0, 0);
    EXPECT_FALSE(physics::addBody(none).valid());
}

TEST_F(Physics, MultiFixtureBodyFromConvexPolygons) {
    floor();
    // An L of two convex parts, in the object's units around its origin.
    auto l = display::newRect(g.get(), 480, 300, 90, 90);
    std::vector<std::vector<Vec2>> parts = {
        {{-45, -45}, {-15, -45}, {-15, 45}, {-45, 45}},  // the upright, 30 × 90
        {{-15, 15}, {45, 15}, {45, 45}, {-15, 45}},      // the foot, 60 × 30
    };
    Body b = physics::addBodyFromPolygons(l, parts, {.density = 1, .bounce = 0});
    ASSERT_TRUE(b.valid());
    EXPECT_EQ(b.fixtureCount(), 2);
    EXPECT_NEAR(b.mass(), (30.0 * 90 + 60.0 * 30) / 900, 1e-4);
    // The notch of the L is empty: a ray through it misses, one through the foot hits.
    EXPECT_FALSE(physics::rayCast(480 + 30, 200, 480 + 30, 300).has_value());
    auto hit = physics::rayCast(480 + 30, 200, 480 + 30, 400);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->y, 315, 0.1);
    EXPECT_EQ(hit->object, l);
    // It lands and rests with its lowest edge on the floor's top (y 690).
    h->advance(3000);
    EXPECT_NEAR(l->y + 45, 690, 1);
    EXPECT_NEAR(std::remainder(l->rotation, 360), 0, 1);

    // No polygons at all: the object's rectangle.
    auto sq = display::newRect(g.get(), 100, 100, 30, 30);
    Body s = physics::addBodyFromPolygons(sq, {}, {.density = 2});
    EXPECT_NEAR(s.mass(), 2, 1e-4);
}

TEST_F(Physics, GroupsMovedScaledAndRotatedMapBodies) {
    physics::setGravity(0, 0);
    // A group offset by (200, 100) and scaled 2: the body lives in content coordinates.
    auto grp = display::newGroup(g.get());
    grp->x = 200;
    grp->y = 100;
    grp->xScale = grp->yScale = 2;
    auto b = ball(50, 0, 10, {}, {}, grp.get());
    Body body = physics::bodyOf(*b);
    EXPECT_NEAR(body.position().x, 300, 1e-3);
    EXPECT_NEAR(body.position().y, 100, 1e-3);
    // The shape is scaled with the group: radius 20 on the stage.
    auto hit = physics::rayCast(200, 100, 400, 100);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->x, 280, 0.01);
    body.setLinearVelocity(60, 0);  // content units per second
    h->advance(1000);
    EXPECT_NEAR(b->x, 80, 0.1);  // 30 local units at scale 2
    EXPECT_NEAR(b->y, 0, 1e-3);

    // A rotated group: the object's local axes are turned by 90 degrees.
    auto rot = display::newGroup(g.get());
    rot->x = 600;
    rot->y = 300;
    rot->rotation = 90;
    auto r = ball(0, 0, 10, {}, {}, rot.get());
    Body rb = physics::bodyOf(*r);
    EXPECT_NEAR(rb.angle(), 90, 1e-3);
    rb.setLinearVelocity(0, 30);  // down the screen = +x of the group
    h->advance(1000);
    EXPECT_NEAR(r->x, 30, 0.1);
    EXPECT_NEAR(r->y, 0, 0.01);
    EXPECT_NEAR(r->rotation, 0, 1e-3);

    // A mirrored object: its shape is mirrored, and it turns the way its picture does.
    auto tri = display::newPolygon(g.get(), 300, 500, {0, 0, 40, 0, 0, 20});
    tri->xScale = -1;
    Body tb = physics::addBody(tri, {}, {FixtureDef::polygon({{-20, -10}, {20, -10}, {-20, 10}})});
    auto side = physics::rayCast(315, 480, 315, 520);  // the tall side is now on the right
    ASSERT_TRUE(side.has_value());
    EXPECT_NEAR(side->y, 490, 0.01);
    EXPECT_FALSE(physics::rayCast(285, 496, 285, 520).has_value());
    tb.setAngularVelocity(45);
    h->advance(1000);
    EXPECT_NEAR(tri->rotation, 45, 0.5);
    EXPECT_NEAR(std::remainder(tb.angle() - 180, 360), 45, 0.5);

    // Moving the group moves its bodies with it: a static floor and a box resting on it
    // scroll together, the box keeps its place in the group.
    physics::setGravity(0, 9.8);
    auto world = display::newGroup(g.get());
    auto fl = display::newRect(world.get(), 480, 700, 1200, 20);
    physics::addBody(fl, {.type = BodyType::Static}, {FixtureDef::rect(0, 0, {.bounce = 0})});
    auto box = display::newRect(world.get(), 480, 660, 40, 40);
    physics::addBody(box, {}, {FixtureDef::rect(0, 0, {.bounce = 0})});
    h->advance(1000);
    double restY = box->y;
    EXPECT_NEAR(restY, 670, 1);
    for (int i = 1; i <= 30; ++i) {
        world->y = 10.0 * i;  // a scroll, as a tween would do it
        h->frame();
    }
    h->advance(500);
    EXPECT_NEAR(box->y, restY, 0.5);
    EXPECT_NEAR(physics::bodyOf(*box).position().y, restY + 300, 0.5);
    EXPECT_NEAR(physics::bodyOf(*fl).position().y, 1000, 1e-3);
}

TEST_F(Physics, WritesFromCodeMoveTheBody) {
    physics::setGravity(0, 0);
    auto a = ball(100, 100, 10);
    Body b = physics::bodyOf(*a);
    // A direct write between steps is pushed before the next step.
    a->x = 300;
    a->rotation = 45;
    h->frame();
    EXPECT_NEAR(b.position().x, 300, 1e-3);
    EXPECT_NEAR(b.angle(), 45, 1e-3);
    EXPECT_NEAR(a->x, 300, 1e-3);
    // The helpers move the body at once (a ray cast sees it before any step) and wake it.
    b.setAwake(false);
    physics::setPosition(*a, 500, 400);
    EXPECT_TRUE(b.awake());
    auto hit = physics::rayCast(500, 300, 500, 500);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NEAR(hit->y, 390, 0.01);
    physics::setRotation(*a, 10);
    EXPECT_NEAR(b.angle(), 10, 1e-3);
    // A kinematic body moved by code every frame goes where it is put.
    b.setType(BodyType::Kinematic);
    for (int i = 1; i <= 10; ++i) {
        a->x = 500 + i;
        h->frame();
    }
    EXPECT_NEAR(b.position().x, 510, 1e-3);
}

TEST_F(Physics, FiltersDecideWhatMeetsAndSleepersStayAsleep) {
    auto shelf = [&](double x, double y, double w, physics::Filter f) {
        auto r = display::newRect(g.get(), x, y, w, 20);
        physics::addBody(r, {.type = BodyType::Static}, {FixtureDef::rect(0, 0, {.bounce = 0, .filter = f})});
        return r;
    };
    // The rink's filters: paddle walls 2/8, puck walls 1/4; paddles 8/6, pucks 4/9.
    shelf(480, 300, 1200, {.categoryBits = 2, .maskBits = 8});
    shelf(480, 500, 1200, {.categoryBits = 1, .maskBits = 4});
    shelf(480, 700, 1200, {});
    shelf(800, 200, 100, {.groupIndex = -1});  // never meets its own negative group
    auto paddle = ball(200, 100, 20, {}, {.bounce = 0, .filter = {8, 6}});
    auto puck = ball(400, 100, 20, {}, {.bounce = 0, .filter = {4, 9}});
    auto plain = ball(600, 100, 20);
    auto ghost = ball(800, 100, 20, {}, {.bounce = 0, .filter = {.groupIndex = -1}});
    h->advance(3000);
    EXPECT_NEAR(paddle->y, 270, 1);
    EXPECT_NEAR(puck->y, 470, 1);
    EXPECT_NEAR(plain->y, 670, 1);
    EXPECT_NEAR(ghost->y, 670, 1);

    // A filter changed at run time: the plain ball now meets nothing and falls through.
    physics::bodyOf(*plain).setFilter({.categoryBits = 1, .maskBits = 0});
    physics::bodyOf(*plain).setAwake(true);
    h->advance(500);
    EXPECT_GT(plain->y, 700);

    // A body at rest sleeps, and a new gravity does not wake it.
    Body pb = physics::bodyOf(*paddle);
    EXPECT_FALSE(pb.awake());
    physics::setGravity(0, -9.8);
    h->advance(300);
    EXPECT_NEAR(paddle->y, 270, 1);
    pb.setAwake(true);
    h->advance(300);
    EXPECT_LT(paddle->y, 260);
}

// ---- touch joints

TEST_F(Physics, TouchJointDragsABodyAndDiesWithIt) {
    physics::setGravity(0, 0);
    auto a = ball(100, 100, 20, {.linearDamping = 5});
    Body b = physics::bodyOf(*a);
    auto j = physics::newTouchJoint(b, 100, 100);
    ASSERT_TRUE(j.valid());
    EXPECT_TRUE(j.body() == b);
    j.setTarget(400, 300);
    EXPECT_NEAR(j.target().x, 400, 1e-3);
    h->advance(3000);
    EXPECT_NEAR(a->x, 400, 3);
    EXPECT_NEAR(a->y, 300, 3);

    // The paddle's stiff joint (100000 N, 10000 Hz, ratio 1) follows a moving target closely.
    auto p = ball(200, 500, 59, {.linearDamping = 5, .angularDamping = 5}, {.density = 1, .friction = 0.3});
    auto pj = physics::newTouchJoint(physics::bodyOf(*p), 200, 500,
                                     {.maxForce = 100000, .frequency = 10000, .dampingRatio = 1});
    for (int i = 1; i <= 30; ++i) {
        pj.setTarget(200 + 10 * i, 500);
        h->frame();
    }
    EXPECT_TRUE(std::isfinite(p->x));
    EXPECT_NEAR(p->x, 500, 15);
    pj.remove();
    EXPECT_FALSE(pj.valid());
    pj.setTarget(0, 0);  // harmless

    // The joint dies with its body: removing the object kills the handle.
    EXPECT_EQ(physics::jointCount(), 1u);
    a->removeSelf();
    EXPECT_FALSE(j.valid());
    h->frame();
    EXPECT_EQ(physics::jointCount(), 0u);
    j.setTarget(10, 10);
    j.setFrequency(3);
    j.remove();
    EXPECT_FALSE(j.body().valid());
    // And with an explicit body removal or a stop.
    auto c = ball(700, 100, 20);
    auto cj = physics::newTouchJoint(physics::bodyOf(*c), 700, 100);
    physics::bodyOf(*c).remove();
    EXPECT_FALSE(cj.valid());
    auto d = ball(800, 100, 20);
    auto dj = physics::newTouchJoint(physics::bodyOf(*d), 800, 100);
    physics::stop();
    EXPECT_FALSE(dj.valid());
    dj.setTarget(1, 1);
}

// ---- ray casts

TEST_F(Physics, RayCastFindsTheNearestWallAndSkipsTheStartBody) {
    physics::setGravity(0, 0);
    auto wall1 = display::newRect(g.get(), 300, 360, 20, 400);
    auto wall2 = display::newRect(g.get(), 600, 360, 20, 400);
    physics::addBody(wall1, {.type = BodyType::Static});
    physics::addBody(wall2, {.type = BodyType::Static});
    auto sensor = display::newRect(g.get(), 200, 360, 20, 400);
    physics::addBody(sensor, {.type = BodyType::Static}, {FixtureDef::rect(0, 0, {.sensor = true})});
    auto inside = ball(100, 360, 30, {.type = BodyType::Static});

    auto hit = physics::rayCast(100, 360, 900, 360);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object, wall1);
    EXPECT_NEAR(hit->x, 290, 0.01);
    EXPECT_NEAR(hit->y, 360, 0.01);
    EXPECT_NEAR(hit->normalX, -1, 1e-4);
    EXPECT_NEAR(hit->fraction, 190.0 / 800, 1e-4);
    EXPECT_TRUE(hit->body == physics::bodyOf(*wall1));

    auto all = physics::rayCastAll(100, 360, 900, 360);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].object, wall1);
    EXPECT_EQ(all[1].object, wall2);
    EXPECT_NEAR(all[1].x, 590, 0.01);

    // From outside the start body it is found; rays that miss or have no length find nothing.
    auto back = physics::rayCast(250, 360, 0, 360);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->object, inside);
    EXPECT_FALSE(physics::rayCast(100, 100, 900, 100).has_value());
    EXPECT_FALSE(physics::rayCast(400, 360, 400, 360).has_value());
    // A removed object is skipped at once, before the next step.
    wall1->removeSelf();
    hit = physics::rayCast(100, 360, 900, 360);
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object, wall2);
}

// ---- contact events

struct Recorder {
    std::vector<std::string> log;
    double x = 0, y = 0;
    void add(const std::string& who, const ContactEvent& e) {
        x = e.x, y = e.y;
        log.push_back(who + ":" + physics::toString(e.phase) + ":" + e.object->name + "/" + e.other->name);
    }
    int count(const std::string& s) const { return int(std::count(log.begin(), log.end(), s)); }
};

TEST_F(Physics, CollisionBeganOncePerContactAndHandlersMayRemoveBodies) {
    auto fl = floor();
    fl->name = "floor";
    auto a = ball(300, 600, 20);
    a->name = "a";
    Recorder rec;
    Lifetime owner;
    physics::addContactListener(ContactKind::Collision, owner,
                                [&](const ContactEvent& e) { rec.add("g", e); });
    physics::addContactListener(ContactKind::Collision, *a, owner,
                                [&](const ContactEvent& e) { rec.add("a", e); });
    h->advance(2000);
    // Resting on the floor: one "began", nothing more; the object listener sees itself first.
    ASSERT_EQ(rec.log.size(), 2u);
    EXPECT_EQ(rec.log[0], "a:began:a/floor");
    EXPECT_NEAR(rec.y, 690, 1);  // the contact point, on the floor's top
    EXPECT_NEAR(rec.x, 300, 1);
    EXPECT_TRUE(rec.log[1] == "g:began:a/floor" || rec.log[1] == "g:began:floor/a");
    EXPECT_NEAR(a->y, 670, 1);

    // A handler that removes its own body: the global listener no longer hears of it, and
    // its later events ("ended") are dropped. A handler may also create a body.
    rec.log.clear();
    auto b = ball(600, 600, 20);
    b->name = "b";
    std::shared_ptr<Shape> spawned;
    physics::addContactListener(ContactKind::Collision, *b, owner, [&](const ContactEvent& e) {
        rec.add("b", e);
        if (e.phase != ContactPhase::Began) return;
        e.object->removeSelf();
        spawned = ball(800, 100, 10);
    });
    h->advance(1000);
    EXPECT_EQ(rec.log, std::vector<std::string>{"b:began:b/floor"});
    ASSERT_TRUE(spawned);
    EXPECT_TRUE(physics::bodyOf(*spawned).valid());
    EXPECT_GT(spawned->y, 100);

    // An event of a body removed earlier in the same dispatch is dropped: two balls land in
    // the same step, the floor's listener removes the floor at the first.
    rec.log.clear();
    auto c = ball(100, 600, 20);
    c->name = "c";
    auto d = ball(200, 600, 20);
    d->name = "d";
    int floorCalls = 0;
    physics::addContactListener(ContactKind::Collision, *fl, owner, [&](const ContactEvent& e) {
        if (e.phase != ContactPhase::Began || (e.other != c && e.other != d)) return;
        ++floorCalls;
        fl->removeSelf();
    });
    h->advance(1000);
    EXPECT_EQ(floorCalls, 1);
    EXPECT_EQ(rec.count("g:began:c/floor") + rec.count("g:began:floor/c") + rec.count("g:began:d/floor") +
                  rec.count("g:began:floor/d"),
              0);

    // Listeners end with their owner.
    rec.log.clear();
    {
        Lifetime shortLived;
        physics::addContactListener(ContactKind::Collision, shortLived,
                                    [&](const ContactEvent& e) { rec.add("x", e); });
    }
    auto fl2 = floor(1000);
    fl2->name = "floor2";
    h->advance(2000);
    EXPECT_NEAR(c->y, 970, 1);  // through the removed floor onto the lower one
    EXPECT_EQ(rec.count("x:began:c/floor2") + rec.count("x:began:floor2/c"), 0);
    EXPECT_EQ(rec.count("g:began:c/floor2") + rec.count("g:began:floor2/c"), 1);
}

TEST_F(Physics, PostCollisionOncePerPairPerStepAndPreCollision) {
    floor();
    // A body of two fixtures, both resting on the floor.
    // Pre- and post-collision need an awake body: a sleeping one is not solved.
    auto bar = display::newRect(g.get(), 480, 640, 200, 40);
    physics::addBodyFromPolygons(
        bar, {{{-100, -20}, {-60, -20}, {-60, 20}, {-100, 20}}, {{60, -20}, {100, -20}, {100, 20}, {60, 20}}},
        {.bounce = 0}, {.sleepingAllowed = false});
    Lifetime owner;
    int post = 0, pre = 0;
    double force = 0;
    physics::addContactListener(ContactKind::PostCollision, owner, [&](const ContactEvent& e) {
        ++post;
        force = e.force;
    });
    physics::addContactListener(ContactKind::PreCollision, *bar, owner, [&](const ContactEvent& e) {
        ++pre;
        EXPECT_EQ(e.object, bar);
    });
    h->advance(1000);
    post = pre = 0;
    h->advance(1000);
    EXPECT_EQ(post, 60);
    EXPECT_EQ(pre, 60);
    // At rest the two feet together carry the weight: m g dt per step.
    double m = physics::bodyOf(*bar).mass();
    EXPECT_NEAR(force, m * 9.8 / 60, m * 9.8 / 60 * 0.05);
}

TEST_F(Physics, SensorsReportOverlapsOnly) {
    auto zone = display::newRect(g.get(), 480, 400, 400, 100);
    zone->name = "zone";
    physics::addBody(zone, {.type = BodyType::Static}, {FixtureDef::rect(0, 0, {.sensor = true})});
    auto a = ball(480, 200, 10);
    a->name = "a";
    Recorder rec;
    Lifetime owner;
    int post = 0;
    physics::addContactListener(ContactKind::Collision, *zone, owner, [&](const ContactEvent& e) {
        rec.add("z", e);
        EXPECT_TRUE(e.sensor);
    });
    physics::addContactListener(ContactKind::PostCollision, owner, [&](const ContactEvent&) { ++post; });
    h->advance(1500);
    EXPECT_EQ(rec.log, (std::vector<std::string>{"z:began:zone/a", "z:ended:zone/a"}));
    EXPECT_EQ(post, 0);
    EXPECT_GT(a->y, 450);  // it fell through

    // An all-sensor world: dynamic sensors without gravity, moved by code, still meet.
    physics::setGravity(0, 0);
    auto p = ball(100, 100, 16, {.sleepingAllowed = false}, {.sensor = true});
    p->name = "p";
    auto q = ball(300, 100, 16, {.sleepingAllowed = false}, {.sensor = true});
    q->name = "q";
    physics::addContactListener(ContactKind::Collision, *p, owner,
                                [&](const ContactEvent& e) { rec.add("p", e); });
    rec.log.clear();
    h->advance(200);
    EXPECT_TRUE(rec.log.empty());
    physics::setPosition(*p, 290, 100);
    h->frame();
    EXPECT_EQ(rec.log, std::vector<std::string>{"p:began:p/q"});
    EXPECT_NEAR(p->x, 290, 1e-3);  // sensors do not push
}

TEST_F(Physics, RemovingObjectsMidContactIsSafe) {
    auto fl = floor();
    auto a = ball(300, 660, 20);
    Lifetime owner;
    int events = 0;
    physics::addContactListener(ContactKind::Collision, owner, [&](const ContactEvent&) { ++events; });
    h->advance(500);  // a rests on the floor
    // The floor goes away from outside while a lies on it: a falls, no event names the floor.
    events = 0;
    fl->removeSelf();
    h->advance(1000);
    EXPECT_EQ(events, 0);
    EXPECT_GT(a->y, 700);

    // b is dragged by a joint onto a block; the block's post-collision handler removes both
    // bodies of the contact, the joint going with b.
    auto blk = display::newRect(g.get(), 600, 300, 40, 40);
    physics::addBody(blk, {.type = BodyType::Static});
    auto b = ball(340, 300, 20, {.gravityScale = 0});
    auto j = physics::newTouchJoint(physics::bodyOf(*b), 340, 300);
    physics::addContactListener(ContactKind::PostCollision, *blk, owner, [&](const ContactEvent& e) {
        e.object->removeSelf();
        e.other->removeSelf();
    });
    j.setTarget(600, 300);
    h->advance(2000);
    EXPECT_TRUE(b->removed());
    EXPECT_TRUE(blk->removed());
    EXPECT_FALSE(j.valid());
    EXPECT_GE(events, 1);  // the "began" came first
    EXPECT_EQ(physics::jointCount(), 0u);
    EXPECT_EQ(physics::bodyCount(), 1u);
}

// ---- determinism and tilt

TEST_F(Physics, TheSameRunGivesTheSamePositions) {
    auto run = [&] {
        physics::stop();
        physics::start();
        auto grp = display::newGroup(g.get());
        auto fl = display::newRect(grp.get(), 480, 700, 1200, 20);
        physics::addBody(fl, {.type = BodyType::Static});
        std::vector<ObjPtr> boxes;
        for (int i = 0; i < 12; ++i) {
            auto b = display::newRect(grp.get(), 400 + (i % 4) * 25, 100 + i * 30, 20, 20);
            b->rotation = i * 7;
            physics::addBody(b, {}, {FixtureDef::rect(0, 0, {.density = 1, .friction = 0.4, .bounce = 0.3})});
            boxes.push_back(b);
        }
        h->advance(3000);
        std::vector<double> out;
        for (auto& b : boxes) out.insert(out.end(), {b->x, b->y, b->rotation});
        grp->removeSelf();
        return out;
    };
    auto first = run();
    auto second = run();
    EXPECT_EQ(first, second);
}

TEST_F(Physics, TiltReadingsDriveGravity) {
    // The maze's rule: gravity (-200 × yGravity, -200 × xGravity) from each reading.
    auto a = ball(480, 360, 20, {.sleepingAllowed = false});
    Lifetime owner;
    runtime::setAccelerometerInterval(100);
    runtime::addAccelerometer(
        owner, [](const AccelEvent& e) { physics::setGravity(-200 * e.yGravity, -200 * e.xGravity); });
    h->tilt(0, 0.1, 0);
    EXPECT_NEAR(physics::gravity().x, -20, 1e-4);
    h->advance(500);
    EXPECT_LT(a->x, 470);
    EXPECT_NEAR(a->y, 360, 0.01);
}

}  // namespace
}  // namespace lumo

namespace lumo {
namespace {

// A concave picture (an L) traced into a body: a ball dropped over the notch falls into
// it and rests on the lower arm, where a plain rectangle would have stopped it on top.
TEST(PhysicsOutline, AConcavePictureBecomesAMultiFixtureBody) {
    test::TempFolder assets("outline");
    gfx::ImageData picture(100, 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            uint8_t* p = picture.at(x, y);
            bool opaque = x < 40 || y >= 60;
            p[0] = p[1] = p[2] = 255;
            p[3] = opaque ? 255 : 0;
        }
    ASSERT_TRUE(test::writePng(assets.path("ele.png"), picture));

    physics::stop();
    test::Harness h(test::emptyStage(assets.dir));
    physics::setScale(30);
    physics::setGravity(0, 9.8);
    physics::start();
    auto g = display::newGroup(stage::layer(Layer::Scenes));
    auto ele = display::newImage(g.get(), "ele.png", 480, 400);
    Body b = physics::addBodyFromOutline(ele, 2, {.bounce = 0}, {.type = BodyType::Static});
    ASSERT_TRUE(b.valid());
    EXPECT_GE(b.fixtureCount(), 2);
    auto ball = display::newCircle(g.get(), 480 + 30, 300, 8);
    physics::addBody(ball, {}, {FixtureDef::circle(8, {.bounce = 0})});
    h.advance(2000);
    EXPECT_NEAR(ball->y, 400 + 10 - 8, 3);  // on the lower arm's top edge (y = +10 from the centre)
    physics::stop();
}

}  // namespace
}  // namespace lumo
