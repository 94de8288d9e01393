#pragma once
// The one loop. Each frame, in this order:
//   1. system events (window, input, audio completions posted from other threads)
//   2. touch, key and tilt dispatch (at most one "moved" per finger per frame)
//   3. timers   4. tweens   5. per-frame listeners   6. physics step and its contact events
//   7. pending scene changes and scene-manager transitions   8. drawing (when enabled)
// Everything runs on this thread. Everything reads time from one clock: real, or
// virtual (tests advance it in fixed 1000/60 ms frames).
#include <cstdint>
#include <functional>
#include <string>

#include "engine/display.h"
#include "engine/lifetime.h"

struct SDL_Window;
struct SDL_Renderer;

namespace lumo {

struct RuntimeOptions {
    int windowW = 960, windowH = 720;  // pixels
    bool virtualClock = false;
    bool headless = false;             // offscreen window, no vsync
    bool draw = true;                  // draw every frame (headless runs draw only on demand)
    std::string assetRoot;             // empty: "assets/" next to the binary, then the source tree's
    std::string prefDir;               // empty: SDL's pref path
    std::string settingsPath;          // empty: config/settings.json found by the settings module
    std::string platform;              // overrides of the device's values ("android", "ios", ...)
    std::string locale;                // "ru_RU"
    std::string title = "Lumotiks. Educational Games";
};

enum class KeyPhase { Down, Up };
struct KeyEvent {
    std::string keyName;  // "back", or SDL's key name in lower case ("left", "a", ...)
    KeyPhase phase = KeyPhase::Down;
};
// Returns true when the key was handled.
using KeyFn = std::function<bool(const KeyEvent&)>;
using FrameFn = std::function<void(double frameTimeMs)>;

struct AccelEvent {
    double xGravity = 0, yGravity = 0, zGravity = 0;  // in g, along the device's portrait axes
};
using AccelFn = std::function<void(const AccelEvent&)>;

// Handle of a listener or hook; cancelling twice is harmless.
struct ListenerId {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

// Phases at which engine modules hook into the frame (audio, physics, ...).
enum class FramePhase { Events, AfterTweens, Physics, AfterScenes, BeforeDraw };

namespace runtime {

bool init(const RuntimeOptions& o);
void shutdown();
bool initialized();
const RuntimeOptions& options();

// Milliseconds since the app started, on the one clock.
double now();
// Runs one frame. On the virtual clock the clock first advances by dtMs.
void frame(double dtMs = 1000.0 / 60.0);
// The real loop: frames at 60 per second (or the rate set) until quit is asked.
void run();
void requestQuit();
bool quitRequested();
void setFrameRate(int fps);
int frameRate();
uint64_t frameCount();

// Geometry: the window in pixels, the scale from design units to pixels, the
// visible area in design units (letterbox: the whole window shows content).
struct Viewport {
    int pixelsW = 960, pixelsH = 720;
    double scale = 1;
    double visibleW = 960, visibleH = 720;  // ANCHOt, ALTOt
    double offsetX = 0, offsetY = 0;        // pixel position of design (0, 0)
};
const Viewport& viewport();
// The visible area in design units of a window of w x h pixels: the side that sets the
// scale keeps its design size exactly (960 or 720), the other grows. Unusable sizes give
// the design area.
Vec2 visibleArea(int pixelsW, int pixelsH);
void setWindowSize(int w, int h);  // also recomputes the viewport
// Window pixels -> design (content) coordinates and back.
Vec2 toDesign(double px, double py);
Vec2 toPixels(double dx, double dy);

// Per-frame listeners get the frame time in ms since start.
ListenerId addEnterFrame(const Lifetime& owner, FrameFn fn);
// Key listeners are called newest first until one handles the key.
ListenerId addKeyListener(const Lifetime& owner, KeyFn fn);
ListenerId addAccelerometer(const Lifetime& owner, AccelFn fn);
void setAccelerometerInterval(double hz);
// Engine hooks, run at the given phase of every frame.
ListenerId addFrameHook(FramePhase phase, std::function<void()> fn);
void remove(ListenerId id);

// Runs fn on the loop at the start of the next frame; safe to call from any thread.
void post(std::function<void()> fn);

// Input, in design coordinates (the harness and the SDL event pump both call these).
void injectTouch(TouchPhase phase, int id, double x, double y);
void injectKey(const std::string& keyName, KeyPhase phase);
void injectAccel(const AccelEvent& e);

// Touch focus: the object gets every later phase of that touch, wherever it goes.
// A null object releases focus.
void setFocus(DisplayObject* obj, int touchId);
void setMultitouch(bool on);
bool multitouch();
// While set, touches reach only objects under this group (a modal overlay, a transition's incoming scene).
// The scene manager sets it; the interstitial layer always takes precedence.
void setTouchRoot(std::function<bool(const DisplayObject*)> allowed);

SDL_Window* window();
SDL_Renderer* renderer();  // null when drawing is unavailable
// Draws the current frame now (for screenshots), whatever the draw option says.
void drawNow();
// Saves the last drawn frame as PNG. Returns false on failure.
bool screenshot(const std::string& file);

}  // namespace runtime
}  // namespace lumo
