/*
 * Draws the random start, end and turn of one image particle and hands the flight to a tween,
 * whose completion takes the image off its parent. The three public namespaces share the same
 * routines: their createEmitter functions go through make, the plain emit through fly, and the two
 * touchable ones through flyPoppable, which adds a touch listener to what fly returns and takes
 * the sound path as its one difference. Both make and fly call reseedOnce first, so the generator
 * is reseeded before any number is drawn here.
 */
#include "kit/emitter.h"

#include "engine/audio.h"
#include "engine/random.h"
#include "engine/tween.h"

namespace lumo {
namespace {

void reseedOnce() {
    // The flag lasts for the whole run, so later calls leave the generator's sequence alone.
    static bool done = false;
    if (!done) {
        done = true;
        rng::reseedFromClock();
    }
}

ObjPtr fly(const Emitter& e, Group* parent, double x, double y, const std::string& image) {
    reseedOnce();
    const double r = e.radiusRange;
    // Start and end are drawn independently. With r = 30 and x = 100 the start bounds 92.5..107.5
    // become 92..107, and the end lies in 70..130.
    int sx = rng::between(x - r / 4, x + r / 4);
    int sy = rng::between(y - r / 4, y + r / 4);
    int ex = rng::between(x - r, x + r);
    int ey = rng::between(y - r, y + r);
    auto img = display::newImage(parent, image, sx, sy);
    // particleRotation is the upper bound of this draw, so it must be at least 1; at 1 the turn is
    // always 1 degree.
    int rot = rng::between(1, e.particleRotation);
    img->alpha = e.initAlpha;
    img->xScale = img->yScale = e.initScale;
    img->rotation = 0;
    // The completion callback holds the image weakly, so it does not keep it alive by itself; the
    // check there covers a particle that was destroyed or taken off its parent before the flight
    // ended.
    std::weak_ptr<DisplayObject> weak = img;
    tween::to(img,
              {{Prop::X, double(ex)},
               {Prop::Y, double(ey)},
               {Prop::Rotation, double(rot)},
               {Prop::XScale, e.endScale},
               {Prop::YScale, e.endScale},
               {Prop::Alpha, e.endAlpha}},
              {.time = e.particleDuration, .easing = ease::outQuad, .onComplete = [weak] {
                   if (auto p = weak.lock(); p && p->parent()) p->removeSelf();
               }});
    return img;
}

ObjPtr flyPoppable(const Emitter& e, Group* parent, double x, double y, const std::string& image,
                   const std::string& popSound) {
    // The sound cache keeps it loaded; a fresh lookup per particle survives an audio restart.
    audio::SoundPtr pop = audio::loadSound(popSound);
    ObjPtr p = fly(e, parent, x, y, image);
    DisplayObject* raw = p.get();
    p->setTouch([raw, pop](TouchEvent& t) {
        if (t.phase == TouchPhase::Ended) {
            raw->setTouch(nullptr);
            raw->isVisible = false;
            audio::play(pop);
        }
        return true;
    });
    return p;
}

Emitter make(double radiusRange, int particleRotation, double initScale, double endScale, double initAlpha,
             double endAlpha, double particleDuration) {
    reseedOnce();
    // The fields are filled by position, and Emitter has the duration before the two opacities
    // while the parameters have it last. All three are doubles, so a swap would compile without
    // complaint.
    return Emitter{radiusRange, particleRotation, initScale, endScale, particleDuration, initAlpha, endAlpha};
}

}  // namespace

namespace emitter {
Emitter createEmitter(double radiusRange, int particleRotation, double initScale, double endScale,
                      double initAlpha, double endAlpha, double particleDuration) {
    return make(radiusRange, particleRotation, initScale, endScale, initAlpha, endAlpha, particleDuration);
}
ObjPtr emit(const Emitter& e, Group* parent, double x, double y, const std::string& image) {
    return fly(e, parent, x, y, image);
}
}  // namespace emitter

namespace emitterglobos {
Emitter createEmitter(double radiusRange, int particleRotation, double initScale, double endScale,
                      double initAlpha, double endAlpha, double particleDuration) {
    return make(radiusRange, particleRotation, initScale, endScale, initAlpha, endAlpha, particleDuration);
}
ObjPtr emit(const Emitter& e, Group* parent, double x, double y, const std::string& image) {
    return flyPoppable(e, parent, x, y, image, "mp3/balloon_explota.mp3");
}
}  // namespace emitterglobos

namespace emitterpompas {
Emitter createEmitter(double radiusRange, int particleRotation, double initScale, double endScale,
                      double initAlpha, double endAlpha, double particleDuration) {
    return make(radiusRange, particleRotation, initScale, endScale, initAlpha, endAlpha, particleDuration);
}
ObjPtr emit(const Emitter& e, Group* parent, double x, double y, const std::string& image) {
    return flyPoppable(e, parent, x, y, image, "mp3/pop1.mp3");
}
}  // namespace emitterpompas

}  // namespace lumo
