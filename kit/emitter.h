#pragma once
// Particle bursts: createEmitter makes the record of a particle's flight, emit flies one
// image from a point and removes it when the flight ends. A burst is several emits, or one
// per tick of a repeating timer.
//
// emit, with r = radiusRange and (x, y) the point: starts the image centred at a whole
// point drawn from [x - r/4, x + r/4] x [y - r/4, y + r/4] and moves it, with outQuad over
// particleDuration ms, to a whole point drawn from [x - r, x + r] x [y - r, y + r] (bounds
// cut toward zero), turning it from 0 to a whole 1..particleRotation degrees, scaling it
// from initScale to endScale and fading it from initAlpha to endAlpha. The first use of the
// module reseeds the random generator from the clock.
//
// emitterglobos and emitterpompas fly the same particles, which pop when touched: on the
// "ended" phase of a touch the particle stops listening, becomes invisible and plays the
// module's pop sound; it consumes every phase. A popped particle flies on unseen.
#include <string>

#include "engine/display.h"

namespace lumo {

struct Emitter {
    double radiusRange = 0;
    int particleRotation = 1;  // degrees, at least 1
    double initScale = 1;
    double endScale = 1;
    double particleDuration = 1000;  // ms
    double initAlpha = 1;
    double endAlpha = 1;
};

namespace emitter {
// Note the argument order: the two opacities before the duration.
Emitter createEmitter(double radiusRange, int particleRotation, double initScale, double endScale,
                      double initAlpha, double endAlpha, double particleDuration);
// Returns the particle (already in `parent`), for tests; callers ignore it.
ObjPtr emit(const Emitter& e, Group* parent, double x, double y, const std::string& image);
}  // namespace emitter

namespace emitterglobos {
Emitter createEmitter(double radiusRange, int particleRotation, double initScale, double endScale,
                      double initAlpha, double endAlpha, double particleDuration);
ObjPtr emit(const Emitter& e, Group* parent, double x, double y,
            const std::string& image);  // "mp3/balloon_explota.mp3"
}  // namespace emitterglobos

namespace emitterpompas {
Emitter createEmitter(double radiusRange, int particleRotation, double initScale, double endScale,
                      double initAlpha, double endAlpha, double particleDuration);
ObjPtr emit(const Emitter& e, Group* parent, double x, double y, const std::string& image);  // "mp3/pop1.mp3"
}  // namespace emitterpompas

}  // namespace lumo
