/*
 * Plays decoded sounds on numbered channels and delivers their completions on the loop. start()
 * fills a channel's slot; the play then ends through the mixer's callback, through update() when
 * plays are timed on the clock, or through a stop. In each case release() empties the slot before
 * the completion is called or queued. The slots, queue and cache belong to the loop thread; the
 * audio thread reads just the atomics and the post hook. init() must come before loading, since it
 * decides whether sounds are decoded or their lengths estimated.
 */
#include "engine/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "engine/log.h"

namespace lumo::audio {

namespace {

// Never less than or equal to the current time, so update() doesn't end an endless play.
constexpr double kEndless = std::numeric_limits<double>::infinity();

// State of one channel. Assigning a fresh Play() frees the channel and drops its hold on the
// sound.
struct Play {
    bool active = false;
    SoundPtr sound;
    LifeRef owner;
    CompletionFn fn;
    double endMs = 0;  // timed plays only
    uint64_t id = 0;
};

// A completion already detached from its channel, which may be playing something else by the time
// this is delivered.
struct Queued {
    LifeRef owner;
    CompletionFn fn;
    int channel = 0;
    bool completed = false;
};

Hooks g_hooks;
bool g_init = false;
bool g_open = false;    // Mix_OpenAudio succeeded (a device or the dummy driver)
bool g_mixing = false;  // the mixer plays; otherwise plays are timed on the clock
bool g_ownSubsystem = false;
uint64_t g_nextId = 0;
double g_volume = 1;
int g_freq = 0, g_chans = 0, g_bytes = 0;

// Declared first, destroyed last: plays and the cache hold sounds whose destructors use it.
std::set<Sound*> g_live;
Play g_ch[kChannels + 1];  // 1..32
// The id of the latest play on each mixer channel, copied here because the audio thread must not
// read g_ch.
std::atomic<uint64_t> g_mixId[kChannels];
std::atomic<bool> g_forward{false};
std::vector<Queued> g_queue;
std::map<std::string, std::shared_ptr<Sound>> g_cache;
std::vector<Started> g_started;

double now() {
    return g_hooks.now ? g_hooks.now() : 0;
}

// The owner is checked at delivery, not when queued, so one that ends in between hears nothing.
void call(const LifeRef& owner, const CompletionFn& fn, int channel, bool completed) {
    if (fn && owner.alive()) fn(channel, completed);
}

// Ends the play on `channel` and hands back its completion.
Queued release(int channel, bool completed) {
    Play& p = g_ch[channel];
    Queued q{p.owner, std::move(p.fn), channel, completed};
    p = Play();
    return q;
}

// SDL's audio thread (or the thread of a halt): only the channel number crosses over.
void channelFinished(int ch0) {
    if (!g_forward.load() || ch0 < 0 || ch0 >= kChannels) return;
    // Read when the sound ends and compared when the posted function runs. If play 5 ended but the
    // channel now holds play 6, the ids differ and play 6 is left alone.
    const uint64_t id = g_mixId[ch0].load();
    if (!g_hooks.post) return;
    g_hooks.post([ch0, id] {
        const int ch = ch0 + 1;
        if (!g_ch[ch].active || g_ch[ch].id != id) return;  // stopped meanwhile, or another play
        Queued q = release(ch, true);
        call(q.owner, q.fn, q.channel, true);
    });
}

bool openMixer() {
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) return false;
    Uint16 fmt = 0;
    // The device may settle on another rate or channel count than requested, so lengths are
    // computed from what was really opened.
    Mix_QuerySpec(&g_freq, &fmt, &g_chans);
    g_bytes = SDL_AUDIO_BITSIZE(fmt) / 8;
    return true;
}

bool startSubsystem() {
    if (SDL_WasInit(SDL_INIT_AUDIO)) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
    // Set only when this module started the subsystem, so that stopSubsystem() leaves one started
    // elsewhere running.
    g_ownSubsystem = true;
    return true;
}

void stopSubsystem() {
    if (g_ownSubsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_ownSubsystem = false;
}

// The dummy driver decodes sounds to their true lengths without a device.
bool openDummy() {
    // Override priority beats an SDL_AUDIODRIVER environment variable. The hint is reset
    // afterwards so that a later init() can pick a real driver.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    bool ok = startSubsystem() && openMixer();
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!ok) stopSubsystem();
    return ok;
}

double estimateMs(const std::string& file) {
    struct stat st;
    if (::stat(file.c_str(), &st) != 0) return 0;
    const double size = double(st.st_size);
    auto dot = file.find_last_of('.');
    std::string ext = dot == std::string::npos ? "" : file.substr(dot + 1);
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    // Assumes a 44-byte header and 4 bytes per frame at 44100 Hz: 176444 bytes give 1000 ms.
    if (ext == "wav") return std::max(0.0, size - 44) / (44100.0 * 4) * 1000;
    // 128 kbit/s is 16 bytes per ms, so 160000 bytes give 10000 ms.
    return size / 16.0;  // compressed audio at about 128 kbit/s
}

bool isFile(const std::string& file) {
    struct stat st;
    return ::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

// The one place that builds sounds and reaches their decoded data.
struct SoundAccess {
    static SoundPtr load(const std::string& path, bool stream) {
        auto it = g_cache.find(path);
        // Failed handles are cached too, so a bad path is tried and logged once. A cached sound
        // also keeps the stream flag of its first load.
        if (it != g_cache.end()) return it->second;
        // The constructor is private and open to this friend, which std::make_shared isn't.
        std::shared_ptr<Sound> s(new Sound());
        Sound& m = *s;
        g_live.insert(&m);
        m.path_ = path;
        m.stream_ = stream;
        const std::string file = g_hooks.resolve ? g_hooks.resolve(path) : path;
        if (file.empty()) {
            logf("audio: cannot load %s: refused path", path.c_str());
        } else if (g_open) {
            m.chunk_ = Mix_LoadWAV(file.c_str());
            if (m.chunk_) {
                m.ok_ = true;
                // At 44100 Hz, 2 channels and 2 bytes per sample this is 176.4 bytes per ms, so a
                // chunk of 176400 bytes lasts 1000 ms.
                const double bytesPerMs = double(g_freq) * g_chans * g_bytes / 1000.0;
                m.lengthMs_ = bytesPerMs > 0 ? m.chunk_->alen / bytesPerMs : 0;
            } else {
                logf("audio: cannot load %s: %s", path.c_str(), Mix_GetError());
            }
        } else if (isFile(file)) {
            m.ok_ = true;  // no decoder at all: silent, with an estimated length
            m.lengthMs_ = estimateMs(file);
            logf("audio: no decoder; %s lasts about %.0f ms", path.c_str(), m.lengthMs_);
        } else {
            logf("audio: cannot load %s: no such file", path.c_str());
        }
        g_cache[path] = s;
        return s;
    }
    static Mix_Chunk* chunk(const Sound& s) { return s.chunk_; }
    static void dropChunk(Sound& s) {
        if (s.chunk_) Mix_FreeChunk(s.chunk_);
        // Cleared so that the destructor of a handle still held elsewhere doesn't free the chunk
        // again.
        s.chunk_ = nullptr;
    }
};

namespace {

bool validChannel(int channel) {
    return channel >= 0 && channel <= kChannels;
}

int freeChannel() {
    for (int c = kFirstFreeChannel; c <= kChannels; ++c)
        if (!g_ch[c].active) return c;
    return 0;
}

// The order of checks matters: a busy channel is refused before the sound is looked at, so even a
// failed sound calls nothing there.
int start(const SoundPtr& s, int loops, int channel, LifeRef owner, CompletionFn fn) {
    if (!validChannel(channel)) {
        logf("audio: no channel %d", channel);
        return 0;
    }
    if (channel > 0 && g_ch[channel].active) return 0;  // busy: refused, nothing called
    if (loops < -1) loops = -1;
    if (!s || !s->ok()) {
        // Queued rather than called, so the caller never gets its completion inside play(). The
        // channel reported is the one asked for, which may be 0.
        g_queue.push_back({owner, std::move(fn), channel, true});
        return 0;
    }
    const int ch = channel > 0 ? channel : freeChannel();
    if (ch == 0) {
        logf("audio: no free channel for %s", s->path().c_str());
        return 0;
    }
    Play& p = g_ch[ch];
    p.active = true;
    p.sound = s;
    p.owner = owner;
    p.fn = std::move(fn);
    p.id = ++g_nextId;
    if (g_mixing) {
        // Published before the mixer starts: a very short sound could end at once, and its
        // callback would then post the previous play's id and leave this channel busy for good.
        g_mixId[ch - 1].store(p.id);
        if (Mix_PlayChannel(ch - 1, SoundAccess::chunk(*s), loops) < 0) {
            logf("audio: cannot play %s: %s", s->path().c_str(), Mix_GetError());
            g_queue.push_back(release(ch, true));
            return 0;
        }
    } else {
        // loops counts extra plays: 250 ms with loops 1 ends 500 ms from now.
        p.endMs = loops < 0 ? kEndless : now() + s->lengthMs() * (loops + 1);
    }
    g_started.push_back({s->path(), ch, loops, s->isStream()});
    return ch;
}

}  // namespace

Sound::~Sound() {
    if (chunk_) Mix_FreeChunk(chunk_);
    // Keeps g_live free of dangling pointers, as shutdown() walks it.
    g_live.erase(this);
}

bool init(const Options& o, Hooks hooks) {
    if (g_init) shutdown();
    g_hooks = std::move(hooks);
    g_open = g_mixing = false;
    g_volume = 1;  // every start begins at full volume
    if (!o.virtualClock && o.useDevice) {
        if (startSubsystem() && openMixer()) {
            g_open = g_mixing = true;
        } else {
            logf("audio: no sound device (%s); running silent", SDL_GetError());
            stopSubsystem();
        }
    }
    // Opening the dummy driver sets g_open but not g_mixing: sounds are decoded, yet their ends
    // are timed on the clock.
    if (!g_open && !(g_open = openDummy()))
        logf("audio: cannot open the mixer (%s); sound lengths are estimated", SDL_GetError());
    if (g_open) {
        Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
        // The mixer's channel count must match the size of g_ch and g_mixId.
        Mix_AllocateChannels(kChannels);
        Mix_ChannelFinished(channelFinished);
        Mix_Volume(-1, int(std::lround(g_volume * MIX_MAX_VOLUME)));
    }
    g_forward = true;
    g_init = true;
    const char* driver = SDL_GetCurrentAudioDriver();
    logf("audio: %s (%s)", g_mixing ? "mixing" : "timed on the clock", driver ? driver : "no driver");
    // The dummy and disk drivers can mix as well, but nobody hears them, so the result is false.
    return g_mixing && driver && std::string(driver) != "dummy" && std::string(driver) != "disk";
}

void shutdown() {
    // Comes first because halting runs channelFinished() for the playing channels, which would
    // otherwise post ends to the loop.
    g_forward = false;
    if (g_open) Mix_HaltChannel(-1);
    for (auto& p : g_ch) p = Play();
    g_queue.clear();
    g_cache.clear();
    // Clearing the slots and the cache has already destroyed sounds nobody else holds; what
    // remains is freed while the mixer is still open.
    for (Sound* s : g_live) SoundAccess::dropChunk(*s);  // handles held elsewhere keep their length
    if (g_open) {
        Mix_ChannelFinished(nullptr);
        Mix_CloseAudio();
        Mix_Quit();
    }
    stopSubsystem();
    g_open = g_mixing = g_init = false;
    // Cleared after the mixer is closed, when the audio thread can no longer reach the post hook.
    g_hooks = Hooks();
    g_started.clear();
}

bool initialized() {
    return g_init;
}
bool mixing() {
    return g_mixing;
}

void update() {
    std::vector<Queued> due;
    // Swapped out first: a completion may stop or play sounds, and what that queues waits for the
    // next update.
    due.swap(g_queue);
    for (auto& q : due) call(q.owner, q.fn, q.channel, q.completed);
    if (g_mixing) return;
    const double t = now();
    std::vector<std::pair<double, int>> ends;
    for (int c = 1; c <= kChannels; ++c)
        if (g_ch[c].active && g_ch[c].endMs <= t) ends.push_back({g_ch[c].endMs, c});
    // Earliest end first, then lowest channel: an end at 400 ms on channel 30 is called before one
    // at 500 ms on channel 20.
    std::sort(ends.begin(), ends.end());
    // Released first, then called: a completion that plays again finds its channel free.
    std::vector<Queued> ended;
    for (auto& [when, c] : ends) ended.push_back(release(c, true));
    for (auto& q : ended) call(q.owner, q.fn, q.channel, true);
}

SoundPtr loadSound(const std::string& path) {
    return SoundAccess::load(path, false);
}
SoundPtr loadStream(const std::string& path) {
    return SoundAccess::load(path, true);
}
void unload(const std::string& path) {
    g_cache.erase(path);
}

int play(const SoundPtr& s, int loops, int channel) {
    return start(s, loops, channel, LifeRef(), nullptr);
}
int play(const SoundPtr& s, int loops, int channel, const Lifetime& owner, CompletionFn onComplete) {
    return start(s, loops, channel, owner.ref(), std::move(onComplete));
}
int play(const std::string& path, int loops, int channel) {
    return play(loadSound(path), loops, channel);
}
int play(const std::string& path, int loops, int channel, const Lifetime& owner, CompletionFn onComplete) {
    return play(loadSound(path), loops, channel, owner, std::move(onComplete));
}

void stop(int channel) {
    if (channel == 0) return stopAll();
    if (channel < 1 || channel > kChannels || !g_ch[channel].active) return;
    // The slot is freed at once, so a new play on this channel is accepted before the old
    // completion arrives.
    g_queue.push_back(release(channel, false));
    if (g_mixing) Mix_HaltChannel(channel - 1);  // its finished call is ignored: the play is gone
}

void stopAll() {
    for (int c = 1; c <= kChannels; ++c)
        if (g_ch[c].active) g_queue.push_back(release(c, false));
    if (g_mixing) Mix_HaltChannel(-1);
}

bool isPlaying(int channel) {
    return channel >= 1 && channel <= kChannels && g_ch[channel].active;
}

int activeCount() {
    int n = 0;
    for (int c = 1; c <= kChannels; ++c) n += g_ch[c].active;
    return n;
}

void setVolume(double v) {
    // std::clamp would let NaN through, so it is turned into silence.
    g_volume = std::isnan(v) ? 0 : std::clamp(v, 0.0, 1.0);
    // Rounded to the mixer's scale of 0 to 128: 0.5 becomes 64.
    if (g_open) Mix_Volume(-1, int(std::lround(g_volume * MIX_MAX_VOLUME)));
}

double volume() {
    return g_volume;
}

std::vector<Started> takeStarted() {
    std::vector<Started> out;
    out.swap(g_started);
    return out;
}

}  // namespace lumo::audio
