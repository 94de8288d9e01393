// A small scene of every core display kind, for the runner before the app is linked
// and for screenshot checks of the renderer.
#include "engine/display.h"
#include "engine/scene.h"
#include "engine/tween.h"
#include "engine/widgets.h"

namespace lumo::test {
namespace {

class DemoScene : public Scene {
public:
    void create(SceneEvent&) override {
        Group* v = view.get();
        // Added first so that it lies behind the rest: centred on (480, 360), it covers x from 0
        // to 960 and y from 0 to 720.
        auto bg = display::newRect(v, 480, 360, 960, 720);
        bg->setFillColor(0.55, 0.8, 0.95);
        auto r = display::newRoundedRect(v, 200, 200, 220, 140, 30);
        r->setFillColor(1, 0.6, 0.2);
        r->strokeWidth = 6;
        r->setStrokeColor(1, 1, 1);
        // dumpTree writes a name only when one is set, so a dump shows names for just this box and
        // the title.
        r->name = "box";
        auto c = display::newCircle(v, 480, 200, 70);
        c->setFillColor(0.3, 0.8, 0.4);
        // Ten x, y pairs around (760, 200), outer tips and inner notches in turn, starting at the
        // top tip (0, -80).
        auto p = display::newPolygon(v, 760, 200, {0, -80, 25, -25, 80, -20, 35, 15, 50, 75, 0, 40, -50, 75, -35, 15,
                                                   -80, -20, -25, -25});
        p->setFillColor(1, 0.85, 0.1);
        auto l = display::newLine(v, 100, 420, 860, 420);
        l->strokeWidth = 8;
        l->setStrokeColor(0.2, 0.2, 0.6);
        display::TextOptions t;
        t.text = "Lumotiks";
        t.x = 480;
        t.y = 540;
        t.font = "ComicRelief-Bold.ttf";
        t.fontSize = 64;
        auto txt = display::newText(v, t);
        txt->setFillColor(0.9, 0.1, 0.4);
        txt->name = "title";
        // One turn takes 4000 ms, so the box's angle in a screenshot depends on how long the scene
        // has run.
        tween::to(r, {{Prop::Rotation, 360}}, {.time = 4000, .iterations = 0});
    }
};

LUMO_SCENE(DemoScene, "enginedemo");

}  // namespace
}  // namespace lumo::test
