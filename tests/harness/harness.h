#pragma once
// The headless harness: boots the real app in-process on the virtual clock, with a
// temporary pref folder, a fixed seed and a chosen platform and locale, and drives it
// by design coordinates.
#include <functional>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/json.h"

namespace lumo::test {

struct HarnessOptions {
    std::string platform = "android";  // "android", "ios" or "desktop"
    std::string locale = "en_US";
    uint32_t seed = 1;
    std::string prefDir;  // empty: a fresh temporary folder, removed afterwards
    std::string assets;   // empty: the source tree's assets
    int width = 960, height = 720;
    bool draw = false;
    bool boot = true;     // run the app's start-up (false: an empty stage for engine tests)
    bool quietLog = true; // keep the log off stdout (it is still captured)
};

class Harness {
public:
    explicit Harness(HarnessOptions o = {});
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    static constexpr double kFrame = 1000.0 / 60.0;
    // Advances the virtual clock by whole frames covering ms.
    void advance(double ms);
    void frame();
    double now() const;

    void tap(double x, double y);
    void drag(double x1, double y1, double x2, double y2, double ms);
    void down(double x, double y, int id = 0);
    void move(double x, double y, int id = 0);
    void up(double x, double y, int id = 0);
    void back();
    void tilt(double x, double y, double z);

    std::string scene() const;
    std::string overlay() const;
    // Advances until the current scene is `name` or ms pass; true when reached.
    bool waitForScene(const std::string& name, double ms);

    // Display objects on the stage, top-most last.
    std::vector<ObjPtr> findByImage(const std::string& path) const;
    std::vector<ObjPtr> findByText(const std::string& text) const;
    std::vector<ObjPtr> findAll(const std::function<bool(const DisplayObject&)>& pred) const;
    Json dump() const;

    const std::vector<std::string>& logs() const { return logs_; }
    bool logged(const std::string& substring) const;
    void clearLogs() { logs_.clear(); }

    const std::string& prefDir() const { return prefDir_; }
    bool screenshot(const std::string& file);

private:
    HarnessOptions opts_;
    std::string prefDir_;
    bool ownPrefDir_ = false;
    std::vector<std::string> logs_;
};

// Serialises the display tree below a node (type, image or text, centre, size, alpha, visible, fill).
Json dumpTree(const DisplayObject& node);

}  // namespace lumo::test
