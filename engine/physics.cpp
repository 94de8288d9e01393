/*
 * Runs one Box2D world in step with the display tree. Each frame, a hook drops bodies whose
 * objects are gone and pushes poses changed by scripts; if the world is running, it then steps it,
 * writes the new poses back and calls the contact listeners. Callbacks inside the Box2D step only
 * record into a pending list, so listeners run on an unlocked world and may add or destroy bodies.
 * The single World owns the records, while handles and recorded events refer to them weakly and go
 * dead with the body or its object.
 */
#include "engine/physics.h"

#include "engine/outline.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <utility>

#include "engine/log.h"

namespace lumo::physics {

// Links a Box2D body with its display object. The body's user data points here raw, so
// World::bodies must hold the record for as long as the body exists. live() also asks for the
// object's life, because an object can end before the next sweep destroys its body.
struct BodyRec {
    b2Body* body = nullptr;  // null once destroyed
    std::weak_ptr<DisplayObject> obj;
    const DisplayObject* raw = nullptr;  // identity only
    LifeRef life;
    Affine last;  // the object's content transform at the last sync
    std::weak_ptr<BodyRec> self;
    bool live() const { return body && life.alive(); }
};

// The frequency and damping ratio are kept because Box2D stores only the stiffness and damping
// computed from them, and changing one setting needs the other again.
struct JointRec {
    b2MouseJoint* joint = nullptr;  // null once destroyed
    std::weak_ptr<BodyRec> body;
    double frequency = 5, dampingRatio = 0.7;
    bool live() const {
        if (!joint) return false;
        auto b = body.lock();
        return b && b->live();
    }
};

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kVelocityIterations = 8, kPositionIterations = 3;
constexpr double kDeg = M_PI / 180.0;
// Contact listener ids live far above the runtime's, so the two can never be confused.
constexpr uint64_t kListenerIdBase = uint64_t(1) << 62;

// A contact noted during the step and delivered after it. The bodies are weak because either may
// be destroyed before its turn comes; point is in metres.
struct Recorded {
    ContactPhase phase;
    std::weak_ptr<BodyRec> a, b;
    int ea = 0, eb = 0;
    bool sensor = false;
    bool hasPoint = false;
    b2Vec2 point{0, 0};
    double force = 0, friction = 0;
};

// The object's address serves only to match events. objLife guards it: once the object has ended,
// a new one at the same address cannot receive this listener's events.
struct ListenerEntry {
    uint64_t id;
    ContactKind kind;
    LifeRef owner;
    const DisplayObject* obj = nullptr;  // null: global
    LifeRef objLife;
    ContactFn fn;
    bool removed = false;
    bool live() const { return !removed && owner.alive() && (!obj || objLife.alive()); }
};

class Contacts : public b2ContactListener {
public:
    void BeginContact(b2Contact* c) override;
    void EndContact(b2Contact* c) override;
    void PreSolve(b2Contact* c, const b2Manifold* old) override;
    void PostSolve(b2Contact* c, const b2ContactImpulse* imp) override;
};

// Destroying a body makes Box2D destroy its joints too. Clearing the record's pointer here turns
// TouchJoint handles invalid instead of leaving them on freed memory.
class Goodbyes : public b2DestructionListener {
public:
    void SayGoodbye(b2Joint* j) override {
        if (auto* r = reinterpret_cast<JointRec*>(j->GetUserData().pointer)) r->joint = nullptr;
    }
    void SayGoodbye(b2Fixture*) override {}
};

// bodies and joints own the records; byObj is only a weak index by address. Gravity, scale and
// listeners outlast stop(), while the records and pending events are cleared there.
struct World {
    std::unique_ptr<b2World> world;
    b2Body* ground = nullptr;
    State state = State::Stopped;
    b2Vec2 gravity{0.0f, 9.8f};
    double scale = 30;
    std::vector<std::shared_ptr<BodyRec>> bodies;  // creation order: deterministic sweeps
    std::unordered_map<const DisplayObject*, std::weak_ptr<BodyRec>> byObj;
    std::vector<std::shared_ptr<JointRec>> joints;
    std::vector<std::weak_ptr<BodyRec>> deferred;  // removals asked while the world was locked
    ListenerId hook;
    Contacts contacts;
    Goodbyes goodbyes;
    bool muted = false;  // contact callbacks while we destroy bodies are not events
    std::vector<Recorded> pending;
    std::map<std::pair<const BodyRec*, const BodyRec*>, size_t> preSeen, postSeen;
    std::map<const b2Contact*, std::pair<double, double>> contactImpulse;  // this step's, per contact
    std::vector<ListenerEntry> listeners;
    uint64_t nextListener = kListenerIdBase;
    uint64_t lastFrame = 0;  // the frame of the last step
    bool inHook = false;
};

World& W() {
    static World w;
    return w;
}

// Plain scaling without an offset, so it serves positions and velocities alike: at 30 units per
// metre, 60 units become 2 m. The y axis is not flipped, so the default gravity pulls towards
// larger y.
b2Vec2 toM(double x, double y) {
    return b2Vec2(float(x / W().scale), float(y / W().scale));
}
Vec2 toU(const b2Vec2& v) {
    return {v.x * W().scale, v.y * W().scale};
}

BodyRec* recOf(b2Body* b) {
    return reinterpret_cast<BodyRec*>(b->GetUserData().pointer);
}
int elementOf(b2Fixture* f) {
    return int(f->GetUserData().pointer);
}

b2BodyType toB2(BodyType t) {
    switch (t) {
        case BodyType::Static:
            return b2_staticBody;
        case BodyType::Kinematic:
            return b2_kinematicBody;
        case BodyType::Dynamic:
            break;
    }
    return b2_dynamicBody;
}

Affine linearPart(Affine m) {
    m.tx = m.ty = 0;
    return m;
}

// Tells a move by script from the pose left by the last sync. The tolerance is relative but at
// least 1e-9: at a position of 500 it is 5e-7, so rounding does not count as a move and wake the
// body.
bool sameTransform(const Affine& p, const Affine& q) {
    auto near = [](double a, double b) { return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(a)); };
    return near(p.a, q.a) && near(p.b, q.b) && near(p.c, q.c) && near(p.d, q.d) && near(p.tx, q.tx) &&
           near(p.ty, q.ty);
}

// The body's angle for a content transform: the direction of the object's local x axis.
double angleOf(const Affine& m) {
    // A mirrored object with xScale -1 and no rotation has its x axis reversed, so its body stands
    // at half a turn; writeBack undoes this.
    return std::atan2(m.b, m.a);
}

bool anyListener(ContactKind k) {
    for (auto& l : W().listeners)
        if (l.kind == k && l.live()) return true;
    return false;
}

// Destroys a registered body and drops its record and those of the joints that went with it. Box2D
// forbids this during its step, so a locked world queues the request and the body stays until the
// step returns. Callers hold a shared_ptr to r, as erasing it from bodies may drop the last other
// one.
void destroyRec(BodyRec& r) {
    auto& w = W();
    if (!r.body) return;
    if (w.world->IsLocked()) {
        w.deferred.push_back(r.self);
        return;
    }
    // DestroyBody reports the end of touching contacts; muted keeps those from reaching listeners
    // as events.
    w.muted = true;
    w.world->DestroyBody(r.body);  // its joints say goodbye through the destruction listener
    w.muted = false;
    r.body = nullptr;
    // The address may by now belong to a newer object with its own body, so the entry goes only if
    // it is dead or points at r.
    auto it = w.byObj.find(r.raw);
    if (it != w.byObj.end()) {
        auto cur = it->second.lock();
        if (!cur || cur.get() == &r) w.byObj.erase(it);
    }
    w.bodies.erase(std::remove_if(w.bodies.begin(), w.bodies.end(),
                                  [&](const std::shared_ptr<BodyRec>& p) { return p.get() == &r; }),
                   w.bodies.end());
    w.joints.erase(std::remove_if(w.joints.begin(), w.joints.end(),
                                  [](const std::shared_ptr<JointRec>& j) { return !j->joint; }),
                   w.joints.end());
}

// ---- shapes

// Convex hull (counter-clockwise in Box2D's frame) of points in metres, with points closer
// than Box2D's weld distance merged and collinear points dropped.
std::vector<b2Vec2> hull(const std::vector<b2Vec2>& in) {
    const float weld = 0.75f * b2_linearSlop;
    std::vector<b2Vec2> pts;
    for (auto& p : in) {
        // A NaN would break the ordering the sort relies on, so one bad coordinate rejects the
        // whole shape.
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return {};
        bool dup = false;
        for (auto& q : pts) dup |= b2DistanceSquared(p, q) < weld * weld;
        if (!dup) pts.push_back(p);
    }
    if (pts.size() < 3) return {};
    std::sort(pts.begin(), pts.end(),
              [](const b2Vec2& p, const b2Vec2& q) { return p.x < q.x || (p.x == q.x && p.y < q.y); });
    auto cross = [](const b2Vec2& o, const b2Vec2& a, const b2Vec2& b) {
        return double(a.x - o.x) * (b.y - o.y) - double(a.y - o.y) * (b.x - o.x);
    };
    // Monotone chain: the lower side is built left to right and the upper side back, popping the
    // last corner while it makes no left turn. The unit square sorts to (0,0), (0,1), (1,0),
    // (1,1); the lower side becomes (0,0), (1,0), (1,1) and the upper one adds (0,1).
    std::vector<b2Vec2> h(2 * pts.size());
    size_t k = 0;
    for (size_t i = 0; i < pts.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], pts[i]) <= 1e-12) --k;
        h[k++] = pts[i];
    }
    for (size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && cross(h[k - 2], h[k - 1], pts[i]) <= 1e-12) --k;
        h[k++] = pts[i];
    }
    // The walk ends on its first point again, so the last entry is dropped. Points all on one line
    // leave two, which makePolygon rejects.
    h.resize(k > 0 ? k - 1 : 0);
    return h;
}

// Shoelace sum, independent of winding: corners (0,0), (2,0), (2,1), (0,1) add up to 4, so the
// area is 2.
double area(const std::vector<b2Vec2>& p) {
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const b2Vec2& u = p[i];
        const b2Vec2& v = p[(i + 1) % p.size()];
        a += double(u.x) * v.y - double(v.x) * u.y;
    }
    return std::abs(a) / 2;
}

// A checked polygon: 3 to 8 hull points of a non-sliver area, or nothing.
bool makePolygon(const std::vector<b2Vec2>& pts, b2PolygonShape& out, const char* what) {
    // The hull fills in any concave corner, so concave shapes must be cut into convex pieces
    // beforehand. The checks come first because Box2D's Set accepts only a limited number of
    // corners and no degenerate shape.
    auto h = hull(pts);
    if (h.size() < 3 || area(h) < double(b2_linearSlop) * b2_linearSlop) {
        logf("physics: %s is degenerate; dropped", what);
        return false;
    }
    if (h.size() > size_t(b2_maxPolygonVertices)) {
        logf("physics: %s has %d corners, more than %d; dropped", what, int(h.size()), b2_maxPolygonVertices);
        return false;
    }
    out.Set(h.data(), int32(h.size()));
    return true;
}

// Makes the fixtures of a body. toBody maps the object's local units to the body's frame,
// in metres; k is the object's linear scale on the stage (for radii).
int addFixtures(b2Body* body, const DisplayObject& obj, const std::vector<FixtureDef>& defs,
                const Affine& toBody, double k) {
    // Counts accepted fixtures and doubles as their element number in contact events: if the
    // second of three polygons is dropped, the third becomes element 1.
    int made = 0;
    Rect lb = obj.localBounds();
    double bw = lb.empty() ? 0 : lb.width(), bh = lb.empty() ? 0 : lb.height();
    double bcx = lb.empty() ? 0 : (lb.xMin + lb.xMax) / 2, bcy = lb.empty() ? 0 : (lb.yMin + lb.yMax) / 2;
    auto map = [&](double x, double y) {
        Vec2 p = toBody.apply(x, y);
        return b2Vec2(float(p.x), float(p.y));
    };
    for (const auto& d : defs) {
        b2FixtureDef fd;
        fd.density = float(std::max(0.0, d.material.density));
        fd.friction = float(std::max(0.0, d.material.friction));
        fd.restitution = float(std::max(0.0, d.material.bounce));
        fd.isSensor = d.material.sensor;
        fd.filter.categoryBits = d.material.filter.categoryBits;
        fd.filter.maskBits = d.material.filter.maskBits;
        fd.filter.groupIndex = d.material.filter.groupIndex;
        fd.userData.pointer = uintptr_t(made);
        b2PolygonShape poly;
        b2CircleShape circle;
        bool ok = false;
        switch (d.kind) {
            case FixtureDef::Kind::Rect: {
                double w = d.width, h = d.height, cx = d.x, cy = d.y;
                // A missing width or height replaces both by the object's bounds, and x and y then
                // count from the centre of the bounds. With bounds of 0..100 by 0..40 and x = 10,
                // the centre is (60, 20). Empty bounds give no size, and makePolygon drops the
                // shape.
                if (w <= 0 || h <= 0) w = bw, h = bh, cx += bcx, cy += bcy;
                Affine m = Affine::trs(cx, cy, d.angle, 1, 1);
                std::vector<b2Vec2> pts;
                for (Vec2 c :
                     {Vec2{-w / 2, -h / 2}, Vec2{w / 2, -h / 2}, Vec2{w / 2, h / 2}, Vec2{-w / 2, h / 2}}) {
                    Vec2 p = m.apply(c);
                    pts.push_back(map(p.x, p.y));
                }
                ok = makePolygon(pts, poly, "a rectangle");
                break;
            }
            case FixtureDef::Kind::Circle: {
                double r = d.radius, cx = d.x, cy = d.y;
                if (r <= 0) r = std::min(bw, bh) / 2, cx += bcx, cy += bcy;
                // A Box2D circle cannot become an ellipse, so the radius takes the single factor
                // k, while polygon corners go through the full transform and keep uneven scale.
                circle.m_radius = float(r * k);
                circle.m_p = map(cx, cy);
                ok = std::isfinite(circle.m_radius) && circle.m_radius > 0.5f * b2_linearSlop;
                if (!ok) logLine("physics: a circle of no size; dropped");
                break;
            }
            case FixtureDef::Kind::Polygon: {
                std::vector<b2Vec2> pts;
                for (Vec2 v : d.vertices) pts.push_back(map(v.x, v.y));
                ok = makePolygon(pts, poly, "a polygon");
                break;
            }
        }
        if (!ok) continue;
        fd.shape = d.kind == FixtureDef::Kind::Circle ? static_cast<b2Shape*>(&circle) : &poly;
        // CreateFixture copies the shape, so the local shapes may go out of scope afterwards.
        body->CreateFixture(&fd);
        ++made;
    }
    return made;
}

// ---- syncing

// Moves the body to where its object stands on the stage.
void pushPose(BodyRec& r, const Affine& m, bool wake) {
    // Only position and angle are pushed: fixtures keep the size they were made with, even when a
    // scale change triggered the push. Storing the pose in last stops the next sweep from pushing
    // it again.
    r.body->SetTransform(toM(m.tx, m.ty), float(angleOf(m)));
    if (wake) r.body->SetAwake(true);
    r.last = m;
}

// Writes the body's position and angle to its object, in its parent's local coordinates.
void writeBack(BodyRec& r, DisplayObject& o) {
    Affine parent = o.parent() ? o.parent()->toContent() : Affine{};
    // A parent scaled to nothing cannot be inverted, so the object is left as it is.
    if (std::abs(parent.det()) < 1e-12) return;
    Affine inv = parent.inverse();
    Vec2 p = toU(r.body->GetPosition());
    Vec2 local = inv.apply(p);
    double phi = r.body->GetAngle();
    // The angle is converted as a direction, since the parent may itself be rotated or scaled.
    // With a negative xScale the body's angle follows the flipped x axis, so the direction is
    // turned back before the rotation is read.
    Vec2 dir = linearPart(inv).apply(std::cos(phi), std::sin(phi));
    if (o.xScale < 0) dir = {-dir.x, -dir.y};
    o.x = local.x;
    o.y = local.y;
    if (o.xScale != 0) {
        // The difference is folded into -180..180 degrees before it is added: an object at 725
        // whose body reads 10 goes to 730, not back to 10.
        double rot = std::atan2(dir.y, dir.x) / kDeg;
        // Keep the rotation continuous with what the object had.
        o.rotation += std::remainder(rot - o.rotation, 360.0);
    }
    // Remembering the pose just written keeps the next sweep from taking it for a move by script.
    r.last = o.toContent();
}

// Brings the world up to date with the tree. It runs while paused too, so bodies of ended objects
// go away and moved objects take their bodies along even when nothing simulates.
void sweep() {
    auto& w = W();
    for (auto& wr : w.deferred)
        if (auto r = wr.lock()) destroyRec(*r);
    w.deferred.clear();
    auto bodies = w.bodies;  // destroyRec edits the list
    for (auto& r : bodies) {
        auto o = r->obj.lock();
        if (!o || !r->life.alive()) {
            destroyRec(*r);
            continue;
        }
        Affine m = o->toContent();
        if (!sameTransform(m, r->last)) pushPose(*r, m, true);
    }
}

// ---- contact dispatch

ContactEvent makeEvent(const Recorded& e, const std::shared_ptr<BodyRec>& a,
                       const std::shared_ptr<BodyRec>& b) {
    ContactEvent ev;
    ev.phase = e.phase;
    ev.object = a->obj.lock();
    ev.other = b->obj.lock();
    ev.body = Body(a);
    ev.otherBody = Body(b);
    ev.element = e.ea;
    ev.otherElement = e.eb;
    ev.sensor = e.sensor;
    Vec2 p;
    if (e.hasPoint) {
        p = toU(e.point);
    } else {
        // Sensor contacts and ended ones carry no contact point, so the event gets the middle
        // between the two bodies as they stand after the step: (100, 50) and (200, 150) give (150,
        // 100).
        Vec2 pa = toU(a->body->GetPosition()), pb = toU(b->body->GetPosition());
        p = {(pa.x + pb.x) / 2, (pa.y + pb.y) / 2};
    }
    ev.x = p.x;
    ev.y = p.y;
    ev.force = e.force;
    ev.friction = e.friction;
    return ev;
}

ContactKind kindOf(ContactPhase p) {
    switch (p) {
        case ContactPhase::Pre:
            return ContactKind::PreCollision;
        case ContactPhase::Post:
            return ContactKind::PostCollision;
        default:
            return ContactKind::Collision;
    }
}

// Delivers the contacts in the order they were recorded. The list is swapped out first, so
// contacts recorded while handlers run wait for the next dispatch.
void dispatch() {
    auto& w = W();
    std::vector<Recorded> events;
    events.swap(w.pending);
    w.preSeen.clear();
    w.postSeen.clear();
    w.contactImpulse.clear();
    for (const auto& e : events) {
        auto a = e.a.lock(), b = e.b.lock();
        // Asked again before each listener: a handler may remove a body, end an object or stop the
        // world, and the rest of this event is then skipped.
        auto live = [&] { return a && b && a->live() && b->live(); };
        if (!live()) continue;
        ContactKind kind = kindOf(e.phase);
        ContactEvent ab = makeEvent(e, a, b);
        if (!ab.object || !ab.other) continue;
        // Listeners on the second object get the mirrored event, so that object is the one they
        // registered on.
        ContactEvent ba = ab;
        std::swap(ba.object, ba.other);
        std::swap(ba.body, ba.otherBody);
        std::swap(ba.element, ba.otherElement);
        // Listeners of the first object, of the second, then global ones.
        const DisplayObject* passes[3] = {a->raw, b->raw, nullptr};
        for (int pass = 0; pass < 3 && live(); ++pass) {
            size_t n = w.listeners.size();  // listeners added meanwhile wait for the next event
            for (size_t i = 0; i < n && live(); ++i) {
                const ListenerEntry& l = w.listeners[i];
                if (l.kind != kind || l.obj != passes[pass] || !l.live()) continue;
                ContactFn fn = l.fn;  // the list may grow while it runs
                fn(pass == 1 ? ba : ab);
            }
        }
    }
    // Dead entries are erased only after the loops, since erasing earlier would shift the indexes
    // in use.
    w.listeners.erase(std::remove_if(w.listeners.begin(), w.listeners.end(),
                                     [](const ListenerEntry& l) { return !l.live(); }),
                      w.listeners.end());
}

// The order matters: removals queued during the Box2D step are carried out before poses are
// written back, and handlers come last so that they find the objects at their new places.
void step() {
    auto& w = W();
    sweep();
    if (w.state != State::Running) return;
    w.world->Step(kStep, kVelocityIterations, kPositionIterations);
    for (auto& wr : w.deferred)
        if (auto r = wr.lock()) destroyRec(*r);
    w.deferred.clear();
    auto bodies = w.bodies;
    for (auto& r : bodies) {
        if (!r->live() || r->body->GetType() == b2_staticBody) continue;
        if (auto o = r->obj.lock()) writeBack(*r, *o);
    }
    dispatch();
}

void onFrame() {
    auto& w = W();
    // One step per frame, even when a handler restarted the world and its hook.
    if (!w.world || w.lastFrame == runtime::frameCount()) return;
    w.lastFrame = runtime::frameCount();
    // Tells start() that it was called from a handler within this frame, so that it leaves the
    // running hook registered.
    w.inHook = true;
    step();
    w.inHook = false;
}

// ---- recording

Recorded recordOf(ContactPhase phase, b2Contact* c) {
    // Copied during the callback because the contact may change or vanish later in the step. Ended
    // contacts are recorded without a point, and so are sensors, for which Box2D computes none;
    // otherwise the first manifold point is kept.
    Recorded e;
    e.phase = phase;
    b2Fixture* fa = c->GetFixtureA();
    b2Fixture* fb = c->GetFixtureB();
    e.a = recOf(fa->GetBody())->self;
    e.b = recOf(fb->GetBody())->self;
    e.ea = elementOf(fa);
    e.eb = elementOf(fb);
    e.sensor = fa->IsSensor() || fb->IsSensor();
    if (phase != ContactPhase::Ended && c->GetManifold()->pointCount > 0) {
        b2WorldManifold wm;
        c->GetWorldManifold(&wm);
        e.point = wm.points[0];
        e.hasPoint = true;
    }
    return e;
}

bool recordable(b2Contact* c) {
    if (W().muted) return false;
    // The ground body of touch joints has no fixtures, so both bodies are ours.
    return recOf(c->GetFixtureA()->GetBody()) && recOf(c->GetFixtureB()->GetBody());
}

void Contacts::BeginContact(b2Contact* c) {
    if (recordable(c)) W().pending.push_back(recordOf(ContactPhase::Began, c));
}

void Contacts::EndContact(b2Contact* c) {
    if (recordable(c)) W().pending.push_back(recordOf(ContactPhase::Ended, c));
}

// Once per pair of bodies per step. The impulses of a pair's contacts (one per pair of
// fixtures) add up; a contact reported twice in a step (a time-of-impact sub-step) counts
// with its larger report.
void recordOnce(std::map<std::pair<const BodyRec*, const BodyRec*>, size_t>& seen, Recorded e, b2Contact* c) {
    const BodyRec* a = recOf(c->GetFixtureA()->GetBody());
    const BodyRec* b = recOf(c->GetFixtureB()->GetBody());
    // Ordered by address, so that contacts reporting the pair either way round meet in one entry.
    // The first contact recorded decides the sides, elements and point.
    auto key = a < b ? std::make_pair(a, b) : std::make_pair(b, a);
    auto& w = W();
    auto& mine = w.contactImpulse[c];
    // Only the growth over this contact's earlier report is added. A contact reporting 3 and then
    // 5 contributes 3 + 2 = 5, and a second contact of the same pair reporting 4 brings the total
    // to 9.
    double dn = std::max(0.0, e.force - mine.first), dt = std::max(0.0, e.friction - mine.second);
    mine = {std::max(mine.first, e.force), std::max(mine.second, e.friction)};
    auto it = seen.find(key);
    if (it != seen.end()) {
        Recorded& old = w.pending[it->second];
        old.force += dn;
        old.friction += dt;
        return;
    }
    seen[key] = w.pending.size();
    w.pending.push_back(std::move(e));
}

// Listeners hear of this after the step, so a pre event informs about a contact and cannot disable
// it.
void Contacts::PreSolve(b2Contact* c, const b2Manifold*) {
    if (!recordable(c) || !anyListener(ContactKind::PreCollision)) return;
    recordOnce(W().preSeen, recordOf(ContactPhase::Pre, c), c);
}

void Contacts::PostSolve(b2Contact* c, const b2ContactImpulse* imp) {
    if (!recordable(c) || !anyListener(ContactKind::PostCollision)) return;
    Recorded e = recordOf(ContactPhase::Post, c);
    // There is one impulse per manifold point. Tangent impulses are signed, so +2 and -2 would
    // cancel without the absolute value; here they count as 4.
    for (int i = 0; i < imp->count; ++i) {
        e.force += imp->normalImpulses[i];
        e.friction += std::abs(imp->tangentImpulses[i]);
    }
    recordOnce(W().postSeen, std::move(e), c);
}

// The returned pointer keeps the record in memory for the caller; null stands for a body that is
// destroyed or whose object has ended.
std::shared_ptr<BodyRec> liveRec(const std::weak_ptr<BodyRec>& w) {
    auto r = w.lock();
    return r && r->live() ? r : nullptr;
}

// ---- ray casts

class RayCollector : public b2RayCastCallback {
public:
    RayCollector(bool all, std::vector<const b2Body*> skip) : all_(all), skip_(std::move(skip)) {}
    // The return value steers Box2D: -1 ignores the fixture, 1 goes on with the full ray, and the
    // hit's fraction shortens the ray so that farther fixtures are left out.
    float ReportFixture(b2Fixture* f, const b2Vec2& point, const b2Vec2& normal, float fraction) override {
        if (f->IsSensor()) return -1;
        b2Body* b = f->GetBody();
        if (std::find(skip_.begin(), skip_.end(), b) != skip_.end()) return -1;
        BodyRec* r = recOf(b);
        if (!r || !r->live()) return -1;
        hits.push_back({r->self, point, normal, fraction});
        return all_ ? 1.0f : fraction;
    }
    struct Hit {
        std::weak_ptr<BodyRec> rec;
        b2Vec2 point, normal;
        float fraction;
    };
    std::vector<Hit> hits;

private:
    bool all_;
    std::vector<const b2Body*> skip_;
};

// Collects bodies whose solid fixtures contain the point. The box query finds candidates by
// bounding box only, hence TestPoint; returning true keeps the search going, since several bodies
// may overlap there.
class PointQuery : public b2QueryCallback {
public:
    explicit PointQuery(b2Vec2 p) : p_(p) {}
    bool ReportFixture(b2Fixture* f) override {
        if (!f->IsSensor() && f->TestPoint(p_) &&
            std::find(inside.begin(), inside.end(), f->GetBody()) == inside.end())
            inside.push_back(f->GetBody());
        return true;
    }
    std::vector<const b2Body*> inside;

private:
    b2Vec2 p_;
};

// Bodies the ray starts inside are skipped as a whole, so a body of several fixtures does not
// report its own inner pieces. In all mode each remaining fixture can give a hit, so one body may
// appear more than once.
std::vector<RayHit> cast(double x1, double y1, double x2, double y2, bool all) {
    auto& w = W();
    if (!w.world) return {};
    b2Vec2 p1 = toM(x1, y1), p2 = toM(x2, y2);
    if (!p1.IsValid() || !p2.IsValid() || (p2 - p1).LengthSquared() <= 0.0f) return {};
    PointQuery q(p1);
    b2AABB box;
    box.lowerBound = p1 - b2Vec2(b2_linearSlop, b2_linearSlop);
    box.upperBound = p1 + b2Vec2(b2_linearSlop, b2_linearSlop);
    w.world->QueryAABB(&q, box);
    RayCollector rc(all, q.inside);
    w.world->RayCast(&rc, p1, p2);
    std::vector<RayHit> out;
    if (rc.hits.empty()) return out;
    // Box2D does not visit fixtures by distance. In nearest mode several hits may be stored while
    // the ray shortens, and the first after sorting is the closest.
    std::stable_sort(
        rc.hits.begin(), rc.hits.end(),
        [](const RayCollector::Hit& a, const RayCollector::Hit& b) { return a.fraction < b.fraction; });
    if (!all) rc.hits.resize(1);
    for (auto& h : rc.hits) {
        auto r = h.rec.lock();
        if (!r) continue;
        RayHit hit;
        hit.object = r->obj.lock();
        hit.body = Body(r);
        Vec2 p = toU(h.point);
        hit.x = p.x;
        hit.y = p.y;
        hit.normalX = h.normal.x;
        hit.normalY = h.normal.y;
        hit.fraction = h.fraction;
        out.push_back(std::move(hit));
    }
    return out;
}

}  // namespace

// ---- world

void start() {
    // From Stopped this builds a fresh world with an empty ground body for touch joints to hold on
    // to; from Paused it only resumes, with the bodies intact.
    auto& w = W();
    if (w.state == State::Stopped) {
        w.world = std::make_unique<b2World>(w.gravity);
        w.world->SetContactListener(&w.contacts);
        w.world->SetDestructionListener(&w.goodbyes);
        b2BodyDef gd;
        w.ground = w.world->CreateBody(&gd);
    }
    w.state = State::Running;
    // (Re)registered at every start from outside the step: hooks do not outlive a runtime
    // shutdown, and a new runtime counts its frames from the start again.
    if (!w.inHook) {
        runtime::remove(w.hook);
        w.hook = runtime::addFrameHook(FramePhase::Physics, onFrame);
        w.lastFrame = 0;
    }
}

void pause() {
    auto& w = W();
    if (w.state == State::Running) w.state = State::Paused;
}

void stop() {
    auto& w = W();
    w.muted = true;
    // Nulled by hand before the world goes, because a dispatch in progress may still hold records
    // when a handler calls this. It then sees dead bodies and skips the rest of their events.
    for (auto& r : w.bodies) r->body = nullptr;
    for (auto& j : w.joints) j->joint = nullptr;
    // A fresh b2World for every start keeps runs alike (the broad-phase's ids start anew).
    w.world.reset();
    w.muted = false;
    w.ground = nullptr;
    w.bodies.clear();
    w.byObj.clear();
    w.joints.clear();
    w.deferred.clear();
    w.pending.clear();
    w.preSeen.clear();
    w.postSeen.clear();
    w.contactImpulse.clear();
    w.state = State::Stopped;
}

State state() {
    return W().state;
}

void setGravity(double gx, double gy) {
    auto& w = W();
    if (!std::isfinite(gx) || !std::isfinite(gy)) {
        logLine("physics: gravity must be finite; unchanged");
        return;
    }
    w.gravity.Set(float(gx), float(gy));
    if (w.world) w.world->SetGravity(w.gravity);
}

Vec2 gravity() {
    return {W().gravity.x, W().gravity.y};
}

void setScale(double unitsPerMetre) {
    auto& w = W();
    // Phrased as a negation so that NaN is refused too.
    if (!(unitsPerMetre > 0) || !std::isfinite(unitsPerMetre)) {
        logf("physics: scale %g refused", unitsPerMetre);
        return;
    }
    if (unitsPerMetre == w.scale) return;
    // Existing fixtures and positions were converted with the old scale and would no longer match
    // their objects.
    if (!w.bodies.empty()) {
        logf("physics: scale change to %g refused while bodies exist", unitsPerMetre);
        return;
    }
    w.scale = unitsPerMetre;
}

double scale() {
    return W().scale;
}

// ---- bodies

FixtureDef FixtureDef::rect(double w, double h, const Material& m) {
    FixtureDef d;
    d.kind = Kind::Rect;
    d.width = w;
    d.height = h;
    d.material = m;
    return d;
}

FixtureDef FixtureDef::circle(double r, const Material& m) {
    FixtureDef d;
    d.kind = Kind::Circle;
    d.radius = r;
    d.material = m;
    return d;
}

FixtureDef FixtureDef::polygon(std::vector<Vec2> v, const Material& m) {
    FixtureDef d;
    d.kind = Kind::Polygon;
    d.vertices = std::move(v);
    d.material = m;
    return d;
}

// Makes a body at the object's present stage pose. The record is listed only once the body has a
// fixture, so a failed call leaves nothing behind. An object has at most one body: a second call
// returns the first, ignoring the new options and fixtures.
Body addBody(const ObjPtr& obj, const BodyOptions& o, const std::vector<FixtureDef>& fixtures) {
    auto& w = W();
    if (!obj || obj->removed()) {
        logLine("physics: no body for a removed object");
        return {};
    }
    if (w.state == State::Stopped || !w.world) {
        logLine("physics: no body while the world is stopped");
        return {};
    }
    if (w.world->IsLocked()) {
        logLine("physics: no body while the world steps");
        return {};
    }
    if (Body existing = bodyOf(*obj)) {
        logLine("physics: the object already has a body");
        return existing;
    }
    Affine m = obj->toContent();
    Affine lin = linearPart(m);
    double det = lin.det();
    if (!(std::abs(det) > 1e-12)) {
        logLine("physics: no body for an object scaled to nothing");
        return {};
    }
    double theta = angleOf(m);
    // Object units -> body frame in metres: undo the body's angle, keep scale and mirroring.
    double c = std::cos(-theta), s = std::sin(-theta), k = 1 / w.scale;
    // Box2D turns fixtures by the body's angle itself, so that turn is taken out of the vertices.
    // For an object rotated by 90 degrees and scaled by 2, at 30 units per metre, the local point
    // (15, 0) lies at (0, 30) from its origin on the stage; unrotated and divided by 30 it becomes
    // (1, 0).
    Affine unrotate{c * k, s * k, -s * k, c * k, 0, 0};
    Affine toBody = unrotate * lin;

    auto rec = std::make_shared<BodyRec>();
    rec->self = rec;
    rec->obj = obj;
    rec->raw = obj.get();
    rec->life = obj->life().ref();
    rec->last = m;

    b2BodyDef bd;
    bd.type = toB2(o.type);
    bd.position = toM(m.tx, m.ty);
    bd.angle = float(theta);
    bd.bullet = o.bullet;
    bd.fixedRotation = o.fixedRotation;
    bd.allowSleep = o.sleepingAllowed;
    bd.linearDamping = float(std::max(0.0, o.linearDamping));
    bd.angularDamping = float(std::max(0.0, o.angularDamping));
    bd.gravityScale = float(o.gravityScale);
    bd.userData.pointer = reinterpret_cast<uintptr_t>(rec.get());
    b2Body* body = w.world->CreateBody(&bd);
    // Geometric mean of the two scales, for circle radii: scales of 2 and 8 give sqrt(16) = 4, so
    // a radius of 15 becomes 60 units, or 2 m at 30 units per metre.
    double linScale = std::sqrt(std::abs(det)) / w.scale;
    int made = fixtures.empty() ? 0 : addFixtures(body, *obj, fixtures, toBody, linScale);
    // Covers an empty list and one in which nothing was valid; the latter keeps the first
    // fixture's material, so its filter and sensor flag survive the fallback.
    if (made == 0) {
        FixtureDef d;
        if (!fixtures.empty()) {
            d.material = fixtures.front().material;
            logLine("physics: no valid shape given; the body takes the object's rectangle");
        }
        made = addFixtures(body, *obj, {d}, toBody, linScale);
    }
    if (made == 0) {
        w.world->DestroyBody(body);
        logLine("physics: the object has no size; no body");
        return {};
    }
    rec->body = body;
    w.bodies.push_back(rec);
    w.byObj[obj.get()] = rec;
    return Body(rec);
}

Body addBodyFromOutline(const std::shared_ptr<Image>& img, int coarseness, const Material& m, const BodyOptions& o) {
    std::vector<std::vector<Vec2>> polys;
    if (img) {
        // The outline is in texels around the picture's centre; the object may be drawn
        // stretched and anchored elsewhere.
        Vec2 natural = display::imageSize(img->path, img->base);
        // For a picture 200 texels wide drawn 100 wide with anchorX 0, kx is 0.5 and cx is 50, so
        // the left edge at -100 lands on 0, the object's origin.
        double kx = natural.x > 0 ? img->width() / natural.x : 1, ky = natural.y > 0 ? img->height() / natural.y : 1;
        double cx = (0.5 - img->anchorX) * img->width(), cy = (0.5 - img->anchorY) * img->height();
        for (const auto& piece : outline::convexPieces(outline::outline(img->path, coarseness, img->base))) {
            std::vector<Vec2> poly;
            for (const auto& p : piece) poly.push_back({p.x * kx + cx, p.y * ky + cy});
            polys.push_back(std::move(poly));
        }
    }
    return addBodyFromPolygons(img, polys, m, o);
}

Body addBodyFromPolygons(const ObjPtr& obj, const std::vector<std::vector<Vec2>>& polygons, const Material& m,
                         const BodyOptions& o) {
    std::vector<FixtureDef> defs;
    defs.reserve(polygons.size());
    for (auto& p : polygons) defs.push_back(FixtureDef::polygon(p, m));
    if (defs.empty()) {
        // Without polygons the body still takes the object's rectangle, in the given material.
        FixtureDef d;
        d.material = m;
        defs.push_back(d);
    }
    return addBody(obj, o, defs);
}

Body bodyOf(const DisplayObject& obj) {
    auto& w = W();
    auto it = w.byObj.find(&obj);
    if (it == w.byObj.end()) return {};
    auto r = it->second.lock();
    // The address may have been reused since the entry was made; the old record is then no longer
    // live, as its object's life has ended.
    if (!r || !r->live() || r->raw != &obj) return {};
    return Body(r);
}

bool removeBody(const DisplayObject& obj) {
    Body b = bodyOf(obj);
    if (!b) return false;
    b.remove();
    return true;
}

void setPosition(DisplayObject& obj, double x, double y) {
    obj.x = x;
    obj.y = y;
    // Checking count first keeps operator[] from adding an empty entry. Pushing at once, not at
    // the next sweep, lets ray casts in the same frame see the new place.
    auto r = W().byObj.count(&obj) ? liveRec(W().byObj[&obj]) : nullptr;
    if (r && !W().world->IsLocked()) pushPose(*r, obj.toContent(), true);
}

void setRotation(DisplayObject& obj, double degrees) {
    obj.rotation = degrees;
    auto r = W().byObj.count(&obj) ? liveRec(W().byObj[&obj]) : nullptr;
    if (r && !W().world->IsLocked()) pushPose(*r, obj.toContent(), true);
}

// ---- Body handle

struct Access {
    static std::shared_ptr<BodyRec> rec(const Body& b) { return liveRec(b.rec_); }
};

// Opens a Body method: returns ret when the handle is dead, otherwise gives the Box2D body as b,
// and r, which keeps the record alive until the method ends. Void methods leave ret empty.
#define LUMO_BODY_OR(ret)   \
    auto r = liveRec(rec_); \
    if (!r) return ret;     \
    b2Body* b = r->body

bool Body::valid() const {
    return liveRec(rec_) != nullptr;
}

DisplayObject* Body::object() const {
    LUMO_BODY_OR(nullptr);
    (void)b;
    return r->obj.lock().get();
}

BodyType Body::type() const {
    LUMO_BODY_OR(BodyType::Static);
    switch (b->GetType()) {
        case b2_staticBody:
            return BodyType::Static;
        case b2_kinematicBody:
            return BodyType::Kinematic;
        default:
            return BodyType::Dynamic;
    }
}

void Body::setType(BodyType t) {
    LUMO_BODY_OR();
    if (W().world->IsLocked()) return;
    b->SetType(toB2(t));
}

Vec2 Body::position() const {
    LUMO_BODY_OR({});
    return toU(b->GetPosition());
}

double Body::angle() const {
    LUMO_BODY_OR(0);
    return b->GetAngle() / kDeg;
}

Vec2 Body::linearVelocity() const {
    LUMO_BODY_OR({});
    return toU(b->GetLinearVelocity());
}

void Body::setLinearVelocity(double vx, double vy) {
    LUMO_BODY_OR();
    b->SetLinearVelocity(toM(vx, vy));
}

double Body::angularVelocity() const {
    LUMO_BODY_OR(0);
    return b->GetAngularVelocity() / kDeg;
}

void Body::setAngularVelocity(double degPerSecond) {
    LUMO_BODY_OR();
    b->SetAngularVelocity(float(degPerSecond * kDeg));
}

double Body::mass() const {
    LUMO_BODY_OR(0);
    return b->GetMass();
}

void Body::applyForce(double fx, double fy, double px, double py) {
    LUMO_BODY_OR();
    // The force stays in newtons, while its point of attack is given in stage units. The last
    // argument wakes a sleeping body, which would otherwise ignore the force.
    b->ApplyForce(b2Vec2(float(fx), float(fy)), toM(px, py), true);
}

void Body::applyForceToCenter(double fx, double fy) {
    LUMO_BODY_OR();
    b->ApplyForceToCenter(b2Vec2(float(fx), float(fy)), true);
}

void Body::applyTorque(double t) {
    LUMO_BODY_OR();
    b->ApplyTorque(float(t), true);
}

void Body::applyLinearImpulse(double ix, double iy, double px, double py) {
    LUMO_BODY_OR();
    b->ApplyLinearImpulse(b2Vec2(float(ix), float(iy)), toM(px, py), true);
}

void Body::applyLinearImpulseToCenter(double ix, double iy) {
    LUMO_BODY_OR();
    b->ApplyLinearImpulseToCenter(b2Vec2(float(ix), float(iy)), true);
}

void Body::applyAngularImpulse(double i) {
    LUMO_BODY_OR();
    b->ApplyAngularImpulse(float(i), true);
}

void Body::setBullet(bool on) {
    LUMO_BODY_OR();
    b->SetBullet(on);
}

void Body::setFixedRotation(bool on) {
    LUMO_BODY_OR();
    b->SetFixedRotation(on);
}

void Body::setSleepingAllowed(bool on) {
    LUMO_BODY_OR();
    b->SetSleepingAllowed(on);
}

void Body::setAwake(bool on) {
    LUMO_BODY_OR();
    b->SetAwake(on);
}

bool Body::awake() const {
    LUMO_BODY_OR(false);
    return b->IsAwake();
}

void Body::setLinearDamping(double d) {
    LUMO_BODY_OR();
    b->SetLinearDamping(float(std::max(0.0, d)));
}

void Body::setAngularDamping(double d) {
    LUMO_BODY_OR();
    b->SetAngularDamping(float(std::max(0.0, d)));
}

void Body::setGravityScale(double s) {
    LUMO_BODY_OR();
    b->SetGravityScale(float(s));
}

void Body::setSensor(bool on) {
    LUMO_BODY_OR();
    // Overrides what each fixture's material said. Waking the body makes Box2D look at its
    // contacts again, which it does not do for pairs at rest.
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) f->SetSensor(on);
    b->SetAwake(true);
}

void Body::setFilter(const Filter& flt) {
    LUMO_BODY_OR();
    b2Filter bf;
    bf.categoryBits = flt.categoryBits;
    bf.maskBits = flt.maskBits;
    bf.groupIndex = flt.groupIndex;
    for (b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) f->SetFilterData(bf);
}

int Body::fixtureCount() const {
    LUMO_BODY_OR(0);
    int n = 0;
    for (const b2Fixture* f = b->GetFixtureList(); f; f = f->GetNext()) ++n;
    return n;
}

void Body::remove() {
    // Uses lock() and not liveRec, so that a body whose object has already ended can be destroyed
    // without waiting for the sweep.
    auto r = rec_.lock();
    if (r && r->body) destroyRec(*r);
}

bool Body::operator==(const Body& o) const {
    // Two handles with no record left compare equal, whichever bodies they once named.
    auto a = rec_.lock(), b = o.rec_.lock();
    return a == b;
}

#undef LUMO_BODY_OR

// ---- touch joints

TouchJoint newTouchJoint(const Body& body, double ax, double ay, const TouchJointOptions& o) {
    // Ties the body to the static ground with a mouse joint. The first target also fixes the point
    // by which the body is held, so (ax, ay) is where it is grabbed.
    auto& w = W();
    if (!body.valid()) return {};
    if (!w.world || w.world->IsLocked()) {
        logLine("physics: no joint while the world steps");
        return {};
    }
    std::shared_ptr<BodyRec> br = Access::rec(body);
    if (!br) return {};
    b2Body* b = br->body;
    auto jr = std::make_shared<JointRec>();
    jr->body = br;
    jr->frequency = std::max(0.0, o.frequency);
    jr->dampingRatio = std::max(0.0, o.dampingRatio);
    b2MouseJointDef jd;
    jd.bodyA = w.ground;
    jd.bodyB = b;
    jd.target = toM(ax, ay);
    // A negative option picks a limit that follows the mass: 2000 N for a body of 2 kg.
    jd.maxForce = float(o.maxForce < 0 ? 1000.0 * b->GetMass() : o.maxForce);
    // Turns the frequency into a spring for this mass: 1 kg at 5 Hz with a damping ratio of 0.7
    // gives a stiffness of about 987 N/m and a damping of about 44.
    b2LinearStiffness(jd.stiffness, jd.damping, float(jr->frequency), float(jr->dampingRatio), w.ground, b);
    // SayGoodbye finds the record through this raw pointer, so World::joints has to hold it while
    // the joint exists.
    jd.userData.pointer = reinterpret_cast<uintptr_t>(jr.get());
    jr->joint = static_cast<b2MouseJoint*>(w.world->CreateJoint(&jd));
    b->SetAwake(true);
    w.joints.push_back(jr);
    return TouchJoint(jr);
}

bool TouchJoint::valid() const {
    auto r = rec_.lock();
    return r && r->live();
}

#define LUMO_JOINT_OR(ret)            \
    auto r = rec_.lock();             \
    if (!r || !r->live()) return ret; \
    b2MouseJoint* j = r->joint

void TouchJoint::setTarget(double x, double y) {
    LUMO_JOINT_OR();
    b2Vec2 t = toM(x, y);
    if (t.IsValid()) j->SetTarget(t);
}

Vec2 TouchJoint::target() const {
    LUMO_JOINT_OR({});
    return toU(j->GetTarget());
}

void TouchJoint::setMaxForce(double n) {
    LUMO_JOINT_OR();
    j->SetMaxForce(float(std::max(0.0, n)));
}

void TouchJoint::setFrequency(double hz) {
    LUMO_JOINT_OR();
    r->frequency = std::max(0.0, hz);
    float k, d;
    // Damping depends on the frequency as well as on the ratio, so both values are computed anew,
    // with the body's present mass.
    b2LinearStiffness(k, d, float(r->frequency), float(r->dampingRatio), j->GetBodyA(), j->GetBodyB());
    j->SetStiffness(k);
    j->SetDamping(d);
}

void TouchJoint::setDampingRatio(double ratio) {
    LUMO_JOINT_OR();
    r->dampingRatio = std::max(0.0, ratio);
    float k, d;
    b2LinearStiffness(k, d, float(r->frequency), float(r->dampingRatio), j->GetBodyA(), j->GetBodyB());
    j->SetStiffness(k);
    j->SetDamping(d);
}

Body TouchJoint::body() const {
    LUMO_JOINT_OR({});
    (void)j;
    return Body(r->body);
}

void TouchJoint::remove() {
    auto r = rec_.lock();
    if (!r || !r->joint) return;
    auto& w = W();
    if (!w.world || w.world->IsLocked()) return;
    // An explicit DestroyJoint does not call SayGoodbye, so the pointer is cleared here. The local
    // r keeps the record alive while it leaves the list.
    w.world->DestroyJoint(r->joint);
    r->joint = nullptr;
    w.joints.erase(std::remove(w.joints.begin(), w.joints.end(), r), w.joints.end());
}

#undef LUMO_JOINT_OR

// ---- ray casts

std::optional<RayHit> rayCast(double x1, double y1, double x2, double y2) {
    auto hits = cast(x1, y1, x2, y2, false);
    if (hits.empty()) return std::nullopt;
    return std::move(hits.front());
}

std::vector<RayHit> rayCastAll(double x1, double y1, double x2, double y2) {
    return cast(x1, y1, x2, y2, true);
}

// ---- contact listeners

const char* toString(ContactPhase p) {
    switch (p) {
        case ContactPhase::Began:
            return "began";
        case ContactPhase::Ended:
            return "ended";
        case ContactPhase::Pre:
            return "pre";
        case ContactPhase::Post:
            return "post";
    }
    return "?";
}

ListenerId addContactListener(ContactKind kind, const Lifetime& owner, ContactFn fn) {
    auto& w = W();
    ListenerEntry e{w.nextListener++, kind, owner.ref(), nullptr, {}, std::move(fn)};
    w.listeners.push_back(std::move(e));
    return ListenerId{w.listeners.back().id};
}

ListenerId addContactListener(ContactKind kind, const DisplayObject& obj, const Lifetime& owner,
                              ContactFn fn) {
    auto& w = W();
    if (obj.removed()) return {};
    // Either of two lives can silence this entry, that of the owner or that of the object, without
    // a call to removeContactListener.
    ListenerEntry e{w.nextListener++, kind, owner.ref(), &obj, obj.life().ref(), std::move(fn)};
    w.listeners.push_back(std::move(e));
    return ListenerId{w.listeners.back().id};
}

void removeContactListener(ListenerId id) {
    // Only marked, because a handler may call this while dispatch walks the list by index; the
    // mark alone stops further calls.
    for (auto& l : W().listeners)
        if (l.id == id.id) l.removed = true;
}

size_t bodyCount() {
    size_t n = 0;
    // A body whose object has just ended is left out even before the sweep destroys it.
    for (auto& r : W().bodies) n += r->live();
    return n;
}

size_t jointCount() {
    size_t n = 0;
    for (auto& j : W().joints) n += j->live();
    return n;
}

}  // namespace lumo::physics
