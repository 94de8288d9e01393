#pragma once
// 2D physics: one Box2D 2.4 world for the whole app, bodies attached to display objects,
// touch joints, ray casts and contact events.
//
// Units and frames
// - The world is the stage's content frame: positions are content (design) coordinates,
//   +y down the screen, angles in degrees clockwise on screen. The world scale (30 design
//   units per metre unless set) converts them to Box2D's metres; Box2D's own frame is the
//   same one, only in metres, so its counter-clockwise angles are our clockwise ones.
// - Gravity in m/s² along the screen's axes: (0, 9.8) pulls down.
// - Masses in kg (density in kg/m² times area in m²), forces in N, impulses in N·s,
//   torques in N·m, velocities in design units per second and degrees per second.
//
// The step
// - start() runs the world: once per frame, at the loop's physics point, exactly one
//   Step(1/60 s, 8 velocity, 3 position iterations), whatever the frame time. pause()
//   keeps every body and stops stepping. stop() stops stepping and destroys every body and
//   joint (their display objects stay, without bodies; handles go dead); gravity and scale
//   are kept for the next start().
// - Before each step: bodies of removed display objects are destroyed; an object whose
//   transform on the stage changed since the last step (its x, y or rotation written by
//   code or a tween, or a parent group moved, scaled or rotated) has its body moved there
//   and woken. After the step each moving body's position and angle are written back to
//   its object, in the local coordinates of the object's parent. So a body follows its
//   group when the group moves, and an object's x/y/rotation always show its body.
// - Then the contact events recorded during the step are dispatched, in order.
// - The world outlives a runtime shutdown (a test's harness): call stop() to begin afresh.
// - There is no debug drawing of bodies.
// - A scene transition that zooms or turns a view moves the view's bodies with it but does
//   not reshape them; physics scenes pause or stop the world across such effects.
//
// Shapes are given in the object's own units (relative to its origin, the point x, y),
// and are scaled by the object's scale on the stage (its own and its groups') at the
// moment the body is made. Later scale changes do not reshape the body.
//
// All handles are safe after their body, joint or object is gone: calls on a dead handle
// do nothing and queries return zeros. Every listener has an owner and never runs after it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/display.h"
#include "engine/lifetime.h"
#include "engine/runtime.h"

namespace lumo::physics {

struct BodyRec;
struct JointRec;

// ---- The world

void start();  // runs the world (from stopped or paused)
void pause();  // keeps bodies, no stepping
void stop();   // no stepping; every body and joint is destroyed
enum class State { Stopped, Running, Paused };
State state();

// Gravity in m/s², screen axes (+y down). Changing it wakes no body.
void setGravity(double gx, double gy);
Vec2 gravity();
// Design units per metre (default 30). Refused (with a log line) while bodies exist,
// unless unchanged, and for values <= 0.
void setScale(double unitsPerMetre);
double scale();

// ---- Bodies

enum class BodyType { Static, Dynamic, Kinematic };

// Collision filter: two fixtures touch when each one's category is in the other's mask,
// unless they share a group index: positive always touch, negative never.
struct Filter {
    uint16_t categoryBits = 0x0001;
    uint16_t maskBits = 0xFFFF;
    int16_t groupIndex = 0;
};

struct Material {
    double density = 1;     // kg/m²
    double friction = 0.3;  // mixed by sqrt(a × b)
    double bounce = 0.2;    // restitution, mixed by max
    bool sensor = false;    // reports "began"/"ended" only, never pushes
    Filter filter;
};

// One shape of a body, in the object's own units relative to its origin.
struct FixtureDef {
    enum class Kind { Rect, Circle, Polygon };
    Kind kind = Kind::Rect;
    // Rect: width x height centred at (x, y), turned by angle (degrees). A width or height
    // of 0 takes the object's rectangle (its bounds, anchor included).
    double width = 0, height = 0, x = 0, y = 0, angle = 0;
    // Circle: radius centred at (x, y); 0 takes half the smaller side of the object's rectangle.
    double radius = 0;
    // Polygon: 3 to 8 points of a convex shape, either winding. Degenerate or larger
    // polygons are dropped with a log line (never replaced by a default box).
    std::vector<Vec2> vertices;
    Material material;

    static FixtureDef rect(double w, double h, const Material& m = {});
    static FixtureDef circle(double r, const Material& m = {});
    static FixtureDef polygon(std::vector<Vec2> v, const Material& m = {});
};

struct BodyOptions {
    BodyType type = BodyType::Dynamic;
    bool bullet = false;  // continuous collision against moving bodies
    bool fixedRotation = false;
    bool sleepingAllowed = true;
    double linearDamping = 0, angularDamping = 0;
    double gravityScale = 1;
};

class Body {
public:
    Body() = default;
    explicit Body(std::weak_ptr<BodyRec> r) : rec_(std::move(r)) {}

    // True while the body exists and its object is on the stage.
    bool valid() const;
    explicit operator bool() const { return valid(); }
    DisplayObject* object() const;

    BodyType type() const;
    void setType(BodyType t);

    Vec2 position() const;  // content coordinates
    double angle() const;   // degrees
    Vec2 linearVelocity() const;
    void setLinearVelocity(double vx, double vy);
    double angularVelocity() const;
    void setAngularVelocity(double degPerSecond);
    double mass() const;

    // A force acts on the next step only (forces are cleared after each step).
    void applyForce(double fx, double fy, double px, double py);  // at a content point
    void applyForceToCenter(double fx, double fy);
    void applyTorque(double t);
    void applyLinearImpulse(double ix, double iy, double px, double py);
    void applyLinearImpulseToCenter(double ix, double iy);
    void applyAngularImpulse(double i);

    void setBullet(bool on);
    void setFixedRotation(bool on);
    void setSleepingAllowed(bool on);
    void setAwake(bool on);
    bool awake() const;
    void setLinearDamping(double d);
    void setAngularDamping(double d);
    void setGravityScale(double s);
    // Applied to every fixture of the body.
    void setSensor(bool on);
    void setFilter(const Filter& f);
    int fixtureCount() const;

    // Destroys the body (and its joints); the object stays.
    void remove();

    bool operator==(const Body& o) const;

private:
    friend struct Access;
    std::weak_ptr<BodyRec> rec_;
};

// Makes a body for the object where it stands on the stage. No fixtures: one rectangle of
// the object's rectangle. Fixtures that are not valid are dropped with a log line; when
// none is left the body takes the object's rectangle. Refused (an empty handle, a log
// line) while the world is stopped, for a removed object, or when the object has no
// usable shape. An object that already has a body keeps it (that handle is returned).
Body addBody(const ObjPtr& obj, const BodyOptions& o = {}, const std::vector<FixtureDef>& fixtures = {});
// A body shaped by convex polygons of at most 8 points each, in the object's own units
// relative to its origin: the entry point for bodies traced from an image's opaque area
// (outline, then convex split) and for any other multi-part shape. One fixture per polygon,
// all of one material.
Body addBodyFromPolygons(const ObjPtr& obj, const std::vector<std::vector<Vec2>>& polygons, const Material& m,
                         const BodyOptions& o = {});

// A body shaped like the opaque area of an image object's picture, traced at a coarseness in
// texels (2 or 4) and split into convex pieces; the image's rectangle when tracing fails.
Body addBodyFromOutline(const std::shared_ptr<Image>& img, int coarseness, const Material& m,
                        const BodyOptions& o = {});

Body bodyOf(const DisplayObject& obj);  // empty when it has none
bool removeBody(const DisplayObject& obj);

// Moves an object and its body (local coordinates of the object's parent) and wakes it.
void setPosition(DisplayObject& obj, double x, double y);
void setRotation(DisplayObject& obj, double degrees);

// ---- Touch joints: pull a body's anchor point towards a target.

struct TouchJointOptions {
    double maxForce = -1;  // N; < 0: 1000 × the body's mass
    double frequency = 5;  // Hz
    double dampingRatio = 0.7;
};

class TouchJoint {
public:
    TouchJoint() = default;
    explicit TouchJoint(std::weak_ptr<JointRec> r) : rec_(std::move(r)) {}
    // False once removed, or once its body is gone (the joint dies with it).
    bool valid() const;
    explicit operator bool() const { return valid(); }
    void setTarget(double x, double y);  // content coordinates; wakes the body
    Vec2 target() const;
    void setMaxForce(double n);
    void setFrequency(double hz);
    void setDampingRatio(double r);
    Body body() const;
    void remove();

private:
    std::weak_ptr<JointRec> rec_;
};

// A joint holding the body at the content point (ax, ay), its first target.
TouchJoint newTouchJoint(const Body& b, double ax, double ay, const TouchJointOptions& o = {});

// ---- Ray casts, in content coordinates. Sensors are skipped, and so are the bodies in
// which the segment starts. Bodies whose objects were removed since the last step are
// skipped too. Rays see bodies where the last step (or setPosition/setRotation) put them:
// a plain write to x or y reaches the body only before the next step.

struct RayHit {
    ObjPtr object;
    Body body;
    double x = 0, y = 0;              // where the segment enters the fixture
    double normalX = 0, normalY = 0;  // the surface normal there
    double fraction = 0;              // 0 at the start, 1 at the end of the segment
};
std::optional<RayHit> rayCast(double x1, double y1, double x2, double y2);
// Every fixture the segment enters, nearest first.
std::vector<RayHit> rayCastAll(double x1, double y1, double x2, double y2);

// ---- Contact events
//
// Recorded during the step and dispatched after it, in the order they happened.
// Collision: phase "began" when two fixtures start touching, "ended" when they stop.
// PreCollision: every step while two solid fixtures touch, before the solver.
// PostCollision: every step while they touch, after the solver, with the impulses.
// Pre- and post-collision come at most once per pair of bodies per step, and only while one
// of the bodies is awake (Box2D solves no sleeping pair); sensors report collisions only. An object listener
// gets events of its object's body with `object` set to it; a global listener gets every event. For each
// event: listeners of the first object, of the second, then global listeners, each in the order added.
// Handlers may create and remove bodies; an event whose body has been removed (by an earlier handler or
// earlier event of the same dispatch) is dropped.

enum class ContactKind { Collision, PreCollision, PostCollision };
enum class ContactPhase { Began, Ended, Pre, Post };
const char* toString(ContactPhase p);  // "began", "ended", "pre", "post"

struct ContactEvent {
    ContactPhase phase = ContactPhase::Began;
    ObjPtr object, other;
    Body body, otherBody;
    int element = 0, otherElement = 0;  // fixture index within each body, from 0
    bool sensor = false;                // one of the fixtures is a sensor
    double x = 0, y = 0;                // a contact point (content), or the midpoint of the bodies
    // Post-collision: the normal and tangent impulses of the step (N·s), summed over the
    // pair's touching fixtures.
    double force = 0, friction = 0;
};
using ContactFn = std::function<void(const ContactEvent&)>;

ListenerId addContactListener(ContactKind kind, const Lifetime& owner, ContactFn fn);
// Ends also when obj is removed. The listener stays with the object across its bodies.
ListenerId addContactListener(ContactKind kind, const DisplayObject& obj, const Lifetime& owner,
                              ContactFn fn);
void removeContactListener(ListenerId id);

// Counts, for tests.
size_t bodyCount();
size_t jointCount();

}  // namespace lumo::physics
