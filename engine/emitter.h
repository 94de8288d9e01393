#pragma once
// A particle emitter display object built from a particle-definition JSON file
// (format: engine/gfx/PARTICLES.md). Its x, y is the emitter's position in its parent group;
// particles live in the parent's coordinates (moving the emitter does not drag live ones).
// Advanced on the runtime clock by a per-frame listener owned by the emitter: it stops with
// removeSelf or when its group is removed. toFront() raises it like any object.
#include <memory>
#include <string>

#include "engine/display.h"
#include "engine/gfx/particles.h"

namespace lumo {

class ParticleEmitter : public CustomObject {
  public:
    ParticleEmitter(gfx::ParticleDef def, std::string texturePath, BaseDir base);

    // Resumes after pause; after stop (or the end of the definition's duration) emits afresh.
    void start();
    // No new particles; live ones finish.
    void stop();
    // Freezes everything until start().
    void pause();
    bool isEmitting() const { return system_.isEmitting(); }
    bool isPaused() const { return system_.isPaused(); }

    const gfx::ParticleSystem& system() const { return system_; }
    const std::string& texturePath() const { return texture_; }
    // Advances the simulation by dt ms (the per-frame listener calls it with the clock's step).
    void advance(double dtMs);

    Rect localBounds() const override;
    bool hitTest(double, double) const override { return false; }
    void draw(RenderContext& rc, const Affine& m, double alpha) const override;

  private:
    gfx::ParticleSystem system_;
    std::string texture_;
    BaseDir base_;
    double last_ = 0;
};

namespace particles {

// An emitter from a definition file (resources by default) at x, y, emitting at once. A missing or
// bad file gives the default definition with a log line; the texture is read relative to the
// definition's folder.
std::shared_ptr<ParticleEmitter> newEmitter(Group* parent, const std::string& definitionPath, double x = 0,
                                    double y = 0, BaseDir base = BaseDir::Resources);
// The same from a definition in memory; texturePath is the full relative path of the texture
// (empty: plain squares).
std::shared_ptr<ParticleEmitter> newEmitter(Group* parent, const gfx::ParticleDef& def,
                                    const std::string& texturePath, double x = 0, double y = 0,
                                    BaseDir base = BaseDir::Resources);

}  // namespace particles
}  // namespace lumo
