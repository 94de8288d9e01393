/*
 * Runs the app without a window on a virtual clock, so that a test decides when time passes. The
 * constructor prepares a preferences folder, log capture, a fixed random seed and the runtime, and
 * may then boot the app; the destructor undoes this. Input methods inject an event and then run a
 * frame, and advance() and waitForScene() also work by stepping frames. The searches and dumps
 * read the live display tree from the stage root. Log sink, seed lock, runtime and device
 * overrides are global state, so two harnesses must not be alive at once.
 */
#include "tests/harness/harness.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "engine/app.h"
#include "engine/device.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "engine/scene.h"

namespace fs = std::filesystem;

namespace lumo::test {

namespace {
const char* kindName(const DisplayObject& o) {
    switch (o.kind) {
        case DisplayObject::Kind::Group: return "group";
        case DisplayObject::Kind::Image: return "image";
        case DisplayObject::Kind::Rect: return "rect";
        case DisplayObject::Kind::RoundedRect: return "roundedRect";
        case DisplayObject::Kind::Circle: return "circle";
        case DisplayObject::Kind::Polygon: return "polygon";
        case DisplayObject::Kind::Line: return "line";
        case DisplayObject::Kind::Text: return "text";
        case DisplayObject::Kind::Custom: return "custom";
    }
    return "?";
}

// Two decimals keep tiny floating-point differences out of the dumps: 12.3456 becomes 12.35.
double round2(double v) { return std::round(v * 100) / 100; }

// Visits a parent before its children, in child order. fn must not add or remove children, as the
// loop is running over them.
void walk(const ObjPtr& o, const std::function<void(const ObjPtr&)>& fn) {
    fn(o);
    if (o->kind == DisplayObject::Kind::Group)
        for (auto& c : static_cast<Group*>(o.get())->children()) walk(c, fn);
}
}  // namespace

Json dumpTree(const DisplayObject& o) {
    Json j;
    j["type"] = kindName(o);
    if (o.kind == DisplayObject::Kind::Image) j["image"] = static_cast<const Image&>(o).path;
    if (o.kind == DisplayObject::Kind::Text) j["text"] = static_cast<const Text&>(o).text();
    if (!o.name.empty()) j["name"] = o.name;
    Rect b = o.contentBounds();
    // Objects with no extent, such as a group without children, still get a position: their local
    // origin in content coordinates, with zero size.
    if (!b.empty()) {
        j["x"] = round2((b.xMin + b.xMax) / 2);
        j["y"] = round2((b.yMin + b.yMax) / 2);
        j["w"] = round2(b.width());
        j["h"] = round2(b.height());
    } else {
        Vec2 c = o.localToContent(0, 0);
        j["x"] = round2(c.x);
        j["y"] = round2(c.y);
        j["w"] = 0;
        j["h"] = 0;
    }
    j["alpha"] = round2(o.alpha);
    j["visible"] = o.isVisible;
    if (o.kind != DisplayObject::Kind::Group)
        j["fill"] = {round2(o.fill.r), round2(o.fill.g), round2(o.fill.b), round2(o.fill.a)};
    if (o.kind == DisplayObject::Kind::Group) {
        Json kids = Json::array();
        for (auto& c : static_cast<const Group&>(o).children()) kids.push_back(dumpTree(*c));
        j["children"] = kids;
    }
    return j;
}

Harness::Harness(HarnessOptions o) : opts_(std::move(o)) {
    if (opts_.prefDir.empty()) {
        static int counter = 0;
        // Process id and counter give each harness its own folder. It is cleared first because an
        // earlier process with the same id may have left files there. Only a folder made here is
        // marked for deletion; one given by the caller is kept.
        prefDir_ = (fs::temp_directory_path() /
                    ("lumotiks-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++)))
                       .string();
        fs::remove_all(prefDir_);
        ownPrefDir_ = true;
    } else {
        prefDir_ = opts_.prefDir;
    }
    fs::create_directories(prefDir_);
    setLogQuiet(opts_.quietLog);
    // Installed before runtime::init so that start-up messages are captured too. It holds this, so
    // the destructor has to remove it.
    setLogSink([this](const std::string& l) { logs_.push_back(l); });
    rng::seed(opts_.seed);
    rng::lockSeed(true);
    RuntimeOptions ro;
    ro.windowW = opts_.width;
    ro.windowH = opts_.height;
    ro.virtualClock = true;
    ro.headless = true;
    ro.draw = opts_.draw;
    ro.assetRoot = opts_.assets;
    ro.prefDir = prefDir_;
    ro.platform = opts_.platform;
    ro.locale = opts_.locale;
    runtime::init(ro);
    // The chosen platform and locale stand in for the device's.
    device::reset();
    device::Overrides ov;
    ov.platform = opts_.platform;
    ov.locale = opts_.locale;
    device::setOverrides(ov);
    // Last, so that the app starts with the seed, runtime and device overrides in place.
    if (opts_.boot && app::boot()) app::boot()();
}

Harness::~Harness() {
    // The runtime goes down first, while the log sink still works and the preferences folder still
    // exists.
    runtime::shutdown();
    setLogSink(nullptr);
    setLogQuiet(false);
    rng::lockSeed(false);
    if (ownPrefDir_) {
        // The error code overload reports a failed deletion without throwing, which a destructor
        // must not do.
        std::error_code ec;
        fs::remove_all(prefDir_, ec);
    }
}

void Harness::frame() { runtime::frame(kFrame); }

void Harness::advance(double ms) {
    // Rounds up to whole frames, so at least ms passes. The small subtraction stops a rounding
    // error from adding a frame: a quotient of 3.0000000001 still gives 3. Zero or negative times
    // run none.
    int n = std::max(0, int(std::ceil(ms / kFrame - 1e-9)));
    for (int i = 0; i < n; ++i) frame();
}

double Harness::now() const { return runtime::now(); }

void Harness::tap(double x, double y) {
    down(x, y);
    up(x, y);
}

void Harness::drag(double x1, double y1, double x2, double y2, double ms) {
    down(x1, y1);
    // At least one move, even for ms = 0. With n = 4, a drag from 0 to 100 passes 25, 50, 75 and
    // 100; press and release add two frames.
    int n = std::max(1, int(std::round(ms / kFrame)));
    for (int i = 1; i <= n; ++i) move(x1 + (x2 - x1) * i / n, y1 + (y2 - y1) * i / n);
    up(x2, y2);
}

void Harness::down(double x, double y, int id) {
    runtime::injectTouch(TouchPhase::Began, id, x, y);
    frame();
}
void Harness::move(double x, double y, int id) {
    runtime::injectTouch(TouchPhase::Moved, id, x, y);
    frame();
}
void Harness::up(double x, double y, int id) {
    runtime::injectTouch(TouchPhase::Ended, id, x, y);
    frame();
}

void Harness::back() {
    // Both key phases are queued before the single frame, so they arrive in the same one.
    runtime::injectKey("back", KeyPhase::Down);
    runtime::injectKey("back", KeyPhase::Up);
    frame();
}

void Harness::tilt(double x, double y, double z) {
    runtime::injectAccel({x, y, z});
    frame();
}

std::string Harness::scene() const { return scenes::current(); }
std::string Harness::overlay() const { return scenes::overlay(); }

bool Harness::waitForScene(const std::string& name, double ms) {
    // Within the time limit the scene must also have finished its transition. At the limit the
    // name alone is enough, so true can then mean a scene still moving in.
    double end = now() + ms;
    while (now() < end) {
        if (scenes::current() == name && !scenes::transitioning()) return true;
        frame();
    }
    return scenes::current() == name;
}

// Searches the whole tree, root and hidden objects included, in walk order. The results share
// ownership, so they keep objects alive even after these leave the stage.
std::vector<ObjPtr> Harness::findAll(const std::function<bool(const DisplayObject&)>& pred) const {
    std::vector<ObjPtr> out;
    walk(stage::root()->shared_from_this(), [&](const ObjPtr& o) {
        if (pred(*o)) out.push_back(o);
    });
    return out;
}

std::vector<ObjPtr> Harness::findByImage(const std::string& path) const {
    return findAll([&](const DisplayObject& o) {
        return o.kind == DisplayObject::Kind::Image && static_cast<const Image&>(o).path == path;
    });
}

std::vector<ObjPtr> Harness::findByText(const std::string& text) const {
    return findAll([&](const DisplayObject& o) {
        return o.kind == DisplayObject::Kind::Text && static_cast<const Text&>(o).text() == text;
    });
}

Json Harness::dump() const { return dumpTree(*stage::root()); }

// Matches part of a line, in everything logged since construction.
bool Harness::logged(const std::string& s) const {
    for (auto& l : logs_)
        if (l.find(s) != std::string::npos) return true;
    return false;
}

bool Harness::screenshot(const std::string& file) { return runtime::screenshot(file); }

}  // namespace lumo::test
