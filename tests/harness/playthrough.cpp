/*
 * Gives the tests their set-up, observation and menu navigation around a Harness. The folder,
 * scene and log helpers are tied to object lifetime: what a constructor creates or hooks up, its
 * destructor removes. Menu helpers build on each other: a game number is turned into a board
 * position through the preferences, the position into a tile name, and the tile into a tap point.
 * They therefore need open preferences and a menu already reached.
 */
#include "tests/harness/playthrough.h"

#include <SDL.h>
#include <SDL_image.h>

#include <nlohmann/json.hpp>

#include <unistd.h>
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "engine/audio.h"
#include "engine/gfx/image_data.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/scene.h"
#include "engine/widgets.h"
#include "shell/menu_logic.h"

namespace fs = std::filesystem;

namespace lumo::test {

namespace {

// A new empty folder under the temporary directory; the pid and a counter keep runs and tests apart.
std::string freshFolder(const std::string& tag) {
    static int n = 0;
    std::string dir = (fs::temp_directory_path() /
                       ("lumotiks-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(n++)))
                          .string();
    std::error_code ec;
    // A process id can come round again, so a folder left by an earlier run under the same name is
    // emptied first.
    fs::remove_all(dir, ec);
    fs::create_directories(dir, ec);
    return dir;
}

void makeParent(const std::string& file) {
    std::error_code ec;
    fs::path parent = fs::path(file).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
}

}  // namespace

TempFolder::TempFolder(const std::string& tag) : dir(freshFolder(tag)) {}
TempFolder::~TempFolder() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    fs::remove_all(dir, ec);
}

std::string TempFolder::path(const std::string& relative) const {
    return (fs::path(dir) / relative).string();
}

void PrefFolder::seed(const std::function<void()>& write) const {
    // The preferences are shared state, not an object, so seeding must be over before a harness is
    // launched on this folder.
    prefs::open(dir);
    write();
    prefs::close();
}

HarnessOptions launchOptions(const std::string& prefDir, const std::string& locale,
                             const std::string& platform) {
    HarnessOptions o;
    o.prefDir = prefDir;
    o.locale = locale;
    o.platform = platform;
    return o;
}

HarnessOptions emptyStage(const std::string& assets) {
    HarnessOptions o;
    o.boot = false;
    o.assets = assets;
    return o;
}

Json storedRecord() {
    auto text = prefs::getText("app", "myString");
    return text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
}

SceneLog::SceneLog() {
    hook_ = runtime::addFrameHook(FramePhase::AfterScenes, [this] {
        // Checked once per frame against the last name: intro, rate, intro gives three entries and
        // a count of 2 for intro. The first frame records the scene already showing.
        if (names.empty() || names.back() != scenes::current()) names.push_back(scenes::current());
    });
}
SceneLog::~SceneLog() {
    runtime::remove(hook_);
}

int SceneLog::count(const std::string& name) const {
    return int(std::count(names.begin(), names.end(), name));
}

LogCapture::LogCapture() {
    setLogQuiet(true);
    setLogSink([this](const std::string& l) { lines.push_back(l); });
}
LogCapture::~LogCapture() {
    // The sink writes to this object's lines, so it must be unhooked before they are destroyed.
    setLogSink(nullptr);
    setLogQuiet(false);
}

bool LogCapture::has(const std::string& part) const {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& l) { return l.find(part) != std::string::npos; });
}

ObjPtr named(const Harness& h, const std::string& name) {
    auto all = h.findAll([&](const DisplayObject& o) { return o.name == name && !o.removed(); });
    // findAll lists the top-most object last, hence back().
    return all.empty() ? nullptr : all.back();
}

Vec2 centreOf(const ObjPtr& o) {
    Rect b = o->contentBounds();
    return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
}

std::vector<std::string> startedSounds() {
    std::vector<std::string> out;
    for (const auto& s : audio::takeStarted()) out.push_back(s.file);
    return out;
}

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

bool reachMenu(Harness& h) {
    if (!h.waitForScene("intro", 11000)) return false;
    h.advance(300);  // the board's glide
    return true;
}

int gameAtPosition(int position) {
    // The first positions are read from this install's preferences, where a missing entry gives 0;
    // the later ones come from a fixed table, indexed from 0 while positions start at 1.
    return position <= kShuffledPositions ? int(prefs::getNumber("app", lvlKey(position)).value_or(0))
                                          : kDefaultBoard[size_t(position - 1)];
}

int positionOfGame(int game) {
    for (int p = 1; p <= kMenuTiles; ++p)
        if (gameAtPosition(p) == game) return p;
    return 0;
}

ObjPtr showGameTile(Harness& h, int game) {
    const int pos = positionOfGame(game);
    if (pos == 0) return nullptr;
    auto tile = named(h, "tile" + std::to_string(pos));
    auto board = std::dynamic_pointer_cast<ScrollView>(named(h, "board"));
    if (!tile || !board) return nullptr;
    // Tiles on the board's second part lie beyond the right edge until it scrolls.
    Vec2 c = centreOf(tile);
    // With the board unscrolled, a tile centred at 1200 gives -720, which brings it to 480, the
    // middle of the stage. A tile at 900 or less is left where it is.
    if (c.x > 900) board->scrollToPosition(-(c.x - 480), 0);
    return tile;
}

bool tapGameTile(Harness& h, int game) {
    auto tile = showGameTile(h, game);
    if (!tile) return false;
    // The centre is read after the scroll, since the tile may have moved.
    Vec2 c = centreOf(tile);
    h.tap(c.x, c.y);
    return true;
}

bool writePng(const std::string& file, const gfx::ImageData& img) {
    if (img.empty()) return false;
    makeParent(file);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, img.width, img.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    // Rows are copied one at a time because the surface's pitch may be wider than width * 4 bytes.
    for (int y = 0; y < img.height; ++y)
        std::copy_n(img.at(0, y), size_t(img.width) * 4, static_cast<uint8_t*>(s->pixels) + y * s->pitch);
    const bool ok = IMG_SavePNG(s, file.c_str()) == 0;
    SDL_FreeSurface(s);
    return ok;
}

bool writeWav(const std::string& file, int ms, int rate) {
    makeParent(file);
    // 500 ms at 8000 Hz gives 4000 samples and 8000 bytes. The product rate * ms must fit 32 bits,
    // which at 8000 Hz allows about 536 seconds.
    const uint32_t samples = uint32_t(rate) * uint32_t(ms) / 1000, data = samples * 2;
    std::ofstream f(file, std::ios::binary);
    if (!f) return false;
    auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
    f << "RIFF";
    // The RIFF size counts what follows it: 4 bytes for WAVE, 24 for the format chunk, 8 for the
    // data header, then the samples.
    u32(36 + data);
    f << "WAVEfmt ";
    u32(16), u16(1), u16(1), u32(uint32_t(rate)), u32(uint32_t(rate) * 2), u16(2), u16(16);
    f << "data";
    u32(data);
    std::string zeros(data, '\0');
    f.write(zeros.data(), std::streamsize(zeros.size()));
    // A stream stays failed after its first error, so this one check covers all the writes above.
    return bool(f);
}

}  // namespace lumo::test
