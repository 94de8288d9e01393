#pragma once
// Sounds and streams on SDL_mixer, on the loop's one clock.
//
// Channels: 32, numbered 1..32 as the app sees them (SDL_mixer's channel c - 1
// underneath). A play names a channel, or 0 for "any free channel", which is the
// lowest free one of 16..32: channels 1..15 are kept for explicit plays. A play on a
// busy given channel is refused (returns 0) and calls nothing; the sound already there
// plays on. The same sound may play on several channels at once.
//
// Sounds and streams: both are decoded whole on load and cached by path, and both
// play as chunks on channels, so several streams can overlap and each has its
// channel and completion (SDL_mixer's single music stream is not used).
//
// Completion: owner + fn(channel, completed). completed is true when the sound ended
// by itself after all its plays, false when stop() or stopAll() ended it. It is always
// delivered on the loop: a natural end from SDL's audio thread is posted to the loop;
// a stop's completion arrives on the next update(), never inside stop(). A completion
// whose owner has ended is dropped.
//
// Clock: with a sound device on the real clock the mixer plays and reports the ends.
// On the virtual clock (tests), or with no device, nothing is mixed: a play lasts its
// decoded length x its plays in clock time and update() ends it on the first frame at
// or after that time. The app never fails to start for lack of audio.
//
// Bad input: a file that cannot be loaded plays nothing, logs once, and its play calls
// the completion on the next update() with completed = true (so hand-overs that wait
// for a voice never stall); such a play occupies no channel and returns 0.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/lifetime.h"

struct Mix_Chunk;

namespace lumo::audio {

constexpr int kChannels = 32;
constexpr int kFirstFreeChannel = 16;  // "any free channel" never takes 1..15

// What the module needs of the loop (set by the runtime at start-up).
struct Hooks {
    std::function<double()> now;                             // ms on the one clock
    std::function<void(std::function<void()>)> post;         // run on the loop, from any thread
    std::function<std::string(const std::string&)> resolve;  // asset path -> file ("" = refused)
};

struct Options {
    bool virtualClock = false;
    // Try the platform's sound device (on the real clock only). Without it, or when it
    // fails, the dummy driver is opened so sounds still decode to their true lengths.
    bool useDevice = true;
};

// Opens the mixer, at master volume 1. Returns true when sound is really heard (a device on the real
// clock); false means silent timing, which is not an error.
bool init(const Options& o, Hooks hooks);
// Halts everything without calling any completion, frees every sound, closes the mixer.
void shutdown();
bool initialized();
// True when the mixer plays (real clock with a device); false: clock-timed plays.
bool mixing();
// Once per frame on the loop (a frame hook at FramePhase::Events): delivers stop and
// failed-load completions queued before this call, and on timed plays ends those due.
void update();

class Sound {
  public:
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;
    const std::string& path() const { return path_; }
    bool ok() const { return ok_; }
    bool isStream() const { return stream_; }
    // Decoded length of one play in ms (estimated when nothing could decode it).
    double lengthMs() const { return lengthMs_; }

  private:
    friend struct SoundAccess;
    Sound() = default;
    std::string path_;
    bool ok_ = false, stream_ = false;
    double lengthMs_ = 0;
    Mix_Chunk* chunk_ = nullptr;
};
using SoundPtr = std::shared_ptr<const Sound>;

// Loads (or finds in the cache) a sound or a stream by asset path. Never null: a file
// that cannot be loaded gives a handle with ok() false (logged once per path).
SoundPtr loadSound(const std::string& path);
SoundPtr loadStream(const std::string& path);
// Drops a path from the cache (plays still running keep their data until they end).
void unload(const std::string& path);

using CompletionFn = std::function<void(int channel, bool completed)>;

// Plays `loops` extra times (0 = once, n = n + 1 plays, -1 = without end) on `channel`
// (1..32) or 0 = any free channel. Returns the channel used, or 0 when refused (busy
// channel, no free channel, bad channel number) or when the sound failed to load.
int play(const SoundPtr& s, int loops = 0, int channel = 0);
int play(const SoundPtr& s, int loops, int channel, const Lifetime& owner, CompletionFn onComplete);
// Play by path: loads on first use (as a sound; streams use loadStream first).
int play(const std::string& path, int loops = 0, int channel = 0);
int play(const std::string& path, int loops, int channel, const Lifetime& owner, CompletionFn onComplete);

// Stops one channel (1..32; 0 = every channel). Its completion gets completed = false.
void stop(int channel);
void stopAll();
bool isPlaying(int channel);
// Channels in use now.
int activeCount();

// Master volume 0..1 over sounds and streams (clamped).
void setVolume(double v);
double volume();

// Every sound started since the last call, in order; clears the list. The harness and
// the runner's "sounds" command read it. Failed loads and refused plays are not in it.
struct Started {
    std::string file;
    int channel = 0;
    int loops = 0;
    bool stream = false;
};
std::vector<Started> takeStarted();

}  // namespace lumo::audio
