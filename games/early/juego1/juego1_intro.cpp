// The opening of game 1: the family and the archaeologist talk in turn against one
// voice-over while two dragonflies drift across the dig site; 15.5 s after the scene
// shows (or at once on skip) the game scene follows.
// Pictures and sounds of the game's own folder, "juego" + nJuego: assets-base: juego1/
#include <array>
#include <memory>
#include <string>

#include "engine/audio.h"
#include "engine/display.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/sprite.h"
#include "engine/tween.h"
#include "engine/widgets.h"
#include "games/early/juego1/juego1_logic.h"
#include "kit/skelo.h"
#include "shell/globals.h"
#include "shell/menu_logic.h"

namespace lumo {
namespace {

using namespace juego1;

// create builds the pictures, characters and buttons; show hooks the per-frame step first, then
// starts sound and script once the scene is up; hide undoes the hook, the delays and the sound.
// The last script step and the skip button both lead to "juego" + nJuego, while home leads to
// "intro".
class Juego1Intro : public Scene {
  public:
    // The dragonflies' curves count from the module's load; the characters' step from 0.
    Juego1Intro() : cargado_(runtime::now()), personajes_(SkeletonList::Start::Zero) {}

    void create(SceneEvent&) override {
        const Globals& g = G();
        Group* v = view.get();
        const std::string carpeta = "juego" + std::to_string(g.nJuego) + "/";

        auto fondo = display::newImage(v, carpeta + "fondo1.png", g.ANCHO / 2, g.ALTO / 2);
        // Only the width is fitted to the screen; the height scale is left as loaded.
        fondo->xScale = backdropXScale(fondo->width(), g.ANCHOt);

        libelulas_[0] = nuevaLibelula(v, carpeta, 1);
        libelulas_[1] = nuevaLibelula(v, carpeta, 2);
        libelulas_[1]->xScale = -1;

        // Emptied before loading, so that a repeated create does not leave earlier characters in
        // the list that cuadro updates.
        personajes_.clear();
        for (size_t i = 0; i < kPersonajesIntro.size(); ++i) {
            const PersonajeIntro& p = kPersonajesIntro[i];
            handles_[i] = loadSkeleton(v, std::string(p.carpeta), p.en.x, p.en.y, p.escalaX, p.escalaY,
                                       "reposo", p.velocidad, std::string(p.piel));
            handles_[i].skeleton->group->name = std::string(p.carpeta);
            personajes_.add(handles_[i]);
        }

        ButtonOptions skip;
        skip.defaultFile = "images/skip.png";
        skip.overFile = "images/skipp.png";
        skip.x = g.RIGHT - 52;
        skip.y = 52;
        // nJuego is read again at the press, not taken from the value create used for the folder.
        skip.onRelease = [this](TouchEvent&) { sale(buttonNEXT_, "juego" + std::to_string(G().nJuego)); };
        buttonNEXT_ = widget::newButton(v, skip);
        buttonNEXT_->name = "buttonNEXT";

        ButtonOptions home;
        home.defaultFile = "images/home.png";
        home.overFile = "images/homep.png";
        home.x = g.LEFT + 52;
        home.y = 52;
        home.onRelease = [this](TouchEvent&) { sale(buttonBACK_, "intro"); };
        buttonBACK_ = widget::newButton(v, home);
        buttonBACK_->name = "buttonBACK";
    }

    void show(SceneEvent& e) override {
        const Globals& g = G();
        if (e.phase == ScenePhase::Will) {
            // Hooked in the Will phase, so characters and dragonflies already move while the scene
            // is coming in; the script waits for the later phase.
            porCuadro_ = runtime::addEnterFrame(life(), [this](double ms) { cuadro(ms); });
            return;
        }
        logLine("intro");
        if (g.MusicOn) audio::play(audio::loadStream("music/musica5.mp3"));
        audio::play(audio::loadSound(g.audioI + "juego" + std::to_string(g.nJuego) + "/intro.mp3"));
        // Every step is a delay on the view, so leaving the scene cancels what is still to come.
        for (const PasoCharla& paso : kCharla) {
            // A step at 0 ms runs inside show itself, so the archaeologist's "hablar" is set in
            // the same call that starts the voice.
            if (paso.ms <= 0) {
                charla(paso);
                continue;
            }
            // The step is captured by value; its animation name views a string literal, so it
            // stays valid until the delay fires.
            tween::delay(view, paso.ms, [this, paso] { charla(paso); });
        }
    }

    // Acts on Will alone, before the scene has gone: the frame hook is removed and its id reset,
    // so the next show can store a new one.
    void hide(SceneEvent& e) override {
        if (e.phase != ScenePhase::Will) return;
        runtime::remove(porCuadro_);
        porCuadro_ = {};
        tween::cancelAll();
        audio::stopAll();
    }

  private:
    std::shared_ptr<Sprite> nuevaLibelula(Group* v, const std::string& carpeta, int cual) {
        const std::string nombre = "libelula" + std::to_string(cual);
        const std::string hoja = carpeta + nombre + ".png";
        gfx::SpriteSequence seq;
        seq.name = nombre;
        seq.start = 1;
        seq.count = 4;
        seq.timeMs = 250;
        seq.loopCount = 0;
        auto s = sprite::newSprite(v, hoja, sprite::uniformSheet(hoja, 50, 50, 4), {seq});
        s->setSequence(nombre);
        s->play();
        // Placed on the curve straight away, with the same formula as cuadro, so the first frame
        // does not make it jump from a default position.
        Punto p = libelula(cual, runtime::now() - cargado_);
        s->x = p.x;
        s->y = p.y;
        s->name = nombre;
        return s;
    }

    // The per-frame step: the characters, then the dragonflies on their curves.
    void cuadro(double ms) {
        personajes_.update(ms);
        for (int i = 0; i < 2; ++i) {
            // The array counts from 0 but libelula numbers from 1, hence i + 1. The frame time
            // must be on the same clock as runtime::now() for the subtraction to hold.
            Punto p = libelula(i + 1, ms - cargado_);
            libelulas_[i]->x = p.x;
            libelulas_[i]->y = p.y;
        }
    }

    void charla(const PasoCharla& paso) {
        // The scene change carries no characters and an empty animation name, so it returns before
        // the loop.
        if (paso.accion == AccionCharla::IrAlJuego) {
            scenes::gotoScene("juego" + std::to_string(G().nJuego), {"fade", double(kTransicionIntroMs)});
            return;
        }
        for (int i = 0; i < kNumPersonajes; ++i) {
            // Bit i selects handles_[i]: kFamilia is 15, which picks indexes 0 to 3, and the
            // archaeologist's 16 picks index 4 alone.
            if (!(paso.quien & bit(Personaje(i)))) continue;
            AnimationState& st = *handles_[size_t(i)].state;
            if (paso.accion == AccionCharla::Poner)
                st.setAnimation(0, paso.animacion, true);
            else
                st.addAnimation(0, paso.animacion, true, float(kRetrasoColaS));
        }
    }

    // Shared exit of both buttons; the pending script delays are not touched here but cancelled
    // when hide runs.
    void sale(const std::shared_ptr<ImageButton>& boton, const std::string& escena) {
        if (G().SoundButton) audio::play(G().SoundButton);
        boton->isVisible = false;
        scenes::gotoScene(escena, {"fade", 300});
    }

    const double cargado_;
    SkeletonList personajes_;
    // Filled in the order of kPersonajesIntro, which must match Personaje because charla finds a
    // character by its index.
    std::array<SkeletonHandle, kNumPersonajes> handles_;
    std::array<std::shared_ptr<Sprite>, 2> libelulas_;
    std::shared_ptr<ImageButton> buttonNEXT_, buttonBACK_;
    ListenerId porCuadro_;
};

LUMO_SCENE(Juego1Intro, "juego1_intro");

}  // namespace
}  // namespace lumo
