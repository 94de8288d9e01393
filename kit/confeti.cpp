/*
 * Builds one confetti piece per call and lets it look after itself. A random angle fixes a ray
 * from the given origin, and both the start and the end point lie on it. Two tweens then tumble
 * the piece through its scales while a third moves, turns and fades it, and removes it on
 * completion; they change separate properties, so they can run together.
 */
#include "kit/confeti.h"

#include <array>
#include <cmath>

#include "engine/random.h"
#include "engine/tween.h"

namespace lumo::confeti {
namespace {

struct Rgb {
    double r, g, b;
};
// Yellow, orange, red, purple, blue, sky blue, green (0..255).
constexpr std::array<Rgb, 7> kPalette{
    {{255, 230, 0}, {255, 125, 0}, {255, 0, 0}, {150, 40, 150}, {0, 74, 209}, {0, 145, 255}, {0, 171, 0}}};

}  // namespace

ObjPtr emitconfeti(Group* parent, double x0, double y0, double spread, double travel, double angMin,
                   double angMax, double alpha0, double alpha1, double rotation1, double scale,
                   double duration) {
    static bool reseeded = false;
    if (!reseeded) {
        reseeded = true;
        rng::reseedFromClock();
    }
    const double a = rng::between(angMin, angMax) * M_PI / 180.0;
    // With spread 0 the piece starts exactly at the origin.
    const double d = rng::between(spread / 2, spread);
    const double sx = x0 + d * std::cos(a), sy = y0 + d * std::sin(a);
    // travel counts from the origin, not from the start: with d = 80 and travel = 870 the piece
    // moves 790.
    const double ex = x0 + travel * std::cos(a), ey = y0 + travel * std::sin(a);

    std::shared_ptr<Shape> piece;
    if (rng::between(1, 2) == 1) {
        piece = display::newCircle(parent, sx, sy, 32);
        piece->strokeWidth = 5;
    } else {
        double w = rng::between(32, 64);
        double h = rng::between(32, 64);
        piece = display::newRect(parent, sx, sy, w, h);
        piece->strokeWidth = 6;
    }
    // between includes both ends, so 1 to 7 becomes index 0 to 6.
    const Rgb& c = kPalette[rng::between(1, 7) - 1];
    piece->setFillColor(c.r / 255, c.g / 255, c.b / 255);
    piece->setStrokeColor(c.r * 0.7 / 255, c.g * 0.7 / 255, c.b * 0.7 / 255);
    piece->xScale = piece->yScale = scale;
    piece->alpha = alpha0;
    piece->rotation = 0;

    tween::to(piece, {{Prop::XScale, -scale}},
              {.time = duration / 4, .easing = ease::continuousLoop, .iterations = 0});
    tween::to(piece, {{Prop::YScale, -scale}},
              {.time = duration / 2, .delay = duration / 4, .easing = ease::continuousLoop, .iterations = 0});
    // The weak pointer keeps the callback from holding the piece alive, and the parent test skips
    // one already taken off the display.
    std::weak_ptr<DisplayObject> weak = piece;
    // Removing the piece also ends its two tumbling tweens.
    tween::to(piece, {{Prop::X, ex}, {Prop::Y, ey}, {Prop::Rotation, rotation1}, {Prop::Alpha, alpha1}},
              {.time = duration, .onComplete = [weak] {
                   if (auto p = weak.lock(); p && p->parent()) p->removeSelf();
               }});
    return piece;
}

}  // namespace lumo::confeti
