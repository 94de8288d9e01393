/*
 * Reads a JSON object into a ParticleDef and steps the particles it describes. The read helpers
 * overwrite a field only with a usable number, so a definition keeps its defaults for the rest.
 * ParticleSystem::update first ages, moves and drops live particles, then turns emission time into
 * whole births through pending_. emitOne makes a particle's random draws once, at birth, and
 * refresh derives the drawn fields from its state. Offsets and velocities are y up until refresh
 * flips them into the y-down position.
 */
#include "engine/gfx/particles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/random.h"

namespace lumo::gfx {

namespace {

constexpr int kMaxParticlesCap = 10000;
constexpr float kDegToRad = float(M_PI / 180.0);

// A number, or a number written as text; anything else leaves `out` alone.
void readNumber(const Json& j, const char* key, double& out) {
    auto it = j.find(key);
    if (it == j.end()) return;
    // NAN marks "no usable value", so the one isfinite test below rejects wrong types, bad text
    // and infinities alike.
    double v = NAN;
    if (it->is_number()) {
        v = it->get<double>();
    } else if (it->is_string()) {
        const std::string& s = it->get_ref<const std::string&>();
        char* end = nullptr;
        v = std::strtod(s.c_str(), &end);
        // The whole string must be consumed: "0.8" passes, "12px" does not. Empty text needs its
        // own test, because strtod then stops at the start, which is also the end, and returns 0.
        if (s.empty() || end != s.c_str() + s.size()) v = NAN;
    }
    if (std::isfinite(v)) out = v;
}

void readFloat(const Json& j, const char* key, float& out) {
    double v = out;
    readNumber(j, key, v);
    out = float(v);
}

void readInt(const Json& j, const char* key, int& out) {
    double v = out;
    readNumber(j, key, v);
    // Clamping comes before the cast because converting a double outside int's range is undefined.
    // 60.7 gives 60, and 1e12 gives 1000000000.
    out = int(std::clamp(std::trunc(v), -1e9, 1e9));
}

// Builds keys such as "startColorRed" from the prefix. Channels are not limited to 0..1 here;
// varyColor does that at birth.
void readColor(const Json& j, const char* prefix, ParticleColor& c) {
    const std::string p = prefix;
    readFloat(j, (p + "Red").c_str(), c.r);
    readFloat(j, (p + "Green").c_str(), c.g);
    readFloat(j, (p + "Blue").c_str(), c.b);
    readFloat(j, (p + "Alpha").c_str(), c.a);
}

// value + variance * r, r uniform in [-1, 1]; no draw when there is no variance.
float vary(float value, float variance) {
    // Skipping the draw means that giving a field its first variance shifts the later random
    // values of a seeded run.
    if (variance == 0) return value;
    return value + variance * float(rng::unit() * 2 - 1);
}

ParticleColor varyColor(const ParticleColor& c, const ParticleColor& v) {
    // Braced initialisers are evaluated left to right, which fixes the draw order as red, green,
    // blue, alpha. Plain function arguments would not promise that, and a seed could then give
    // other colours on another compiler.
    return {std::clamp(vary(c.r, v.r), 0.0f, 1.0f), std::clamp(vary(c.g, v.g), 0.0f, 1.0f),
            std::clamp(vary(c.b, v.b), 0.0f, 1.0f), std::clamp(vary(c.a, v.a), 0.0f, 1.0f)};
}

float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

}  // namespace

ParticleBlend ParticleDef::blend() const {
    return blendFuncDestination == 1 ? ParticleBlend::additive : ParticleBlend::normal;
}

// 60 particles living 0.8 s give 75 a second, the rate at which births balance deaths with
// maxParticles alive. Lifespan variance is left out; update's cap handles the longer lives.
double ParticleDef::emissionRate() const {
    return particleLifespan > 0 ? double(maxParticles) / particleLifespan : 0;
}

ParticleDef ParticleDef::fromJson(const Json& j, std::string_view where) {
    ParticleDef d;
    if (!j.is_object()) {
        logf("particles: bad definition %.*s", int(where.size()), where.data());
        return d;
    }
    readInt(j, "maxParticles", d.maxParticles);
    // The lower bound matters as much as the upper: later code casts maxParticles to size_t, where
    // a negative count would become huge.
    d.maxParticles = std::clamp(d.maxParticles, 0, kMaxParticlesCap);
    readFloat(j, "particleLifespan", d.particleLifespan);
    readFloat(j, "particleLifespanVariance", d.particleLifespanVariance);
    readInt(j, "emitterType", d.emitterType);
    if (d.emitterType != 1) d.emitterType = 0;
    readFloat(j, "angle", d.angle);
    readFloat(j, "angleVariance", d.angleVariance);
    readFloat(j, "speed", d.speed);
    readFloat(j, "speedVariance", d.speedVariance);
    readFloat(j, "gravityx", d.gravityX);
    readFloat(j, "gravityy", d.gravityY);
    readFloat(j, "radialAcceleration", d.radialAcceleration);
    readFloat(j, "radialAccelVariance", d.radialAccelVariance);
    readFloat(j, "tangentialAcceleration", d.tangentialAcceleration);
    readFloat(j, "tangentialAccelVariance", d.tangentialAccelVariance);
    readFloat(j, "sourcePositionVariancex", d.sourcePositionVarianceX);
    readFloat(j, "sourcePositionVariancey", d.sourcePositionVarianceY);
    readFloat(j, "maxRadius", d.maxRadius);
    readFloat(j, "maxRadiusVariance", d.maxRadiusVariance);
    readFloat(j, "minRadius", d.minRadius);
    readFloat(j, "minRadiusVariance", d.minRadiusVariance);
    readFloat(j, "rotatePerSecond", d.rotatePerSecond);
    readFloat(j, "rotatePerSecondVariance", d.rotatePerSecondVariance);
    readFloat(j, "startParticleSize", d.startParticleSize);
    readFloat(j, "startParticleSizeVariance", d.startParticleSizeVariance);
    readFloat(j, "finishParticleSize", d.finishParticleSize);
    readFloat(j, "finishParticleSizeVariance", d.finishParticleSizeVariance);
    readFloat(j, "rotationStart", d.rotationStart);
    readFloat(j, "rotationStartVariance", d.rotationStartVariance);
    readFloat(j, "rotationEnd", d.rotationEnd);
    readFloat(j, "rotationEndVariance", d.rotationEndVariance);
    readColor(j, "startColor", d.startColor);
    readColor(j, "startColorVariance", d.startColorVariance);
    readColor(j, "finishColor", d.finishColor);
    readColor(j, "finishColorVariance", d.finishColorVariance);
    // Read straight into the double, without the narrowing to float that the other fields get.
    readNumber(j, "duration", d.duration);
    if (auto it = j.find("textureFileName"); it != j.end() && it->is_string())
        d.textureFileName = it->get<std::string>();
    readInt(j, "blendFuncSource", d.blendFuncSource);
    readInt(j, "blendFuncDestination", d.blendFuncDestination);
    return d;
}

ParticleDef ParticleDef::parse(std::string_view text, std::string_view where) {
    return fromJson(jsonDecode(text, where), where);
}

ParticleSystem::ParticleSystem(ParticleDef def) : def_(std::move(def)) {
    // Uses def_, since def has been moved from. Larger systems start with room for 1000 and grow
    // when needed.
    particles_.reserve(size_t(std::min(def_.maxParticles, 1000)));
}

void ParticleSystem::start() {
    // On a system that is still emitting, this only lifts a pause: the duration clock and the owed
    // fraction carry on where they were.
    if (!emitting_) {
        emitting_ = true;
        emittingFor_ = 0;
        pending_ = 0;
    }
    paused_ = false;
}

void ParticleSystem::stop() {
    // Leaves paused_ alone, so a paused system that is stopped keeps its live particles frozen
    // until start(), which also restarts emission.
    emitting_ = false;
    pending_ = 0;
}

void ParticleSystem::pause() {
    paused_ = true;
}

void ParticleSystem::setPosition(float x, float y) {
    x_ = x;
    y_ = y;
}

void ParticleSystem::refresh(Particle& p) const {
    // t is the spent share of the life, 0 at birth. A zero life counts as finished, which also
    // avoids dividing by zero.
    float t = p.life > 0 ? std::clamp(p.age / p.life, 0.0f, 1.0f) : 1.0f;
    p.x = p.originX + p.offX;
    p.y = p.originY - p.offY;
    p.size = std::max(0.0f, lerp(p.sizeStart, p.sizeEnd, t));
    p.rotation = lerp(p.rotationStart, p.rotationEnd, t);
    p.color = {lerp(p.colorStart.r, p.colorEnd.r, t), lerp(p.colorStart.g, p.colorEnd.g, t),
               lerp(p.colorStart.b, p.colorEnd.b, t), lerp(p.colorStart.a, p.colorEnd.a, t)};
}

void ParticleSystem::emitOne() {
    const ParticleDef& d = def_;
    Particle p;
    // A variance larger than the lifespan can draw a negative life, which becomes 0. Such a
    // particle is still counted and listed, and goes at the next update.
    p.life = std::max(0.0f, vary(d.particleLifespan, d.particleLifespanVariance));
    p.originX = x_;
    p.originY = y_;
    // One draw serves both modes: the starting place on the circle in radial mode, the launch
    // direction in gravity mode. Reordering the draws in this method changes what a given seed
    // produces.
    float angle = vary(d.angle, d.angleVariance);
    if (d.emitterType == 1) {
        p.angleDeg = angle;
        p.radius = vary(d.maxRadius, d.maxRadiusVariance);
        float endRadius = vary(d.minRadius, d.minRadiusVariance);
        // A constant rate that reaches endRadius just as the life ends: from 100 to 20 over 2 s is
        // -40 a second.
        p.radiusPerSecond = p.life > 0 ? (endRadius - p.radius) / p.life : 0;
        p.degreesPerSecond = vary(d.rotatePerSecond, d.rotatePerSecondVariance);
        p.offX = std::cos(angle * kDegToRad) * p.radius;
        p.offY = std::sin(angle * kDegToRad) * p.radius;
    } else {
        p.offX = vary(0, d.sourcePositionVarianceX);
        p.offY = vary(0, d.sourcePositionVarianceY);
        float speed = vary(d.speed, d.speedVariance);
        p.velX = std::cos(angle * kDegToRad) * speed;
        p.velY = std::sin(angle * kDegToRad) * speed;
        p.radialAccel = vary(d.radialAcceleration, d.radialAccelVariance);
        p.tangentialAccel = vary(d.tangentialAcceleration, d.tangentialAccelVariance);
    }
    p.sizeStart = std::max(0.0f, vary(d.startParticleSize, d.startParticleSizeVariance));
    // Copies the start size after its variance was applied, so the particle keeps its own size for
    // life.
    p.sizeEnd = d.finishParticleSize < 0
                    ? p.sizeStart
                    : std::max(0.0f, vary(d.finishParticleSize, d.finishParticleSizeVariance));
    p.rotationStart = vary(d.rotationStart, d.rotationStartVariance);
    p.rotationEnd = vary(d.rotationEnd, d.rotationEndVariance);
    p.colorStart = varyColor(d.startColor, d.startColorVariance);
    p.colorEnd = varyColor(d.finishColor, d.finishColorVariance);
    // Fills the drawn fields now, so the particle can be shown in the frame of its birth, before
    // update has moved it.
    refresh(p);
    particles_.push_back(p);
    ++emitted_;
}

void ParticleSystem::update(double dtSeconds) {
    // Written as !(dtSeconds > 0) so that NaN is turned away too.
    if (paused_ || !(dtSeconds > 0) || !std::isfinite(dtSeconds)) return;
    const float dt = float(dtSeconds);

    // Age and move the live particles; drop the spent ones, keeping the oldest-first order.
    std::erase_if(particles_, [&](Particle& p) {
        p.age += dt;
        if (p.age >= p.life) return true;
        if (def_.emitterType == 1) {
            p.angleDeg += p.degreesPerSecond * dt;
            p.radius += p.radiusPerSecond * dt;
            p.offX = std::cos(p.angleDeg * kDegToRad) * p.radius;
            p.offY = std::sin(p.angleDeg * kDegToRad) * p.radius;
        } else {
            float len = std::hypot(p.offX, p.offY);
            // At the origin there is no outward direction, so both parts are 0 and only gravity
            // acts.
            float nx = len > 0 ? p.offX / len : 0, ny = len > 0 ? p.offY / len : 0;
            // (nx, ny) points outward and (-ny, nx) is that turned 90 degrees counter-clockwise.
            // For a particle right of its origin, positive radial acceleration pushes right and
            // positive tangential acceleration pushes up.
            float ax = def_.gravityX + nx * p.radialAccel - ny * p.tangentialAccel;
            float ay = def_.gravityY + ny * p.radialAccel + nx * p.tangentialAccel;
            // Velocity changes before position, so each step moves with the new velocity. Swapping
            // the two alters the paths slightly.
            p.velX += ax * dt;
            p.velY += ay * dt;
            p.offX += p.velX * dt;
            p.offY += p.velY * dt;
        }
        refresh(p);
        return false;
    });

    if (!emitting_) return;
    double emitTime = dtSeconds;
    if (def_.duration >= 0) {
        // Only the part of the step inside the duration emits: with 0.4 s of 0.5 used, a 0.2 s
        // step counts as 0.1 s. This must be worked out before emittingFor_ advances.
        emitTime = std::min(dtSeconds, def_.duration - emittingFor_);
        emittingFor_ += dtSeconds;
        if (emittingFor_ >= def_.duration) emitting_ = false;
        if (emitTime <= 0) return;
    }
    const double rate = def_.emissionRate();
    const size_t cap = size_t(def_.maxParticles);
    if (rate <= 0 || particles_.size() >= cap) {
        pending_ = 0;  // no backlog while full
        return;
    }
    // Fractions carry over between frames: 50 a second at 60 frames a second adds about 0.83 each
    // time, so some frames emit nothing.
    pending_ += rate * emitTime;
    // The small margin keeps float sums like 60 x (50 / 60) from falling just short of 50.
    while (pending_ >= 1 - 1e-6 && particles_.size() < cap) {
        // A long step can owe several particles; they are born together at the current position
        // with age 0.
        emitOne();
        pending_ -= 1;
    }
    // Drops the whole particles still owed and keeps the fraction, so 3.4 becomes 0.4 and no burst
    // follows when slots free up.
    if (particles_.size() >= cap) pending_ -= std::floor(pending_ + 1e-6);  // no backlog while full
    // The margin lets 0.9999999 count as one particle, which leaves a value just below zero.
    pending_ = std::max(pending_, 0.0);
}

}  // namespace lumo::gfx
