/*
 * Draws all values from one shared Mersenne Twister, so a single seed fixes the sequence across
 * between(), upTo() and unit().
 */
#include "engine/random.h"

#include <cmath>
#include <ctime>
#include <random>
#include <utility>

namespace lumo::rng {
namespace {
std::mt19937& gen() {
    static std::mt19937 g(12345u);
    return g;
}
bool g_locked = false;
}  // namespace

int between(double a, double b) {
    auto lo = static_cast<int64_t>(std::trunc(a));
    auto hi = static_cast<int64_t>(std::trunc(b));
    if (lo > hi) std::swap(lo, hi);
    const uint64_t span = static_cast<uint64_t>(hi - lo) + 1;
    // Rejection sampling keeps the draw uniform and independent of the library.
    const uint64_t limit = (uint64_t(1) << 32) - ((uint64_t(1) << 32) % span);
    // For between(1, 3) the span is 3 and the limit 4294967295, so only the topmost raw value is
    // drawn again.
    uint64_t r;
    do {
        r = gen()();
    } while (r >= limit);
    return static_cast<int>(lo + static_cast<int64_t>(r % span));
}

int upTo(double n) { return n < 1 ? 1 : between(1, n); }

// The divisor is 2^32, one above the largest raw value.
double unit() { return gen()() / 4294967296.0; }

void seed(uint32_t s) { gen().seed(s); }

void reseedFromClock() {
    if (!g_locked) gen().seed(static_cast<uint32_t>(std::time(nullptr)));
}

void lockSeed(bool locked) { g_locked = locked; }

}  // namespace lumo::rng
