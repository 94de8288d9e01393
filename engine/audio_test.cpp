#include "engine/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "engine/log.h"
#include "tests/harness/playthrough.h"

namespace lumo {
namespace {

namespace fs = std::filesystem;

using test::writeWav;

struct Done {
    int channel;
    bool completed;
    bool operator==(const Done& o) const { return channel == o.channel && completed == o.completed; }
};
std::ostream& operator<<(std::ostream& os, const Done& d) {
    return os << "(" << d.channel << ", " << (d.completed ? "completed" : "stopped") << ")";
}

class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        writeWav(dir / "voice.wav", 1000);
        writeWav(dir / "short.wav", 250);
    }
    void TearDown() override {
        audio::shutdown();
        audio::setVolume(1);
    }
    void initTimed() {
        audio::Hooks h;
        h.now = [this] { return t; };
        h.post = [this](std::function<void()> fn) {
            std::lock_guard<std::mutex> lock(postedMutex);
            posted.push_back(std::move(fn));
        };
        h.resolve = [this](const std::string& p) { return (dir / p).string(); };
        audio::init({.virtualClock = true}, h);
    }
    // Frames of the virtual clock up to `ms`, the audio update at each.
    void advanceTo(double ms) {
        while (t + 1000.0 / 60 <= ms) {
            t += 1000.0 / 60;
            audio::update();
        }
    }
    audio::CompletionFn record() {
        return [this](int ch, bool completed) { done.push_back({ch, completed}); };
    }
    test::TempFolder folder{"audio"};
    fs::path dir = folder.dir;
    test::LogCapture log;
    double t = 0;
    std::mutex postedMutex;
    std::vector<std::function<void()>> posted;
    std::vector<Done> done;
    Lifetime owner;
};

TEST_F(AudioTest, PlaysLastDecodedLengthTimesPlaysOnTheVirtualClock) {
    initTimed();
    EXPECT_FALSE(audio::mixing());
    auto voice = audio::loadSound("voice.wav");
    ASSERT_TRUE(voice->ok());
    EXPECT_NEAR(voice->lengthMs(), 1000, 1);
    EXPECT_EQ(audio::loadSound("voice.wav"), voice);  // cached by path

    for (int loops : {0, 1, 2}) {
        done.clear();
        const double start = t;
        const int ch = audio::play(voice, loops, 0, owner, record());
        ASSERT_GE(ch, audio::kFirstFreeChannel);
        advanceTo(start + 1000 * (loops + 1) - 20);
        EXPECT_TRUE(done.empty()) << "loops " << loops;
        EXPECT_TRUE(audio::isPlaying(ch));
        advanceTo(start + 1000 * (loops + 1) + 17);
        EXPECT_EQ(done, (std::vector<Done>{{ch, true}})) << "loops " << loops;
        EXPECT_FALSE(audio::isPlaying(ch));
    }

    // Endless until stopped; the stop's completion says "stopped" and comes on the next update.
    done.clear();
    const int ch = audio::play("voice.wav", -1, 7, owner, record());
    EXPECT_EQ(ch, 7);
    advanceTo(t + 60000);
    EXPECT_TRUE(done.empty());
    audio::stop(7);
    EXPECT_FALSE(audio::isPlaying(7));
    EXPECT_TRUE(done.empty());
    audio::update();
    EXPECT_EQ(done, (std::vector<Done>{{7, false}}));
    audio::update();
    EXPECT_EQ(done.size(), 1u);
}

TEST_F(AudioTest, FreeChannelsAreSixteenUpAndABusyGivenChannelIsRefused) {
    initTimed();
    auto voice = audio::loadSound("voice.wav");
    std::vector<int> got;
    for (int i = 0; i < 17; ++i) got.push_back(audio::play(voice, -1));
    std::vector<int> expect;
    for (int c = 16; c <= 32; ++c) expect.push_back(c);
    EXPECT_EQ(got, expect);
    EXPECT_EQ(audio::play(voice, 0), 0);  // every free channel busy: 1..15 are never taken

    // Explicit channels still work; a second play on a busy one is refused and calls nothing.
    EXPECT_EQ(audio::play(voice, 0, 11, owner, record()), 11);
    advanceTo(500);
    EXPECT_EQ(audio::play("short.wav", 0, 11, owner, record()), 0);
    EXPECT_EQ(audio::play(voice, 0, 33), 0);
    EXPECT_EQ(audio::play(voice, 0, -2), 0);
    advanceTo(1100);
    EXPECT_EQ(done, (std::vector<Done>{{11, true}}));  // the first sound played on to its end

    // A stop frees the channel at once; a restart there is accepted and both completions come.
    done.clear();
    audio::stop(20);
    EXPECT_EQ(audio::play(voice, 0), 20);
    EXPECT_EQ(audio::play(voice, 0, 12, owner, record()), 12);
    audio::stop(12);
    EXPECT_EQ(audio::play("short.wav", 0, 12, owner, record()), 12);
    advanceTo(1500);
    EXPECT_EQ(done, (std::vector<Done>{{12, false}, {12, true}}));

    // stopAll: every playing channel ends "stopped".
    audio::stopAll();
    audio::update();
    done.clear();
    audio::play(voice, -1, 2, owner, record());
    audio::play(voice, -1, 0, owner, record());
    audio::stopAll();
    EXPECT_EQ(audio::activeCount(), 0);
    audio::update();
    EXPECT_EQ(done, (std::vector<Done>{{2, false}, {16, false}}));
}

TEST_F(AudioTest, UnloadableFilePlaysNothingAndCompletesNextFrame) {
    initTimed();
    std::ofstream(dir / "broken.wav") << "not a sound";
    for (const char* file : {"missing.mp3", "broken.wav"}) {
        done.clear();
        log.lines.clear();
        EXPECT_EQ(audio::play(file, 0, 12, owner, record()), 0) << file;
        EXPECT_EQ(audio::play(file, 0, 0, owner, record()), 0) << file;
        EXPECT_TRUE(done.empty());  // never inside play()
        EXPECT_FALSE(audio::isPlaying(12));
        audio::update();
        EXPECT_EQ(done, (std::vector<Done>{{12, true}, {0, true}})) << file;
        EXPECT_EQ(log.lines.size(), 1u) << ::testing::PrintToString(log.lines);  // logged once
        EXPECT_TRUE(log.has(file));
    }
    EXPECT_TRUE(audio::takeStarted().empty());

    // A busy given channel refuses even a failed sound: nothing is called.
    done.clear();
    audio::play("voice.wav", -1, 12);
    EXPECT_EQ(audio::play("missing.mp3", 0, 12, owner, record()), 0);
    audio::update();
    EXPECT_TRUE(done.empty());
}

TEST_F(AudioTest, CompletionsNeverReachAnEndedOwner) {
    initTimed();
    auto scene = std::make_unique<Lifetime>();
    audio::play("voice.wav", 0, 3, *scene, record());
    audio::play("voice.wav", -1, 4, *scene, record());
    audio::play("missing.wav", 0, 5, *scene, record());
    scene.reset();
    audio::stop(4);
    advanceTo(2000);
    EXPECT_TRUE(done.empty());
    EXPECT_EQ(audio::activeCount(), 0);
}

TEST_F(AudioTest, VolumeRecordAndStreams) {
    initTimed();
    audio::setVolume(0.5);
    EXPECT_EQ(audio::volume(), 0.5);
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME / 2);
    EXPECT_EQ(Mix_Volume(31, -1), MIX_MAX_VOLUME / 2);
    audio::setVolume(3);
    EXPECT_EQ(audio::volume(), 1);
    audio::setVolume(-1);
    EXPECT_EQ(audio::volume(), 0);
    EXPECT_EQ(Mix_Volume(5, -1), 0);

    // Two streams overlap, each on its own channel with its own completion.
    writeWav(dir / "tune.wav", 2000);
    auto tune = audio::loadStream("tune.wav");
    EXPECT_TRUE(tune->isStream());
    const int a = audio::play(tune, 0, 0, owner, record());
    const int b = audio::play(audio::loadSound("short.wav"), 1, 0, owner, record());
    EXPECT_NE(a, b);
    auto started = audio::takeStarted();
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0].file, "tune.wav");
    EXPECT_EQ(started[0].channel, a);
    EXPECT_TRUE(started[0].stream);
    EXPECT_EQ(started[1].file, "short.wav");
    EXPECT_EQ(started[1].loops, 1);
    EXPECT_TRUE(audio::takeStarted().empty());  // taking clears the record
    advanceTo(2100);
    EXPECT_EQ(done, (std::vector<Done>{{b, true}, {a, true}}));
}

// The real mixer (dummy driver, real clock): ends come from SDL's audio thread and are
// forwarded to the loop; a stop is reported once, as stopped.
TEST_F(AudioTest, MixerEndsArePostedToTheLoop) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    audio::Hooks h;
    const auto t0 = std::chrono::steady_clock::now();
    h.now = [t0] {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    };
    h.post = [this](std::function<void()> fn) {
        std::lock_guard<std::mutex> lock(postedMutex);
        posted.push_back(std::move(fn));
    };
    h.resolve = [this](const std::string& p) { return (dir / p).string(); };
    audio::init({.virtualClock = false}, h);
    ASSERT_TRUE(audio::mixing());
    auto runLoop = [this](int ms) {
        for (int i = 0; i < ms / 10; ++i) {
            std::vector<std::function<void()>> p;
            {
                std::lock_guard<std::mutex> lock(postedMutex);
                p.swap(posted);
            }
            for (auto& fn : p) fn();
            audio::update();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    };
    const double started = h.now();
    double endedAt = 0;
    const int ch = audio::play("short.wav", 1, 0, owner, [&](int c, bool completed) {
        endedAt = h.now();
        done.push_back({c, completed});
    });
    ASSERT_EQ(ch, 16);
    for (int i = 0; i < 30 && done.empty(); ++i) runLoop(100);
    EXPECT_EQ(done, (std::vector<Done>{{16, true}}));
    // Two plays of 250 ms; the mixer reports an end when it has mixed the last buffer
    // ahead of the device (1024 frames), so a little before it is heard.
    EXPECT_GE(endedAt - started, 400);

    done.clear();
    audio::play("voice.wav", -1, 9, owner, record());
    runLoop(100);
    audio::stop(9);
    runLoop(200);
    EXPECT_EQ(done, (std::vector<Done>{{9, false}}));
}

}  // namespace
}  // namespace lumo
