#pragma once
// The one random generator of the whole app.
#include <cstdint>

namespace lumo::rng {

// A uniform whole number between a and b, both included. A bound that is not a
// whole number is first cut toward zero (2.9 -> 2, -2.9 -> -2). Bounds given the
// wrong way round are swapped.
int between(double a, double b);
// A uniform whole number 1..n (n < 1 gives 1), the one-argument form.
int upTo(double n);
// A uniform real in [0, 1).
double unit();

void seed(uint32_t s);
// Reseeds from the clock in whole seconds (modules call it when they load).
// Does nothing while reseeding is locked, which tests do to keep runs repeatable.
void reseedFromClock();
void lockSeed(bool locked);

}  // namespace lumo::rng
