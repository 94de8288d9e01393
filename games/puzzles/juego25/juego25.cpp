// Scene `juego25`: draw the figure in one stroke. The figures, the stroke rules and the
// progress live in juego25_logic; this file turns them into pictures, sounds and timers.
//
//   create      background (the drawing surface), figure groups, flare, arrow, badge, home
//   show        the written instruction, then NuevoNivel
//   NuevoNivel  music, badge, lines and stars of the level, the stroke goes live
//   onTouch     began / moved / ended of the one stroke, and the win
//   hide        flare removed, every tween and the next-level timer cancelled
//
// assets-base: juego25/
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/display.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/timer.h"
#include "engine/tween.h"
#include "engine/widgets.h"
#include "games/puzzles/juego25/juego25_logic.h"
#include "shell/globals.h"
#include "shell/shell.h"

namespace lumo::juego25 {
namespace {

// LEVELS is indexed from zero, so the code reads and writes slot kJuego - 1, which is 24.
constexpr int kJuego = 25;  // this game's entry in LEVELS
const std::string kDir = "juego25/";

const char* const kSonidoDedo = "mp3/click3.mp3";
const char* const kSonidoLinea = "mp3/click6.mp3";
const char* const kSonidoSinLinea = "mp3/positive6.mp3";
const char* const kSonidoLevanta = "mp3/wrong1.mp3";
const char* const kSonidoEstrella = "mp3/pop2.mp3";
const char* const kSonidoVictoria = "mp3/win1.mp3";
const char* const kMusica = "music/musica3.mp3";
// The line sound and the no-line sound are each given a fixed channel of their own; the other
// effects of the scene name none.
constexpr int kCanalLinea = 11;
constexpr int kCanalSinLinea = 10;

constexpr double kFueraY = -100;  // flare and arrow wait off screen here
constexpr double kAnchoGoma = 15;
constexpr Color kColorGoma{1, 0.5, 0.1, 1};
constexpr Color kColorTrazada{1, 0.9, 0.1, 1};
constexpr Color kColorLinea{1, 1, 1, 1};  // the figure's own lines, at alpha 0.8

// The end comes as two plain numbers because it may be a star's centre or the raw position of the
// finger.
std::shared_ptr<Line> nuevaLinea(Group* parent, Punto a, double bx, double by, double ancho, Color c) {
    auto l = display::newLine(parent, a.x, a.y, bx, by);
    l->strokeWidth = ancho;
    l->stroke = c;
    return l;
}

// Pictures, sounds and timers around two rule objects: trazo_ decides what a touch means and prog_
// decides which level comes next. The scene asks them first and then draws their answer, so it
// keeps no list of its own of the lines already drawn.
class Juego25 : public Scene {
  public:
    // ---- create --------------------------------------------------------------------
    void create(SceneEvent&) override {
        const Globals& g = G();
        niveles_ = creaniveles();
        // The saved number goes in unchecked; Progreso brings it into the range of niveles_, which
        // is why the figures have to be created first.
        prog_.emplace(g.TablaSettings.LEVELS[kJuego - 1], int(niveles_.size()));
        Group* v = view.get();

        fondo_ = display::newImage(v, kDir + "fondo.png", g.ANCHO / 2, g.ALTO / 2);
        // The background is widened on screens broader than the picture and left as it is
        // otherwise. It is also the touch surface, so its width limits where a stroke can begin.
        if (fondo_->width() < g.ANCHOt) fondo_->setWidth(g.ANCHOt);
        fondo_->setTouch([this](TouchEvent& e) { return onTouch(e); });

        figura_ = display::newGroup(v);
        figura_->name = "figura";
        // The three layers are created from bottom to top: the figure's lines, the player's lines
        // over them, the stars over both.
        lineas_ = nuevoGrupo("lineas");
        trazadas_ = nuevoGrupo("trazadas");
        estrellas_ = nuevoGrupo("estrellas");

        flare_ = display::newImage(v, kDir + "flare.png", 0, kFueraY);
        flare_->blendMode = BlendMode::Add;
        girando_ = false;
        // The callback runs each frame for as long as the flare lives; girando_ only switches the
        // turning on and off, so nothing is registered again for a new stroke.
        runtime::addEnterFrame(flare_->life(), [this](double) {
            if (girando_) flare_->rotation += 2;
        });
        flecha_ = display::newImage(v, kDir + "flecha.png", 0, kFueraY);

        const double bx = g.RIGHT - 90, by = 65;
        // The ropes are created before the sign, so the sign covers their lower ends.
        for (double dx : {-50.0, 50.0}) {
            auto cuerda = display::newImage(v, kDir + "cuerda.png", bx + dx, by);
            cuerda->anchorY = 1;  // hangs down to the sign
        }
        auto placa = display::newImage(v, kDir + "marcador.png", bx, by);
        placa->xScale = 0.6;
        marcador_ = display::newText(
            v, {.text = textoNivel(prog_->nivel()), .x = bx, .y = by, .font = g.mfont, .fontSize = 62});
        marcador_->setFillColor(0.35, 0.2, 0.1);
        marcador_->name = "marcador";

        home_ = widget::newButton(v, {.defaultFile = "images/home.png",
                                      .overFile = "images/homep.png",
                                      .x = g.LEFT + 52,
                                      .y = 52,
                                      .onRelease = [this](TouchEvent&) {
                                          if (G().SoundButton) audio::play(G().SoundButton);
                                          // The button is hidden before the scene change begins,
                                          // so it is already gone from view during the 500 ms
                                          // transition.
                                          home_->isVisible = false;
                                          scenes::gotoScene("intro", {"zoomInOutFade", 500});
                                      }});
    }

    // ---- show ----------------------------------------------------------------------
    void show(SceneEvent& e) override {
        // Show arrives in more than one phase; acting only on Did keeps the level from being built
        // twice and holds it back until the scene is on screen.
        if (e.phase != ScenePhase::Did) return;
        for (const char* s :
             {kSonidoDedo, kSonidoLinea, kSonidoSinLinea, kSonidoLevanta, kSonidoEstrella, kSonidoVictoria})
            audio::loadSound(s);

        const Globals& g = G();
        auto texto = display::newText(view.get(), {.text = std::string(instruccion(g.IDIOMA)),
                                                   .x = g.ANCHO / 2,
                                                   .y = g.ALTO - 45,
                                                   .font = g.mfont,
                                                   .fontSize = 20});
        texto->setFillColor(0.3, 0.3, 0.3);
        texto->name = "instruccion";
        // The callback holds the text weakly, so a pending tween does not keep it alive, and does
        // nothing if the text has already gone. The fade starts after 5000 ms and removes the text
        // at 5300 ms.
        std::weak_ptr<Text> w = texto;
        tween::to(texto, {{Prop::Alpha, 0}}, {.time = 300, .delay = 5000, .onComplete = [w] {
                                                  if (auto t = w.lock()) t->removeSelf();
                                              }});
        NuevoNivel();
    }

    // ---- NuevoNivel ----------------------------------------------------------------
    void NuevoNivel() {
        // The timer set at a win calls this as well as show(), so the view is checked before
        // anything is built in it.
        if (!view) return;
        // Music is started for each level, not once per scene, because victoria() stops every
        // sound.
        if (G().MusicOn) audio::play(audio::loadStream(kMusica), 4);
        const int n = prog_->nivel();
        marcador_->setText(textoNivel(n));
        const Figura& f = niveles_[size_t(n - 1)];
        // Remembered separately because prog_ already points to the next level during the
        // celebration, while the old figure is still displayed.
        enJuego_ = n;

        // The old level goes group by group, taking its lines and stars along. goma_ and
        // estrellasPorPunto_ point into those groups, so they are emptied in the same step.
        lineas_->removeSelf();
        trazadas_->removeSelf();
        estrellas_->removeSelf();
        goma_.reset();
        lineas_ = nuevoGrupo("lineas");
        trazadas_ = nuevoGrupo("trazadas");
        estrellas_ = nuevoGrupo("estrellas");
        estrellasPorPunto_.clear();

        const Montaje m = montaje(f);
        for (const LineaPlan& lp : m.lineas) {
            auto l = nuevaLinea(lineas_.get(), lp.desde, lp.hasta.x, lp.hasta.y, 12, kColorLinea);
            // The final alpha is set before the tween, because tween::from starts at the given
            // value and ends at the one the object has now.
            l->alpha = 0.8;
            tween::from(l, {{Prop::Alpha, 0}}, {.time = kFundidoLineaMs, .delay = double(lp.retrasoMs)});
        }
        for (const EstrellaPlan& ep : m.estrellas) {
            auto s = display::newImage(estrellas_.get(), kDir + "starg" + std::to_string(ep.imagen) + ".png",
                                       ep.en.x, ep.en.y);
            // This is the full size that the entry tween grows to. The pop plays from onStart, so
            // each star is heard when its own delay runs out and not all at once.
            s->xScale = s->yScale = m.escala;
            tween::from(s, {{Prop::XScale, 0.1}, {Prop::YScale, 0.1}, {Prop::Alpha, 0}},
                        {.time = kEntradaEstrellaMs,
                         .delay = double(ep.retrasoMs),
                         .easing = ease::outElastic,
                         .onStart = [] { audio::play(kSonidoEstrella); }});
            // Stars are added in point order, so the star of point i sits at index i - 1; moved()
            // relies on that.
            estrellasPorPunto_.push_back(s);
        }
        escala_ = m.escala;
        trazo_.empieza(f);  // live at once, while the figure is still coming in
    }

    // ---- the stroke ----------------------------------------------------------------
    bool onTouch(TouchEvent& e) {
        // Between a win and the next level the stroke is not live, and touches are swallowed
        // without effect.
        if (!trazo_.vivo()) return true;
        switch (e.phase) {
            case TouchPhase::Began:
                // Focus keeps this finger's moves and its lift coming to the background even when
                // it slides over another object.
                runtime::setFocus(fondo_.get(), e.id);
                trazo_.began(e.x, e.y);
                audio::play(kSonidoDedo);
                // A press away from the stars leaves actual() at 0: it clicks but lights no flare,
                // and the moves that follow are ignored. On a star, the flare goes to the star's
                // centre, not to the finger.
                if (trazo_.actual() != 0) {
                    const Punto p = punto(trazo_.actual());
                    flare_->x = p.x;
                    flare_->y = p.y;
                    girando_ = true;
                    popFlare(200);
                }
                break;
            case TouchPhase::Moved:
                moved(e.x, e.y);
                break;
            case TouchPhase::Ended:
            case TouchPhase::Cancelled:
                runtime::setFocus(nullptr, e.id);
                // ended() answers true for a lift while the stroke is live, so even a tap that
                // touched no star runs the wipe and its sound.
                if (trazo_.ended()) levanta();
                break;
        }
        return true;
    }

    // Trazo judges the move first, and its answer decides how far this method goes: nothing, a
    // rubber line to the finger, a refusal, or a finished line. In level 1, dragging from point 1
    // at (480, 210) to point 2 at (630, 510) stretches the rubber line and then replaces it with a
    // fixed one.
    void moved(double x, double y) {
        const Trazo::Movimiento m = trazo_.moved(x, y);
        if (m.paso == Trazo::Paso::Ignorado) return;
        quitaGoma();
        goma_ = nuevaLinea(trazadas_.get(), punto(m.desde), x, y, kAnchoGoma, kColorGoma);
        goma_->name = "goma";
        flecha_->x = x;
        flecha_->y = y;
        // A refusal or a win hides the arrow, so it has to be shown again here.
        flecha_->isVisible = true;
        if (m.paso == Trazo::Paso::Goma) return;

        quitaGoma();
        // The finger is on another star, but no undrawn line leads there. The stroke still starts
        // from the old star, and further moves over this one come back here until the finger
        // leaves it.
        if (m.paso == Trazo::Paso::SinLinea) {
            audio::play(kSonidoSinLinea, 0, kCanalSinLinea);
            flecha_->isVisible = false;
            return;
        }
        audio::play(kSonidoLinea, 0, kCanalLinea);
        const Punto b = punto(m.hasta);
        nuevaLinea(trazadas_.get(), punto(m.desde), b.x, b.y, kAnchoGoma, kColorTrazada)->name = "trazada";
        flare_->x = b.x;
        flare_->y = b.y;
        popFlare(1000);
        // After a wipe trazadas_ is a new group placed behind the stars in creation order, so it
        // would cover them; this brings the stars back on top.
        estrellas_->toFront();
        auto& star = estrellasPorPunto_[size_t(m.hasta - 1)];
        // The star may still be growing in: settle it before the pop.
        tween::cancelAll(star.get());
        // A pop cut short leaves the star small and faint, and tween::from would take that as its
        // end state. Restoring full alpha and scale first makes it finish at the right size.
        star->alpha = 1;
        star->xScale = star->yScale = escala_;
        tween::from(star, {{Prop::XScale, 0.4}, {Prop::YScale, 0.4}},
                    {.time = 1000, .easing = ease::outElastic});
        // This comes last because victoria() cancels the flare pop and hides the arrow that were
        // set up just above.
        if (m.resuelto) victoria();
    }

    // Finger lifted while live: the whole drawing is wiped.
    void levanta() {
        // Trazo has already forgotten the stroke when this runs; only the pictures are left to
        // clear. The figure's lines and the stars stay as they are.
        audio::play(kSonidoLevanta);
        tween::cancelAll(flare_.get());
        // The flare keeps turning while it fades and stops when the fade is complete.
        tween::to(flare_, {{Prop::Alpha, 0}, {Prop::XScale, 1}, {Prop::YScale, 1}},
                  {.time = 200, .onComplete = [this] { girando_ = false; }});
        quitaGoma();
        trazadas_->removeSelf();
        trazadas_ = nuevoGrupo("trazadas");
        flecha_->y = kFueraY;
    }

    // ---- the win -------------------------------------------------------------------
    void victoria() {
        tween::cancelAll(flare_.get());
        tween::to(flare_, {{Prop::Alpha, 0}}, {.time = 200});
        girando_ = false;
        flecha_->isVisible = false;

        // Everything is silenced before the win sound starts; in the other order the win sound
        // would be cut off too.
        audio::stopAll();
        audio::play(kSonidoVictoria);

        const Victoria v = prog_->victoria();
        // The values are saved one by one in the given order, so the last one is what remains.
        // After level 32 that means 32 and then 1.
        for (int guardado : v.guardar) {
            G().TablaSettings.LEVELS[kJuego - 1] = guardado;
            SalvaPrefs(G().TablaSettings);
        }
        scenes::showOverlay(v.grande ? "celebration" : "celebrat2", true, {"fade", double(v.fundidoMs)});
        // The old handle is cancelled before it is overwritten, so two timers cannot both build a
        // level.
        timer::cancel(siguiente_);
        siguiente_ = timer::after(life(), v.esperaMs, [this] { NuevoNivel(); });
    }

    // ---- hide ----------------------------------------------------------------------
    void hide(SceneEvent& e) override {
        if (e.phase != ScenePhase::Will) return;
        // Hiding can leave a level half built or a celebration waiting. Without the cancelled
        // timer, NuevoNivel would start music and a new figure after the player has left.
        if (flare_) flare_->removeSelf();
        girando_ = false;
        tween::cancelAll();
        timer::cancel(siguiente_);
        // Audio plays on; the main menu stops it.
    }

  private:
    GroupPtr nuevoGrupo(const char* nombre) {
        auto grp = display::newGroup(figura_.get());
        grp->name = nombre;
        return grp;
    }

    // A point of the figure on screen (the progress moves on at the win, the figure stays).
    Punto punto(int i) const { return niveles_[size_t(enJuego_ - 1)].puntos[size_t(i - 1)]; }

    void popFlare(double ms) {
        // A running pop or fade is dropped first, then alpha and scale are set to the values the
        // new pop should end on.
        tween::cancelAll(flare_.get());
        flare_->alpha = 1;
        flare_->xScale = flare_->yScale = 1;
        tween::from(flare_, {{Prop::Alpha, 0}, {Prop::XScale, 0.5}, {Prop::YScale, 0.5}},
                    {.time = ms, .easing = ease::outElastic});
    }

    void quitaGoma() {
        if (goma_) goma_->removeSelf();
        goma_.reset();
    }

    std::vector<Figura> niveles_;
    // Optional because it can only be built in create(), once the saved value and the number of
    // figures are known.
    std::optional<Progreso> prog_;
    Trazo trazo_;
    std::shared_ptr<Image> fondo_, flare_, flecha_;
    std::shared_ptr<Text> marcador_;
    std::shared_ptr<ImageButton> home_;
    GroupPtr figura_, lineas_, trazadas_, estrellas_;
    std::vector<std::shared_ptr<Image>> estrellasPorPunto_;
    // The line following the finger, or null when there is none; it is replaced at each move.
    std::shared_ptr<Line> goma_;
    double escala_ = 0;
    int enJuego_ = 1;  // the level whose figure is on screen
    bool girando_ = false;
    TimerHandle siguiente_;
};

LUMO_SCENE(Juego25, "juego25");

}  // namespace
}  // namespace lumo::juego25
