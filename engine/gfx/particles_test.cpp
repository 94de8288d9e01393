/*
 * Checks particle definitions and motion by parsing small JSON texts, stepping systems at 60
 * updates a second and comparing with values worked out by hand. Tests that use variances seed the
 * random generator first, so their results repeat. The motion test uses no variances and follows
 * the oldest particle, which stays at index 0 for as long as it lives.
 */
#include "engine/gfx/particles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/random.h"

namespace lumo::gfx {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// The name "test" ends up in the log line that the parsing test looks for.
ParticleDef def(const char* json) {
    return ParticleDef::parse(json, "test");
}

void run(ParticleSystem& s, double seconds) {
    // Rounds because the quotient may land just under a whole number, and truncating would then
    // lose a frame. 0.7 s is 42 updates.
    for (int i = 0, n = int(std::lround(seconds / kFrame)); i < n; ++i) s.update(kFrame);
}

// One definition mixes plain numbers, a number as text, a fraction for an integer field, text that
// is no number, and missing keys.
TEST(Particles, ParsesKeysWithDefaults) {
    ParticleDef d = def(R"({"maxParticles": 60.7, "particleLifespan": "0.8", "angle": 90, "gravityy": -700,
        "emitterType": 1, "startColorRed": 0.5, "finishColorVarianceAlpha": 0.25, "sourcePositionVariancex": 10,
        "textureFileName": "particle3.png", "blendFuncDestination": 1, "duration": 2, "speed": "fast"})");
    EXPECT_EQ(d.maxParticles, 60);
    EXPECT_FLOAT_EQ(d.particleLifespan, 0.8f);
    EXPECT_FLOAT_EQ(d.angle, 90);
    EXPECT_FLOAT_EQ(d.gravityY, -700);
    EXPECT_EQ(d.emitterType, 1);
    EXPECT_FLOAT_EQ(d.startColor.r, 0.5f);
    EXPECT_FLOAT_EQ(d.startColor.g, 1);
    EXPECT_FLOAT_EQ(d.finishColorVariance.a, 0.25f);
    EXPECT_FLOAT_EQ(d.sourcePositionVarianceX, 10);
    EXPECT_EQ(d.textureFileName, "particle3.png");
    EXPECT_EQ(d.blend(), ParticleBlend::additive);
    EXPECT_DOUBLE_EQ(d.duration, 2);
    EXPECT_FLOAT_EQ(d.speed, 0) << "text that is not a number keeps the default";
    // 60 / 0.8 is 75, but 0.8 is stored as a float, so the double result is off by about a
    // millionth.
    EXPECT_NEAR(d.emissionRate(), 75, 1e-4);

    std::vector<std::string> lines;
    setLogQuiet(true);
    setLogSink([&](const std::string& l) { lines.push_back(l); });
    // An array, text that does not parse and a bare number: three ways of not being an object,
    // each expected to give the defaults.
    for (const char* bad : {"[1, 2]", "not json", "42"}) {
        ParticleDef b = def(bad);
        EXPECT_EQ(b.maxParticles, 100) << bad;
        EXPECT_FLOAT_EQ(b.finishParticleSize, -1);
        EXPECT_EQ(b.blend(), ParticleBlend::normal);
        EXPECT_DOUBLE_EQ(b.duration, -1);
    }
    // The sink holds a reference to the local `lines`, so it has to be removed before this test
    // returns.
    setLogSink(nullptr);
    setLogQuiet(false);
    // Compares whole lines, so anything else logged about the text that does not parse is not
    // counted.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "particles: bad definition test"), 3);
    EXPECT_EQ(def(R"({"emitterType": 7, "maxParticles": -5})").emitterType, 0);
    // The value passes two limits: readInt brings it down to 1e9, then fromJson to 10000.
    EXPECT_EQ(def(R"({"maxParticles": 1e12})").maxParticles, 10000);
}

TEST(Particles, EmitsAtTheRateAndRespectsTheCap) {
    struct Case {
        const char* name;
        const char* json;
        double seconds;
        long emitted;  // expected total emitted
        size_t cap;
    } cases[] = {
        {"50 a second", R"({"maxParticles": 100, "particleLifespan": 2})", 1, 50, 100},
        {"varied lives, same rate",
         R"({"maxParticles": 100, "particleLifespan": 2, "particleLifespanVariance": 1})", 1, 50, 100},
        {"duration cuts emission", R"({"maxParticles": 100, "particleLifespan": 2, "duration": 0.5})", 1, 25,
         100},
        {"duration 0 emits nothing", R"({"maxParticles": 100, "particleLifespan": 2, "duration": 0})", 1, 0,
         100},
        {"no lifespan emits nothing", R"({"maxParticles": 100, "particleLifespan": 0})", 1, 0, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeding inside the loop keeps each case independent of how many draws the earlier ones
        // made.
        rng::seed(1234);
        ParticleSystem s(def(c.json));
        size_t most = 0;
        // Steps by hand instead of calling run(), so that the live count is sampled after each
        // update and a brief overshoot would show.
        for (int i = 0; i < int(std::lround(c.seconds / kFrame)); ++i) {
            s.update(kFrame);
            most = std::max(most, s.particles().size());
        }
        // An exact match relies on update's small margin: 60 additions of 50 / 60 may sum to just
        // under 50.
        EXPECT_EQ(s.emittedCount(), c.emitted);
        EXPECT_LE(most, c.cap);
    }
    // A short life keeps the cap full: never more than 10 alive, and slots are refilled as they free.
    rng::seed(5);
    ParticleSystem s(
        def(R"({"maxParticles": 10, "particleLifespan": 0.5, "particleLifespanVariance": 0.3})"));
    for (int i = 0; i < 120; ++i) {
        s.update(kFrame);
        ASSERT_LE(s.particles().size(), 10u);
    }
    // The rate is 10 / 0.5 = 20 a second, so 2 s allow about 40 births. The cap holds some back
    // when lives run long, hence the looser bound of 30.
    EXPECT_GT(s.emittedCount(), 30);
}

TEST(Particles, FixedSeedRepeatsARun) {
    const char* json = R"({"maxParticles": 40, "particleLifespan": 1, "speed": 100, "speedVariance": 50,
        "angleVariance": 180, "startParticleSizeVariance": 5, "startColorVarianceRed": 0.5})";
    auto sample = [&] {
        // Seeds before the system is built, so both calls of sample start from the same random
        // state.
        rng::seed(77);
        ParticleSystem s(def(json));
        // Shorter than the 1 s life, so the particles emitted so far are still alive and take part
        // in the comparison.
        run(s, 0.7);
        std::vector<float> out;
        for (const Particle& p : s.particles()) out.insert(out.end(), {p.x, p.y, p.size, p.color.r});
        return out;
    };
    auto a = sample(), b = sample();
    // Without this, two empty lists would compare equal and the test would prove nothing.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
}

TEST(Particles, StopLetsLiveOnesFinishAndPauseFreezes) {
    ParticleSystem s(def(R"({"maxParticles": 30, "particleLifespan": 1, "speed": 60, "angle": 90})"));
    run(s, 0.5);
    // 30 a second for 0.5 s, with none old enough to have gone.
    ASSERT_EQ(s.particles().size(), 15u);
    s.stop();
    EXPECT_FALSE(s.isEmitting());
    size_t before = s.particles().size();
    // This brings the total to 1.1 s, so the particles from about the first 0.1 s have outlived
    // their 1 s and the later ones have not.
    run(s, 0.6);
    EXPECT_LT(s.particles().size(), before);
    EXPECT_GT(s.particles().size(), 0u) << "live ones fly on";
    long emitted = s.emittedCount();
    run(s, 1);
    EXPECT_TRUE(s.particles().empty());
    EXPECT_EQ(s.emittedCount(), emitted);

    s.start();
    run(s, 0.2);
    ASSERT_FALSE(s.particles().empty());
    s.pause();
    // A copy, because a reference would change along with the particle and the comparison below
    // would always hold.
    Particle frozen = s.particles().front();
    size_t count = s.particles().size();
    // Five times the lifespan: if ageing went on during a pause, these particles would be gone.
    run(s, 5);
    EXPECT_EQ(s.particles().size(), count);
    EXPECT_FLOAT_EQ(s.particles().front().y, frozen.y);
    s.start();
    EXPECT_FALSE(s.isPaused());
    s.update(kFrame);
    EXPECT_LT(s.particles().front().y, frozen.y) << "moving again (upward)";
}

TEST(Particles, MotionFollowsTheDefinition) {
    // 60 particles living 1 s: one is born on every frame; particles()[0] is the oldest.
    // Gravity mode: angle 90 is up the screen (y down), and negative gravityy pulls down.
    {
        ParticleSystem s(def(R"({"maxParticles": 60, "particleLifespan": 1, "speed": 100, "angle": 90})"));
        s.setPosition(480, 360);
        s.update(kFrame);     // born
        s.setPosition(0, 0);  // live particles do not follow the emitter
        // Stops short of the 1 s life. Running longer would drop the oldest particle, and index 0
        // would then be another one.
        run(s, 0.9);
        // Taken after the last update, since later updates may move the vector's elements and
        // leave the reference stale.
        const Particle& p = s.particles()[0];
        EXPECT_NEAR(p.x, 480, 1e-3);
        // 100 a second for 0.9 s is 90 units up, so y goes from 360 to 270.
        EXPECT_NEAR(p.y, 270, 0.5);
        // The newest particle was born after the move to (0, 0), so it shows the new position.
        EXPECT_NEAR(s.particles().back().x, 0, 1e-3);
    }
    {
        ParticleSystem s(
            def(R"({"maxParticles": 60, "particleLifespan": 1, "gravityy": -100, "gravityx": 50})"));
        s.update(kFrame);
        run(s, 0.9);
        const Particle& p = s.particles()[0];
        // The formula gives 0.5 x 100 x 0.81 = 40.5, while 54 steps that update velocity first
        // give 41.25. The tolerance covers that gap.
        EXPECT_NEAR(p.y, 40.5, 1.5) << "half g t^2, downward";
        EXPECT_NEAR(p.x, 20.25, 1);
    }
    // Radial mode: from maxRadius to minRadius over the life, turning counter-clockwise on screen.
    {
        ParticleSystem s(def(R"({"maxParticles": 60, "particleLifespan": 1, "emitterType": 1,
            "maxRadius": 100, "minRadius": 20, "angle": 0, "rotatePerSecond": 90})"));
        s.setPosition(100, 100);
        s.update(kFrame);
        EXPECT_NEAR(s.particles()[0].x, 200, 1e-3);
        EXPECT_NEAR(s.particles()[0].y, 100, 1e-3);
        run(s, 0.5);
        const Particle& p = s.particles()[0];
        // Halfway through the life the radius is halfway from 100 to 20.
        EXPECT_NEAR(std::hypot(p.x - 100, p.y - 100), 60, 0.5);
        EXPECT_LT(p.y, 100) << "counter-clockwise on screen goes up first";
    }
    // Size, rotation and colour go linearly; a negative finish size keeps the start size.
    {
        ParticleSystem s(def(R"({"maxParticles": 60, "particleLifespan": 1, "startParticleSize": 10,
            "finishParticleSize": 30, "rotationEnd": 90, "startColorAlpha": 1, "finishColorAlpha": 0,
            "finishColorGreen": 0})"));
        s.update(kFrame);
        run(s, 0.5);
        const Particle& p = s.particles()[0];
        EXPECT_NEAR(p.size, 20, 0.1);
        EXPECT_NEAR(p.rotation, 45, 0.5);
        EXPECT_NEAR(p.color.a, 0.5f, 0.01);
        // Green starts at its default of 1 and ends at 0. Red is set at neither end, so it stays
        // at 1.
        EXPECT_NEAR(p.color.g, 0.5f, 0.01);
        EXPECT_FLOAT_EQ(p.color.r, 1);
        // Leaves out finishParticleSize, whose default of -1 selects the start size.
        ParticleSystem same(def(R"({"maxParticles": 60, "particleLifespan": 1, "startParticleSize": 12})"));
        same.update(kFrame);
        run(same, 0.5);
        EXPECT_FLOAT_EQ(same.particles()[0].size, 12);
    }
}

}  // namespace
}  // namespace lumo::gfx
