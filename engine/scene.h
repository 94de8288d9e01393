#pragma once
// Named scenes and overlays.
//
// A Scene object is its module's state: it is constructed when the scene is first
// needed ("module load") and destroyed when the scene is removed. create() builds
// `view`; recycling drops the view and keeps the object.
//
// Event order of gotoScene(next), applied between frames:
//   0. an overlay that is showing hides at once (its hide Will, then Did; it is removed)
//   1. the old scene's hide Will
//   2. the new scene's create, when it has no view
//   3. the new scene's show Will
//   4. the effect runs (touches reach only the incoming scene)
//   5. the old scene's hide Did; its view is then recycled (recycleOnSceneChange, or
//      a removal asked meanwhile destroys it)
//   6. the new scene's show Did
// So an old scene's "cancel every tween" in hide Will never reaches tweens that the new
// scene starts in create or show Will. A gotoScene asked while a transition runs is
// applied when it ends; the last request wins. Asking for the current scene does nothing.
// An unknown name logs "scene not found: NAME" and nothing changes.
//
// Overlays: one at a time over the current scene, with the same handlers. Modal: no
// touch reaches the scene below. After hiding, an overlay is removed with its state.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/lifetime.h"

namespace lumo {

enum class ScenePhase { Will, Did };

// Scene parameters: numbers and texts by name.
struct SceneParams {
    std::map<std::string, double> num;
    std::map<std::string, std::string> str;
    double get(const std::string& k, double dflt = 0) const {
        auto it = num.find(k);
        return it == num.end() ? dflt : it->second;
    }
};

struct SceneEvent {
    ScenePhase phase = ScenePhase::Will;
    const SceneParams* params = nullptr;
    std::string sceneName;
    // For an overlay's events: the scene beneath it.
    std::string parentName;
};

class Scene {
public:
    virtual ~Scene() = default;
    virtual void create(SceneEvent&) {}
    virtual void show(SceneEvent&) {}
    virtual void hide(SceneEvent&) {}
    virtual void destroy(SceneEvent&) {}

    const std::string& name() const { return name_; }
    // The scene's display group; null while the scene has no view.
    GroupPtr view;
    // Timers, tweens and listeners that the scene starts belong to this lifetime:
    // they end when the scene is removed (not when it is merely recycled).
    const Lifetime& life() const { return life_; }

private:
    friend class SceneManagerImpl;
    std::string name_;
    Lifetime life_;
};

using SceneFactory = std::function<std::unique_ptr<Scene>()>;

struct Transition {
    std::string effect;  // "fade", "crossFade", "zoomInOutFade", ...; empty = at once
    double time = 0;     // ms, the whole transition
};

namespace scenes {

// Registers a behaviour under one or several names; each name has its own state.
bool registerScene(const std::vector<std::string>& names, SceneFactory factory);
bool exists(const std::string& name);

void gotoScene(const std::string& name, Transition t = {}, SceneParams params = {});
void showOverlay(const std::string& name, bool modal, Transition t = {}, SceneParams params = {});
// Hides whatever overlay is showing; without an effect it hides at once.
void hideOverlay(Transition t = {});

// Removes a scene with its state; one that is transitioning out is destroyed after its hide Did.
void removeScene(const std::string& name);
// Removes every scene that is not current (the menu included).
void removeHidden();
// Drops a scene's view and keeps its state.
void recycleScene(const std::string& name);
void setRecycleOnSceneChange(bool on);

std::string current();          // "" before the first scene
std::string overlay();          // "" when none is showing
std::string previous();         // the scene before the current one
Scene* get(const std::string& name);  // loaded scene state, or null
bool transitioning();
// Every registered name (for tests).
std::vector<std::string> registeredNames();

// Applies pending changes and advances transitions; the loop calls it once per frame.
void update(double nowMs);
// Destroys every scene (shutdown, or a fresh boot in tests).
void reset();

}  // namespace scenes

// Self-registration in a scene's .cpp file:
//   LUMO_SCENE(Juego1, "juego1");
//   LUMO_SCENE(PassThrough, "juego2_intro", "juego25_intro");
#define LUMO_SCENE_CAT2(a, b) a##b
#define LUMO_SCENE_CAT(a, b) LUMO_SCENE_CAT2(a, b)
#define LUMO_SCENE(Type, ...)                                                                   \
    static const bool LUMO_SCENE_CAT(lumo_scene_reg_, __LINE__) = ::lumo::scenes::registerScene( \
        {__VA_ARGS__}, [] { return std::unique_ptr<::lumo::Scene>(new Type()); })

}  // namespace lumo
