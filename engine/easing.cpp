/*
 * Each curve is a closed formula with no state, so a call depends on t alone. The in-out curves
 * split at t = 0.5 into two halves scaled to meet at 0.5, and several "in" curves are the "out"
 * curve turned round as 1 - f(1 - t). Back and elastic curves leave the range 0..1 on the way.
 */
#include "engine/easing.h"

#include <cmath>

namespace lumo::ease {

double linear(double t) { return t; }
double inQuad(double t) { return t * t; }
double outQuad(double t) { return 1 - (1 - t) * (1 - t); }
double inOutQuad(double t) { return t < 0.5 ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t); }
double inCubic(double t) { return t * t * t; }
double outCubic(double t) { return 1 - std::pow(1 - t, 3); }
double inOutCubic(double t) { return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2; }
double inSine(double t) { return 1 - std::cos(t * M_PI / 2); }
double outSine(double t) { return std::sin(t * M_PI / 2); }
double inOutSine(double t) { return -(std::cos(M_PI * t) - 1) / 2; }
// 2^-10 is about 0.001, not 0, so the start is pinned by hand; outExpo pins its end likewise.
double inExpo(double t) { return t <= 0 ? 0 : std::pow(2, 10 * (t - 1)); }
double outExpo(double t) { return t >= 1 ? 1 : 1 - std::pow(2, -10 * t); }
double inOutExpo(double t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return t < 0.5 ? std::pow(2, 20 * t - 10) / 2 : (2 - std::pow(2, -20 * t + 10)) / 2;
}
static constexpr double kBack = 1.70158;
// Dips below 0 first: t = 0.5 gives about -0.088.
double inBack(double t) { return t * t * ((kBack + 1) * t - kBack); }
double outBack(double t) {
    double u = t - 1;
    return u * u * ((kBack + 1) * u + kBack) + 1;
}
double inOutBack(double t) { return t < 0.5 ? inBack(2 * t) / 2 : 0.5 + outBack(2 * t - 1) / 2; }

double outElastic(double t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return std::pow(2, -10 * t) * std::sin((t - 0.075) * 2 * M_PI / 0.3) + 1;
}
double inElastic(double t) { return 1 - outElastic(1 - t); }
double inOutElastic(double t) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    const double p = 0.45, s = p / 4;
    double u = 2 * t - 1;
    // s is a quarter period, so at u = 0 the sine is -1 and both halves give 0.5.
    if (t < 0.5) return -0.5 * std::pow(2, 10 * u) * std::sin((u - s) * 2 * M_PI / p);
    return 0.5 * std::pow(2, -10 * u) * std::sin((u - s) * 2 * M_PI / p) + 1;
}

double outBounce(double t) {
    const double k = 7.5625, d = 2.75;
    // k equals d * d, so this arc reaches 1 at t = 1 / d, where the next begins.
    if (t < 1 / d) return k * t * t;
    if (t < 2 / d) {
        t -= 1.5 / d;
        return k * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return k * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return k * t * t + 0.984375;
}
double inBounce(double t) { return 1 - outBounce(1 - t); }
double inOutBounce(double t) { return t < 0.5 ? (1 - outBounce(1 - 2 * t)) / 2 : (1 + outBounce(2 * t - 1)) / 2; }

double continuousLoop(double t) { return 1 - std::abs(1 - 2 * t); }

}  // namespace lumo::ease
