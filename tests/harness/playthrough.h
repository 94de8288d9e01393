#pragma once
// Small helpers shared by the tests: pref folders that outlive one harness,
// harness option builders, the stored settings record, a scene-change recorder, object
// lookup by name, the menu's game tiles, temporary folders and generated fixture files.
#include <functional>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/json.h"
#include "engine/runtime.h"
#include "tests/harness/harness.h"

namespace lumo::gfx {
struct ImageData;
}

namespace lumo::test {

// A fresh empty folder under the temporary directory, removed with everything in it afterwards.
class TempFolder {
  public:
    explicit TempFolder(const std::string& tag = "temp");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The full path of a file inside the folder.
    std::string path(const std::string& relative) const;

    std::string dir;
};

// A fresh pref folder that outlives one harness, for runs that launch more than once.
class PrefFolder : public TempFolder {
  public:
    explicit PrefFolder(const std::string& tag = "prefs") : TempFolder(tag) {}

    // Sets preferences before a launch: opens the folder's preferences, runs `write`, closes them.
    void seed(const std::function<void()>& write) const;
};

// Options for a launch of the app on a pref folder ("" for a fresh one), in a locale, on a platform.
HarnessOptions launchOptions(const std::string& prefDir = "", const std::string& locale = "en_US",
                             const std::string& platform = "android");

// Options for an empty stage without the app's start-up, on the given assets ("" for the source tree's).
HarnessOptions emptyStage(const std::string& assets = "");

// The settings record as stored in the open preferences; null when none is stored, discarded when unreadable.
Json storedRecord();

// Records every change of the current scene, in order, while it lives.
class SceneLog {
  public:
    SceneLog();
    ~SceneLog();
    SceneLog(const SceneLog&) = delete;
    SceneLog& operator=(const SceneLog&) = delete;

    // How many times the scene `name` was entered.
    int count(const std::string& name) const;

    std::vector<std::string> names;

  private:
    ListenerId hook_;
};

// Captures the log lines and keeps them off stdout while it lives.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Whether a captured line contains `part`.
    bool has(const std::string& part) const;

    std::vector<std::string> lines;
};

// The top-most display object of that name still on the stage, or null.
ObjPtr named(const Harness& h, const std::string& name);

// The centre of an object's bounds in content coordinates.
Vec2 centreOf(const ObjPtr& o);

// The files of the sounds started since the last call (it takes them from the audio service).
std::vector<std::string> startedSounds();

// Whether a list of names holds `name`.
bool contains(const std::vector<std::string>& names, const std::string& name);

// Waits through the start-up for the main menu and its board's glide; false when the menu does not show.
bool reachMenu(Harness& h);

// The game shown at a board position (1-based) of the main menu on this install.
int gameAtPosition(int position);

// The board position of a game on the main menu, or 0 when it is not on the board.
int positionOfGame(int game);

// Scrolls the menu's board until the tile of a game is on screen; returns the tile, or null when not found.
ObjPtr showGameTile(Harness& h, int game);

// Taps the menu tile of a game, scrolled into view first; false when the tile is not found.
bool tapGameTile(Harness& h, int game);

// Writes an RGBA picture as a PNG file, creating its folder; false on failure.
bool writePng(const std::string& file, const gfx::ImageData& img);

// Writes a silent 16-bit mono PCM WAV of `ms` milliseconds, creating its folder; false on failure.
bool writeWav(const std::string& file, int ms, int rate = 8000);

}  // namespace lumo::test
