// A small physics scene for the runner: boxes and balls fall into a walled box; a touch on
// a body drags it with a touch joint, a touch elsewhere drops a new ball there.
#include "engine/display.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/runtime.h"
#include "engine/scene.h"

namespace lumo::test {
namespace {

// The physics world runs only while this scene shows: create starts it before the first body is
// added, and hide stops it. hits_ gathers contacts in between and is logged on the way out.
class PhysicsDemoScene : public Scene {
public:
    void create(SceneEvent&) override {
        physics::start();
        physics::setGravity(0, 9.8);
        Group* v = view.get();
        auto bg = display::newRect(v, 480, 360, 960, 720);
        bg->setFillColor(0.9, 0.95, 1);
        bg->name = "background";
        // Only the Began phase drops a ball, so holding or moving the finger adds no more; the
        // other phases are still taken by returning true.
        bg->setTouch([this](TouchEvent& e) {
            if (e.phase == TouchPhase::Began) dropBall(e.x, e.y);
            return true;
        });
        wall(480, 700, 960, 40, "floor");
        wall(10, 360, 20, 720, "wall");
        wall(950, 360, 20, 720, "wall");
        // Each box starts 120 further right and 40 higher than the last, from (300, 200) to (660,
        // 80), so they reach the floor one after another.
        for (int i = 0; i < 4; ++i) {
            auto b = display::newRect(v, 300 + 120 * i, 200 - 40 * i, 60, 60);
            b->setFillColor(0.9, 0.5 - 0.1 * i, 0.2);
            b->name = "box" + std::to_string(i + 1);
            physics::addBody(
                b, {}, {physics::FixtureDef::rect(0, 0, {.density = 1, .friction = 0.5, .bounce = 0.1})});
            draggable(b);
        }
        physics::addContactListener(physics::ContactKind::Collision, life(),
                                    [this](const physics::ContactEvent& e) {
                                        if (e.phase == physics::ContactPhase::Began) ++hits_;
                                    });
    }

    void hide(SceneEvent& e) override {
        // The handler acts on the Will phase alone, so the count is logged and physics stopped
        // once per hide.
        if (e.phase != ScenePhase::Will) return;
        logf("physicsdemo: %d contacts began", hits_);
        physics::setGravity(0, 9.8);
        physics::stop();
    }

private:
    // x and y are the centre: the floor at y 700 with height 40 covers 680 to 720, the stage's
    // bottom edge. A static body holds its place when others hit it.
    void wall(double x, double y, double w, double h, const char* name) {
        auto r = display::newRect(view.get(), x, y, w, h);
        r->setFillColor(0.3, 0.35, 0.4);
        r->name = name;
        physics::addBody(r, {.type = physics::BodyType::Static},
                         {physics::FixtureDef::rect(0, 0, {.bounce = 0})});
    }

    // The radius 25 appears in both the drawn circle and the fixture; change them together or the
    // ball will collide at another size than it shows.
    void dropBall(double x, double y) {
        auto c = display::newCircle(view.get(), x, y, 25);
        c->setFillColor(0.2, 0.6, 0.9);
        c->name = "ball";
        physics::addBody(c, {},
                         {physics::FixtureDef::circle(25, {.density = 1, .friction = 0.3, .bounce = 0.5})});
        draggable(c);
    }

    // Drags a body by a touch joint from the point touched.
    void draggable(const std::shared_ptr<Shape>& obj) {
        // The handler is stored on the object itself, so a shared pointer here would keep the
        // object alive through its own handler.
        std::weak_ptr<Shape> weak = obj;
        // The joint lives on the heap because it must last from the Began call to the later ones
        // of the same drag.
        auto joint = std::make_shared<physics::TouchJoint>();
        obj->setTouch([weak, joint](TouchEvent& e) {
            auto self = weak.lock();
            if (!self) return false;
            switch (e.phase) {
                case TouchPhase::Began:
                    runtime::setFocus(self.get(), e.id);
                    *joint = physics::newTouchJoint(physics::bodyOf(*self), e.x, e.y);
                    break;
                case TouchPhase::Moved:
                    joint->setTarget(e.x, e.y);
                    break;
                // Every phase but Began and Moved ends the drag, so the joint and the focus are
                // released however the touch finishes.
                default:
                    joint->remove();
                    runtime::setFocus(nullptr, e.id);
                    break;
            }
            return true;
        });
    }

    int hits_ = 0;
};

LUMO_SCENE(PhysicsDemoScene, "physicsdemo");

}  // namespace
}  // namespace lumo::test
