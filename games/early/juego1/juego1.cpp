// Game 1, the archaeology dig. Each turn lays out four outlines, then brings four finds
// one at a time to the middle; the child drags each onto the outline of the same object,
// pirla digs it out in a spray of mud, and the clean object flies to a column on the
// left. After the fourth find a celebration shows and the next turn follows.
//
// Map: the find; create; show; hide; nuevoturno; nuevacosa; the find's pulse and touch;
// the dig; victoria; CirculoEstrellas; home; the module state.
//
// Pictures and sounds of the game's own folder, "juego" + nJuego: assets-base: juego1/
#include <map>
#include <memory>
#include <string>

#include "engine/audio.h"
#include "engine/display.h"
#include "engine/emitter.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/timer.h"
#include "engine/tween.h"
#include "engine/widgets.h"
#include "games/early/juego1/juego1_logic.h"
#include "kit/emitter.h"
#include "kit/skelo.h"
#include "shell/globals.h"
#include "shell/menu_logic.h"

namespace lumo {
namespace {

using namespace juego1;

// The effect sounds, loaded at show "did".
constexpr const char* kSonidos[] = {
    "mp3/pop2.mp3",      "mp3/campanas8.mp3", "mp3/pop3.mp3",    "mp3/wrong1.mp3",
    "mp3/coloca2.mp3",   "mp3/coloca1.mp3",   "mp3/excavar.mp3", "mp3/positive1.mp3",
    "mp3/campanas6.mp3", "mp3/win1.mp3",      "mp3/button.mp3",
};

// A find: the shadow, the clean picture and the find picture, bottom to top.
struct Hallazgo {
    std::shared_ptr<Group> grupo;
    std::shared_ptr<Image> sombra, limpio, foto;
    int idn = 0;  // its own spot
    int j = 0;    // its place in the turn's order, and so its collection slot
    double XS = 1, YS = 1;
    double markX = 0, markY = 0;
    bool isFocus = false;
    bool encajado = false;
};

class Juego1 : public Scene {
  public:
    Juego1() : pirlaList_(SkeletonList::Start::ModuleLoad, SkeletonDecay{1, 0.991}) {
        rng::reseedFromClock();
    }

    // ---- create
    void create(SceneEvent&) override {
        const Globals& g = G();
        Group* v = view.get();
        carpeta_ = "juego" + std::to_string(g.nJuego) + "/";

        auto fondo = display::newImage(v, carpeta_ + "fondo2.png", g.ANCHO / 2, g.ALTO / 2);
        fondo->xScale = backdropXScale(fondo->width(), g.ANCHOt);
        Punto b = lugarBarro(g.LEFT);
        display::newImage(v, carpeta_ + "barro.png", b.x, b.y);

        pirlaList_.clear();
        Punto p = lugarPirla(g.LEFT);
        pirla_ = loadSkeleton(v, "pirla", p.x, p.y, 0.45, 0.45, "1_reposo", 1, "arqueologia");
        pirla_.skeleton->group->name = "pirla";
        pirlaList_.add(pirla_);

        Punto em = lugarEmisor(g.LEFT);
        barro_ = particles::newEmitter(v, "barro1.json", em.x, em.y);
        barro_->pause();
        barro_->name = "barro1";

        ButtonOptions home;
        home.defaultFile = "images/home.png";
        home.overFile = "images/homep.png";
        home.x = g.LEFT + 52;
        home.y = 52;
        // Only a touch that began on the button leaves: a find's touch lets go of its focus when
        // it snaps, and its lift may come over the button.
        home.onRelease = [this](TouchEvent& e) {
            if (home_->contentBounds().contains(e.xStart, e.yStart)) aCasa();
        };
        home_ = widget::newButton(v, home);
        home_->name = "home";

        capaBarro_.reset();
        capaTablero_.reset();
        hallazgo_.reset();
    }

    // ---- show
    void show(SceneEvent& e) override {
        const Globals& g = G();
        if (e.phase == ScenePhase::Will) {
            pirlaList_.start(life());
            return;
        }
        sonidos_.clear();
        if (g.SoundOn)
            for (const char* s : kSonidos) sonidos_[s] = audio::loadSound(s);
        // pirla's instruction, then the first turn: the start and the end of one tween on the
        // view, so leaving before then cancels both.
        tween::to(view, std::vector<PropValue>{},
                  {.time = double(kPrimerTurnoMs - kHablaPirlaMs),
                   .delay = double(kHablaPirlaMs),
                   .onStart =
                       [this] {
                           pirla_.state->setAnimation(0, "1_hablar", true);
                           audio::play(audio::loadSound(vozPirla()));
                       },
                   .onComplete =
                       [this] {
                           pirla_.state->addAnimation(0, "1_reposo", true, 1);
                           nuevoturno();
                       },
                   .owner = &life()});
    }

    // ---- hide
    void hide(SceneEvent& e) override {
        if (e.phase != ScenePhase::Will) return;
        tween::cancelAll();
        audio::stopAll();
        timer::cancel(paso_);
        pirlaList_.stop();
        // The view lives on through the transition: no more mud while it fades.
        barro_->stop();
    }

  private:
    // pirla's line lies in the voice folder's copy of the game folder.
    std::string vozPirla() const { return G().audioI + carpeta_ + "pirla_1.mp3"; }  // assets-ignore

    void suena(const std::string& s, int loops = 0) {
        auto it = sonidos_.find(s);
        if (it != sonidos_.end() && it->second) audio::play(it->second, loops);
    }

    // The one step timer: a new step replaces a pending one.
    void fijaPaso(double ms, std::function<void()> fn) {
        timer::cancel(paso_);
        paso_ = timer::after(life(), ms, std::move(fn));
    }

    void reposo(double velocidad) {
        pirla_.skeleton->animSpeed = velocidad;
        pirla_.state->addAnimation(0, "1_reposo", true, 0);
    }

    // ---- nuevoturno
    void nuevoturno() {
        const Globals& g = G();
        logLine("nuevoturno");
        audio::stopAll();
        if (g.MusicOn) audio::play(audio::loadStream("music/musica2.mp3"));
        pirla_.skeleton->group->alpha = 1;
        reposo(1);
        if (g.SoundOn) {
            soundIntro_ = audio::loadSound("mp3/campanas2.mp3");
            audio::play(soundIntro_);
        }

        tablero_ = fijacoordenadas(g.nivel, g.ALTOt);
        turno_ = preparaTurno(tablero_.n());

        if (capaBarro_) capaBarro_->removeSelf();
        if (capaTablero_) capaTablero_->removeSelf();
        hallazgo_.reset();
        capaBarro_ = display::newGroup(view.get());
        capaBarro_->name = "capaBarro";
        capaTablero_ = display::newGroup(view.get());
        capaTablero_->name = "capaTablero";

        spots_.clear();
        for (int k = 1; k <= tablero_.n(); ++k) {
            auto spot = display::newGroup(capaTablero_.get());
            Punto p = tablero_.spots[size_t(k - 1)];
            spot->x = p.x;
            spot->y = p.y;
            spot->xScale = spot->yScale = tablero_.escala;
            spot->name = "spot" + std::to_string(k);
            display::newImage(spot.get(), "objetos/pun_" + std::to_string(turno_.objetoDelSpot(k)) + ".png");
            spot->alpha = 0;
            spots_.push_back(spot);
        }
        for (const PasoTurno& paso : cronogramaTurno(tablero_.n())) {
            if (paso.evento == EventoTurno::FundeSpot) {
                tween::to(spots_[size_t(paso.k - 1)], {{Prop::Alpha, 1}},
                          {.time = double(kFundidoSpotMs), .delay = double(paso.ms), .onStart = [this] {
                               suena("mp3/pop2.mp3");
                           }});
            } else {
                tween::delay(capaTablero_, paso.ms, [this] { nuevacosa(); });
            }
        }

        j_ = 0;
        home_->toFront();
    }

    // ---- nuevacosa
    void nuevacosa() {
        ++j_;
        if (j_ > tablero_.n()) {
            suena("mp3/win1.mp3");
            fijaPaso(kVictoriaTrasUltimaMs, [this] { victoria(); });
            return;
        }
        const double s = tablero_.escala;
        auto h = std::make_shared<Hallazgo>();
        h->j = j_;
        h->idn = turno_.spotDelHallazgo(j_);
        h->XS = h->YS = s;
        const std::string num = std::to_string(turno_.objetoDelHallazgo(j_));
        h->grupo = display::newGroup(capaTablero_.get());
        h->grupo->name = "hallazgo" + std::to_string(j_);
        h->grupo->x = kP0.x;
        h->grupo->y = kP0.y;
        h->grupo->xScale = h->grupo->yScale = s;
        h->sombra = display::newImage(h->grupo.get(), "objetos/arq_" + num + ".png", -15, 15);
        h->sombra->setFillColor(0, 0, 0);
        h->sombra->effect = FillEffect{.kind = "gaussianBlur", .blurH = 12, .blurV = 6};
        h->sombra->alpha = 0.2;
        h->sombra->name = "sombra";
        h->limpio = display::newImage(h->grupo.get(), "objetos/obj_" + num + ".png");
        h->limpio->name = "limpio";
        h->foto = display::newImage(h->grupo.get(), "objetos/arq_" + num + ".png");
        h->foto->name = "foto";
        hallazgo_ = h;

        std::weak_ptr<Hallazgo> weak = h;
        tween::from(
            h->grupo, {{Prop::XScale, 2}, {Prop::YScale, 2}},
            {.time = double(kEntradaHallazgoMs), .easing = ease::outBounce, .onComplete = [this, weak] {
                 auto h = weak.lock();
                 if (!h) return;
                 suena("mp3/campanas8.mp3");
                 CirculoEstrellas(kP0.x, kP0.y);
                 pulso(h);
                 tocable(h);
                 reposo(1.3);
             }});
    }

    // ---- the find
    // One beat every 1000 ms until the find is first moved (a move cancels its tweens).
    void pulso(const std::shared_ptr<Hallazgo>& h) {
        std::weak_ptr<Hallazgo> weak = h;
        tween::to(h->grupo, {{Prop::XScale, h->XS + kPulsoAmplitud}, {Prop::YScale, h->YS + kPulsoAmplitud}},
                  {.time = double(kPulsoSubeMs)});
        tween::to(h->grupo, {{Prop::XScale, h->XS}, {Prop::YScale, h->YS}},
                  {.time = double(kPulsoBajaMs), .delay = double(kPulsoSubeMs), .onComplete = [this, weak] {
                       if (auto h = weak.lock()) pulso(h);
                   }});
    }

    void tocable(const std::shared_ptr<Hallazgo>& h) {
        std::weak_ptr<Hallazgo> weak = h;
        h->grupo->setTouch([this, weak](TouchEvent& e) {
            auto h = weak.lock();
            if (!h || h->encajado) return false;
            return toque(*h, e);
        });
    }

    bool toque(Hallazgo& h, TouchEvent& e) {
        DisplayObject& o = *h.grupo;
        switch (e.phase) {
            case TouchPhase::Began:
                runtime::setFocus(&o, e.id);
                h.isFocus = true;
                suena("mp3/pop3.mp3");
                h.markX = o.x;
                h.markY = o.y;
                o.xScale = h.XS;
                o.yScale = h.YS;
                return true;
            case TouchPhase::Moved: {
                if (!h.isFocus) return true;
                tween::cancelAll(&o);
                o.xScale = h.XS;
                o.yScale = h.YS;
                o.x = h.markX + (e.x - e.xStart);
                o.y = h.markY + (e.y - e.yStart);
                if (tablero_.encajaEn(h.idn, {o.x, o.y})) encaja(h, e.id);
                return true;
            }
            case TouchPhase::Ended:
            case TouchPhase::Cancelled:
                if (!h.isFocus) return true;
                suena("mp3/wrong1.mp3");
                tween::to(h.grupo, {{Prop::X, kP0.x}, {Prop::Y, kP0.y}},
                          {.time = double(kVueltaMs), .easing = ease::outElastic});
                runtime::setFocus(nullptr, e.id);
                h.isFocus = false;
                return true;
        }
        return true;
    }

    // The find has come within the snap distance of its own spot, the finger still down.
    void encaja(Hallazgo& h, int touchId) {
        Punto s = tablero_.spots[size_t(h.idn - 1)];
        h.grupo->x = s.x;
        h.grupo->y = s.y;
        h.encajado = true;
        h.grupo->setTouch(nullptr);
        excavacion(h, s);
        spots_[size_t(h.idn - 1)]->alpha = 0;
        h.sombra->alpha = 0;
        runtime::setFocus(nullptr, touchId);
        h.isFocus = false;
        suena("mp3/coloca2.mp3");
        suena("mp3/coloca1.mp3");
    }

    // ---- the dig, on its timetable from the snap (S: the spot's position)
    void excavacion(Hallazgo& h, Punto S) {
        const Globals& g = G();
        auto pirla = pirla_.skeleton->group;
        std::shared_ptr<Image> parche;
        for (const PasoExcavacion& paso : kExcavacion) {
            const double t = paso.ms;
            switch (paso.paso) {
                case Excavacion::Cavar:
                    pirla->toFront();
                    pirla->x = S.x + kOffsetPirla.x;
                    pirla->y = S.y + kOffsetPirla.y;
                    pirla_.skeleton->animSpeed = 1;
                    pirla_.state->setAnimation(0, "1_cavar", true);
                    tween::to(h.foto, {{Prop::Alpha, 0}}, {.time = 2000});
                    parche = display::newImage(capaBarro_.get(), carpeta_ + "barro.png", S.x + kOffsetBarro.x,
                                               S.y + kOffsetBarro.y);
                    parche->alpha = 0;
                    h.limpio->xScale = h.limpio->yScale = 0.6;
                    h.limpio->alpha = 1;
                    break;
                case Excavacion::Barro:
                    tween::to(parche, {{Prop::Alpha, 1}}, {.time = 700, .delay = t, .onStart = [this, S] {
                                                               suena("mp3/excavar.mp3", 3);
                                                               barro_->toFront();
                                                               barro_->x = S.x + kOffsetEmisor.x;
                                                               barro_->y = S.y + kOffsetEmisor.y;
                                                               barro_->start();
                                                           }});
                    break;
                case Excavacion::Limpio:
                    // From scale 0.1 and alpha 0 at once, back to 0.6 and 1 once the delay is over.
                    tween::from(h.limpio, {{Prop::XScale, 0.1}, {Prop::YScale, 0.1}, {Prop::Alpha, 0}},
                                {.time = 1500, .delay = t, .easing = ease::outElastic, .onStart = [this, S] {
                                     suena("mp3/positive1.mp3");
                                     CirculoEstrellas(S.x, S.y);
                                     reposo(1.3);
                                     tween::to(pirla_.skeleton->group, {{Prop::Alpha, 0}},
                                               {.time = 300, .owner = &life()});
                                 }});
                    tween::to(h.grupo,
                              {{Prop::X, S.x + kDesplazamiento.x}, {Prop::Y, S.y + kDesplazamiento.y}},
                              {.time = 300, .delay = t, .easing = ease::outQuad});
                    break;
                case Excavacion::Vuelo: {
                    Punto r = ranura(h.j, g.LEFT);
                    tween::to(h.grupo,
                              {{Prop::X, r.x}, {Prop::Y, r.y}, {Prop::XScale, 0.8}, {Prop::YScale, 0.8}},
                              {.time = 800, .delay = t, .easing = ease::inQuad});
                    break;
                }
                case Excavacion::Llegada: {
                    std::weak_ptr<Group> grupo = h.grupo;
                    tween::delay(h.grupo, t, [this, grupo] {
                        auto gr = grupo.lock();
                        if (!gr) return;
                        suena("mp3/campanas6.mp3");
                        CirculoEstrellas(gr->x, gr->y);
                        barro_->stop();
                        Punto p = lugarPirla(G().LEFT);
                        pirla_.skeleton->group->x = p.x;
                        pirla_.skeleton->group->y = p.y;
                    });
                    break;
                }
                case Excavacion::Reaparece:
                    tween::to(pirla, {{Prop::Alpha, 1}}, {.time = 500, .delay = t, .owner = &life()});
                    break;
                case Excavacion::SiguienteCosa:
                    fijaPaso(t, [this] { nuevacosa(); });
                    break;
            }
        }
    }

    // ---- victoria
    void victoria() {
        auto pirla = pirla_.skeleton->group;
        tween::cancelAll(pirla.get());
        pirla->alpha = 0;
        Celebracion c = victorias_.victoria();
        scenes::showOverlay(c.grande ? "celebration" : "celebrat2", true, {"fade", double(c.fundidoMs)});
        fijaPaso(c.esperaMs, [this] { nuevoturno(); });
    }

    // ---- CirculoEstrellas: eight particles, one of each picture, from a point
    void CirculoEstrellas(double x, double y) {
        for (int i = 1; i <= 8; ++i) {
            lumo::Emitter e = emitter::createEmitter(100, rng::between(1, 720), 0.1, 0.8, 1, 0, 1000);
            emitter::emit(e, view.get(), x, y, "particle" + std::to_string(i) + ".png");
        }
    }

    void aCasa() {
        suena("mp3/button.mp3");
        home_->isVisible = false;
        scenes::gotoScene("intro", {"zoomInOutFade", 500});
    }

    // Module state: kept while the visit lasts.
    Victorias victorias_;
    SkeletonList pirlaList_;
    SkeletonHandle pirla_;
    std::string carpeta_;
    std::shared_ptr<ParticleEmitter> barro_;
    std::shared_ptr<ImageButton> home_;
    std::map<std::string, audio::SoundPtr> sonidos_;
    audio::SoundPtr soundIntro_;
    TimerHandle paso_;

    // The turn.
    Tablero tablero_;
    Turno turno_;
    int j_ = 0;
    GroupPtr capaBarro_, capaTablero_;
    std::vector<GroupPtr> spots_;
    std::shared_ptr<Hallazgo> hallazgo_;  // the find of this step, placed or not
};

LUMO_SCENE(Juego1, "juego1");

}  // namespace
}  // namespace lumo
