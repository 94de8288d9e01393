#pragma once
// Particle systems built from a particle-definition JSON file (format: engine/gfx/PARTICLES.md).
// Pure simulation: the renderer draws each live particle as a textured square.
#include <string>
#include <string_view>
#include <vector>

#include "engine/json.h"

namespace lumo::gfx {

struct ParticleColor {
    float r = 1, g = 1, b = 1, a = 1;
};

enum class ParticleBlend { normal, additive };

// One definition, with the defaults of PARTICLES.md. Units: design units, seconds, degrees,
// colours 0..1; directions y up as the designer tools write them (see PARTICLES.md).
struct ParticleDef {
    int maxParticles = 100;
    float particleLifespan = 1, particleLifespanVariance = 0;
    int emitterType = 0;  // 0 gravity, 1 radial
    float angle = 0, angleVariance = 0;
    float speed = 0, speedVariance = 0;
    float gravityX = 0, gravityY = 0;
    float radialAcceleration = 0, radialAccelVariance = 0;
    float tangentialAcceleration = 0, tangentialAccelVariance = 0;
    float sourcePositionVarianceX = 0, sourcePositionVarianceY = 0;
    float maxRadius = 0, maxRadiusVariance = 0, minRadius = 0, minRadiusVariance = 0;
    float rotatePerSecond = 0, rotatePerSecondVariance = 0;
    float startParticleSize = 16, startParticleSizeVariance = 0;
    float finishParticleSize = -1, finishParticleSizeVariance = 0;  // negative: the start size
    float rotationStart = 0, rotationStartVariance = 0, rotationEnd = 0, rotationEndVariance = 0;
    ParticleColor startColor, startColorVariance{0, 0, 0, 0};
    ParticleColor finishColor, finishColorVariance{0, 0, 0, 0};
    double duration = -1;         // seconds of emission after each start; negative = endless
    std::string textureFileName;  // relative to the definition file's folder; empty = plain square
    int blendFuncSource = 770, blendFuncDestination = 771;

    // Additive when the destination factor is GL_ONE (1), else normal alpha blending.
    ParticleBlend blend() const;
    // maxParticles / particleLifespan particles a second (0 when the lifespan is 0 or less).
    double emissionRate() const;

    // Reads the keys of PARTICLES.md; missing or unusable values keep their defaults. A value that
    // is not a JSON object gives all defaults and logs "particles: bad definition <where>".
    static ParticleDef fromJson(const Json& json, std::string_view where = "");
    // The same from JSON text (bad text: all defaults, and the log lines of jsonDecode and above).
    static ParticleDef parse(std::string_view text, std::string_view where = "");
};

struct Particle {
    // What to draw: centre in the emitter's parent coordinates (design units, y down), side of the
    // square, rotation in degrees clockwise, colour and alpha multiplying the texture.
    float x = 0, y = 0, size = 0, rotation = 0;
    ParticleColor color;

    // Simulation state.
    float age = 0, life = 0;
    float originX = 0, originY = 0;  // emitter position at birth (y down)
    float offX = 0, offY = 0;        // offset from the origin, y up
    float velX = 0, velY = 0;        // y up (gravity mode)
    float radialAccel = 0, tangentialAccel = 0;
    float angleDeg = 0, degreesPerSecond = 0, radius = 0, radiusPerSecond = 0;  // radial mode
    float sizeStart = 0, sizeEnd = 0, rotationStart = 0, rotationEnd = 0;
    ParticleColor colorStart, colorEnd;
};

// A running emitter. A new system emits at once. Variances draw from lumo::rng, so a fixed seed
// repeats a run exactly.
class ParticleSystem {
  public:
    explicit ParticleSystem(ParticleDef def);

    // Resumes a paused system; after stop() or the end of `duration`, emits again (duration
    // counted afresh).
    void start();
    // No new particles; live ones fly on and finish.
    void stop();
    // Freezes everything (nothing moves, ages or is emitted) until start().
    void pause();
    bool isEmitting() const { return emitting_; }
    bool isPaused() const { return paused_; }

    // Emitter position in its parent's coordinates (y down). Live particles do not follow it.
    void setPosition(float x, float y);
    float x() const { return x_; }
    float y() const { return y_; }

    // Advances by dt seconds (0 or less, or not finite: nothing happens): live particles age and
    // move, those past their life go, then new ones are emitted at the emitter's position.
    void update(double dtSeconds);

    // Live particles, oldest first (draw in this order).
    const std::vector<Particle>& particles() const { return particles_; }
    // Particles emitted since construction.
    long emittedCount() const { return emitted_; }
    const ParticleDef& definition() const { return def_; }

  private:
    void emitOne();
    void refresh(Particle& p) const;

    ParticleDef def_;
    std::vector<Particle> particles_;
    float x_ = 0, y_ = 0;
    bool emitting_ = true, paused_ = false;
    double emittingFor_ = 0;  // seconds since the last start, for `duration`
    double pending_ = 0;      // fractional particles owed
    long emitted_ = 0;
};

}  // namespace lumo::gfx
