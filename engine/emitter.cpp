/*
 * Runs a particle simulation on the frame clock and draws it among the display objects. A
 * per-frame listener measures the elapsed milliseconds and passes them to advance, which hands the
 * current x, y and the step in seconds to system_. draw and localBounds then read the particles
 * back from system_, in the parent's coordinates, and convert them as each needs. newEmitter sets
 * x, y before its first advance, so the system has its position before any frame runs.
 */
#include "engine/emitter.h"

#include <cmath>

#include "engine/log.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/runtime.h"

namespace lumo {

ParticleEmitter::ParticleEmitter(gfx::ParticleDef def, std::string texturePath, BaseDir base)
    : system_(std::move(def)), texture_(std::move(texturePath)), base_(base), last_(runtime::now()) {
    // last_ moves on at each call, paused or not, so the first step after a pause covers one frame
    // and not the whole pause.
    runtime::addEnterFrame(life(), [this](double) {
        double t = runtime::now();
        advance(t - last_);
        last_ = t;
    });
}

void ParticleEmitter::start() {
    system_.start();
}
void ParticleEmitter::stop() {
    system_.stop();
}
void ParticleEmitter::pause() {
    system_.pause();
}

void ParticleEmitter::advance(double dtMs) {
    system_.setPosition(float(x), float(y));
    system_.update(dtMs / 1000.0);
}

Rect ParticleEmitter::localBounds() const {
    // Starts inverted, so with no particles the result stays empty.
    Rect r = Rect::none();
    for (const auto& p : system_.particles()) {
        double h = p.size / 2;
        // With the emitter at x 100, a particle at 110 of size 8 spans 6 to 14.
        r.add(p.x - x - h, p.y - y - h);
        r.add(p.x - x + h, p.y - y + h);
    }
    return r;
}

void ParticleEmitter::draw(RenderContext& rc, const Affine& m, double alpha) const {
    const auto& ps = system_.particles();
    if (ps.empty()) return;
    // Particles are in the parent's coordinates: undo the emitter's own transform.
    Affine parent = m * local().inverse();
    SDL_Texture* tex = texture_.empty() ? nullptr : images::texture(images::get(texture_, base_));
    BlendMode blend =
        system_.definition().blend() == gfx::ParticleBlend::additive ? BlendMode::Add : blendMode;
    for (const auto& p : ps) {
        if (p.size <= 0) continue;
        Color c{p.color.r, p.color.g, p.color.b, p.color.a};
        double h = p.size / 2;
        // Scale stays 1 because the quad's corners already carry the size.
        Affine pm = parent * Affine::trs(p.x, p.y, p.rotation, 1, 1);
        rc.quad(tex, blend, pm, {-h, -h, h, h}, {0, 0, 1, 1}, RenderContext::color(c, alpha));
    }
}

namespace particles {

std::shared_ptr<ParticleEmitter> newEmitter(Group* parent, const gfx::ParticleDef& def,
                                    const std::string& texturePath, double x, double y, BaseDir base) {
    auto e = std::make_shared<ParticleEmitter>(def, texturePath, base);
    e->x = x;
    e->y = y;
    e->advance(0);
    if (!texturePath.empty()) images::get(texturePath, base);
    if (parent) parent->insert(e);
    return e;
}

std::shared_ptr<ParticleEmitter> newEmitter(Group* parent, const std::string& definitionPath, double x, double y,
                                    BaseDir base) {
    gfx::ParticleDef def;
    auto text = resources::readText(definitionPath, base);
    if (!text)
        logf("particles: cannot read %s", definitionPath.c_str());
    else
        def = gfx::ParticleDef::parse(*text, definitionPath);
    std::string tex;
    if (!def.textureFileName.empty()) {
        size_t slash = definitionPath.find_last_of('/');
        // The slash is kept: fx/fire.json naming spark.png gives fx/spark.png, and a path without
        // a slash gives the bare name.
        tex = (slash == std::string::npos ? "" : definitionPath.substr(0, slash + 1)) + def.textureFileName;
    }
    return newEmitter(parent, def, tex, x, y, base);
}

}  // namespace particles
}  // namespace lumo
