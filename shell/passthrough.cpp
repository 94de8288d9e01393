// The opening scene of the games that have no cut-scene (2, 25, 26, 27, 28): it
// shows nothing and hands straight over to the game scene "juego<nJuego>".
#include <string>

#include "engine/scene.h"
#include "shell/globals.h"

namespace lumo {
namespace {

class PassThroughIntro : public Scene {
  public:
    void show(SceneEvent& e) override {
        if (e.phase == ScenePhase::Did)
            scenes::gotoScene("juego" + std::to_string(G().nJuego), {"fade", 100});
    }
};

LUMO_SCENE(PassThroughIntro, "juego2_intro", "juego25_intro", "juego26_intro", "juego27_intro",
           "juego28_intro");

}  // namespace
}  // namespace lumo
