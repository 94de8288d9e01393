// The studio-logo scene: a plate fades in, nine lettering pieces fly in one after
// another along one axis each, three sparkles grow and turn, glow particles drift
// upward and the jingle plays. The start-up's timer leaves it for the splash.
#include <array>
#include <string>

#include "engine/audio.h"
#include "engine/display.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/tween.h"
#include "shell/globals.h"

namespace lumo {
namespace {

constexpr double kUnitMs = 600;     // flight, fade and scale-back time of a piece
constexpr double kStaggerMs = 170;  // between the starts of two pieces

struct Piece {
    double dx, dy;  // resting offset from the centre of the design area
    bool alongX;    // flies horizontally (else vertically)
    double start;   // start coordinate on its flight axis
};
// Piece k (1-based) is the k-th to fly in.
constexpr std::array<Piece, 9> kPieces = {{
    {-44, -79, true, -1000},
    {167, -53, true, 1400},
    {60, -21, true, 1250},
    {69, -159, false, -400},
    {-164, -45, false, 1000},
    {280, -44, false, -1000},
    {-296, -56, true, -1450},
    {-116, 150, false, 1050},
    {213, 158, false, 1050},
}};
// Stacking of the pieces from back to front.
constexpr std::array<int, 9> kPieceStack = {9, 8, 1, 2, 7, 5, 3, 4, 6};

struct Sparkle {
    int piece;  // placed relative to this piece's resting place
    double dx, dy, delay, time, rotation;
};
constexpr std::array<Sparkle, 3> kSparkles = {{
    {6, 80, -90, 1200, 3600, 300},
    {9, 105, -18, 1500, 4200, 280},
    {8, 200, -25, 1800, 4800, 260},
}};

class Velmar : public Scene {
  public:
    // The geometry is taken when the module loads.
    Velmar() : cx_(G().ANCHO / 2), cy_(G().ALTO / 2), ancho_(G().ANCHO), alto_(G().ALTO) {}

    void create(SceneEvent&) override { display::newImage(view.get(), "logo/fondoa.png", cx_, cy_); }

    void show(SceneEvent& e) override {
        if (e.phase == ScenePhase::Did) build();
    }

    void hide(SceneEvent& e) override {
        // The jingle runs on into the splash.
        if (e.phase == ScenePhase::Will) tween::cancelAll();
    }

  private:
    void build() {
        Group* v = view.get();
        for (int i = 0; i < 20; ++i) {
            auto glow = display::newImage(v, "logo/glow.png", rng::between(1, int(ancho_)),
                                          rng::between(200, int(2 * alto_)));
            glow->alpha = 0;
            tween::to(glow, {{Prop::Alpha, 1}}, {.time = 2400.0 + rng::between(1, 1200)});
            tween::to(glow, {{Prop::Y, -double(rng::between(1000, 2000))}}, {.time = 30000});
        }

        auto pub = display::newImage(v, "logo/tessily.png", ancho_ - 90, alto_ - 30);
        pub->xScale = pub->yScale = 0.5;
        pub->alpha = 0.5;

        auto plate = display::newImage(v, "logo/blanco.png", cx_ - 3, cy_ - 52);
        plate->alpha = 0;

        std::array<std::shared_ptr<Image>, 9> pieces;
        for (int k : kPieceStack) {
            const Piece& p = kPieces[k - 1];
            auto img =
                display::newImage(v, "logo/letra" + std::to_string(k) + ".png", cx_ + p.dx, cy_ + p.dy);
            img->alpha = 0;
            img->name = "pieza" + std::to_string(k);
            pieces[k - 1] = img;
        }

        for (const Sparkle& s : kSparkles) {
            const Piece& p = kPieces[s.piece - 1];
            auto sp = display::newImage(v, "logo/brillo1.png", cx_ + p.dx + s.dx, cy_ + p.dy + s.dy);
            sp->alpha = 0;
            sp->xScale = sp->yScale = 0.6;
            tween::to(
                sp,
                {{Prop::Alpha, 0.9}, {Prop::XScale, 1.5}, {Prop::YScale, 1.5}, {Prop::Rotation, s.rotation}},
                {.time = s.time, .delay = s.delay, .easing = ease::outQuad});
        }

        tween::to(plate, {{Prop::Alpha, 1}}, {.time = 1500, .delay = 600});

        for (int k = 1; k <= 9; ++k) {
            const Piece& p = kPieces[k - 1];
            auto& img = pieces[k - 1];
            const double d = kStaggerMs * k;
            const Prop axis = p.alongX ? Prop::X : Prop::Y;
            const Prop axisScale = p.alongX ? Prop::XScale : Prop::YScale;
            const double rest = img->getProp(axis);
            img->setProp(axis, p.start);
            img->setProp(axisScale, 1.5);
            tween::to(img, {{axis, rest}}, {.time = kUnitMs, .delay = d, .easing = ease::inOutElastic});
            tween::to(img, {{Prop::Alpha, 1}}, {.time = kUnitMs, .delay = d});
            tween::to(img, {{axisScale, 1}},
                      {.time = kUnitMs, .delay = d + 150, .easing = ease::inOutElastic});
        }

        audio::play("mp3/logovelmar.mp3");
    }

    double cx_, cy_, ancho_, alto_;
};

LUMO_SCENE(Velmar, "velmar");

}  // namespace
}  // namespace lumo
