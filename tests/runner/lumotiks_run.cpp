// lumotiks-run: replays a session script against the app on the virtual clock.
// Reads one command per line from --script FILE or standard input, answers each on
// stdout, and sends the app's log to stderr. Exits non-zero when an expect fails.
#include <nlohmann/json.hpp>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "engine/app.h"
#include "engine/audio.h"
#include "engine/dialogs.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "tests/harness/harness.h"

using namespace lumo;

namespace {

// The result 2 marks a run that could not start, apart from the 1 of a failed command.
int usage() {
    std::fprintf(stderr,
                 "usage: lumotiks-run [--script FILE] [--platform android|ios|desktop] [--locale xx_YY]\n"
                 "                    [--prefs DIR] [--seed N] [--assets DIR] [--size WxH] [--draw]\n");
    return 2;
}

}  // namespace

// Options are read and the script opened before the harness exists, so a bad command line ends
// without launching the app. After that each line is run to completion before the next is read.
// The first failure ends the process with 1; the end of input or quit gives 0.
int main(int argc, char** argv) {
    test::HarnessOptions o;
    o.quietLog = true;
    std::string script;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the following argument and moves i past it, so the loop does not read the value as
        // an option. At the end of the line it gives an empty string.
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--script") script = next();
        else if (a == "--platform") o.platform = next();
        else if (a == "--locale") o.locale = next();
        else if (a == "--prefs") o.prefDir = next();
        else if (a == "--seed") o.seed = uint32_t(std::stoul(next()));
        else if (a == "--assets") o.assets = next();
        else if (a == "--size") {
            std::string s = next();
            // Both numbers must be read: 800x600 passes, while 800 alone fills one value and leads
            // to the usage text.
            if (std::sscanf(s.c_str(), "%dx%d", &o.width, &o.height) != 2) return usage();
        } else if (a == "--draw") o.draw = true;
        else return usage();
    }
    setLogToStderr(true);
    std::ifstream file;
    if (!script.empty()) {
        file.open(script);
        if (!file) {
            std::fprintf(stderr, "lumotiks-run: cannot read %s\n", script.c_str());
            return 2;
        }
    }
    std::istream& in = script.empty() ? std::cin : file;

    // The app's log goes to stderr; scene changes are announced on stdout.
    o.quietLog = false;
    test::Harness h(o);
    if (!app::boot()) scenes::gotoScene("enginedemo");
    std::string lastScene, lastOverlay;
    // Prints only what differs from the last frame. Both names start empty, so the first frame
    // announces the opening scene, but an overlay only if one is up. The strings are held by
    // reference and must outlive the frames that run the hook.
    auto announce = [&] {
        if (scenes::current() != lastScene) {
            lastScene = scenes::current();
            std::printf("scene %s\n", lastScene.c_str());
        }
        if (scenes::overlay() != lastOverlay) {
            lastOverlay = scenes::overlay();
            std::printf("overlay %s\n", lastOverlay.empty() ? "none" : lastOverlay.c_str());
        }
    };
    runtime::addFrameHook(FramePhase::AfterScenes, announce);
    // Runs the hook once, so the opening scene is announced before any command is answered.
    h.frame();

    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        std::istringstream ss(line);
        std::string cmd;
        // Blank lines and # comments get no answer, but they are already counted, so a FAIL
        // message points at the real line of the script.
        if (!(ss >> cmd) || cmd[0] == '#') continue;
        // This never returns, which is why the commands below use their values after a failed
        // check without leaving the branch themselves.
        auto fail = [&](const std::string& why) {
            std::printf("FAIL line %d: %s\n", lineNo, why.c_str());
            std::fflush(stdout);
            std::exit(1);
        };
        // A missing number leaves ms at 0.
        if (cmd == "wait") {
            double ms = 0;
            ss >> ms;
            h.advance(ms);
            std::printf("ok wait %g t=%.0f\n", ms, h.now());
        } else if (cmd == "tap") {
            double x, y;
            if (!(ss >> x >> y)) fail("tap X Y");
            h.tap(x, y);
            std::printf("ok tap\n");
        } else if (cmd == "drag") {
            double x1, y1, x2, y2, ms;
            if (!(ss >> x1 >> y1 >> x2 >> y2 >> ms)) fail("drag X1 Y1 X2 Y2 MS");
            h.drag(x1, y1, x2, y2, ms);
            std::printf("ok drag\n");
        } else if (cmd == "down" || cmd == "move" || cmd == "up") {
            double x, y;
            int id = 0;
            if (!(ss >> x >> y)) fail(cmd + " X Y ID");
            // The id is optional and stays 0 when left out; a script gives different ids to hold
            // two fingers down at once.
            ss >> id;
            if (cmd == "down") h.down(x, y, id);
            if (cmd == "move") h.move(x, y, id);
            if (cmd == "up") h.up(x, y, id);
            std::printf("ok %s\n", cmd.c_str());
        } else if (cmd == "key") {
            std::string k;
            ss >> k;
            if (k != "back") fail("key back");
            h.back();
            std::printf("ok key back\n");
        } else if (cmd == "tilt") {
            double x = 0, y = 0, z = 0;
            ss >> x >> y >> z;
            h.tilt(x, y, z);
            std::printf("ok tilt\n");
        } else if (cmd == "scene") {
            std::printf("scene %s overlay %s\n", scenes::current().c_str(),
                        scenes::overlay().empty() ? "none" : scenes::overlay().c_str());
        } else if (cmd == "expect") {
            std::string what, name;
            ss >> what >> name;
            if (what == "scene") {
                if (scenes::current() != name) fail("expected scene " + name + ", got " + scenes::current());
            } else if (what == "overlay") {
                // No overlay is an empty string, which a script could not write as a word, so it
                // is compared as none.
                std::string cur = scenes::overlay().empty() ? "none" : scenes::overlay();
                if (cur != name) fail("expected overlay " + name + ", got " + cur);
            } else {
                fail("expect scene NAME | expect overlay NAME|none");
            }
            std::printf("ok expect %s %s\n", what.c_str(), name.c_str());
        } else if (cmd == "goto" || cmd == "overlay") {
            std::string name;
            if (!(ss >> name)) fail(cmd + " NAME");
            // A misspelt name is reported here, before it reaches the scene manager.
            if (!scenes::exists(name)) fail("no scene " + name);
            if (cmd == "goto") scenes::gotoScene(name);
            else scenes::showOverlay(name, true, {"fade", 300});
            // The extra frame runs the announcing hook before the ok line is printed.
            h.frame();
            std::printf("ok %s %s\n", cmd.c_str(), name.c_str());
        } else if (cmd == "dump") {
            std::printf("%s\n", h.dump().dump().c_str());
        } else if (cmd == "sounds") {
            // Taking the list also empties it, so each sounds command shows what began since the
            // previous one. With nothing new it prints nothing, not even an ok.
            for (const auto& s : audio::takeStarted())
                std::printf("sound %s channel %d loops %d\n", s.file.c_str(), s.channel, s.loops);
        } else if (cmd == "alert") {
            int n = 0;
            ss >> n;
            // An answer needs a dialog to go to, so a script that answers too early stops here.
            if (!dialogs::pending()) fail("no alert is showing");
            dialogs::answer(n);
            std::printf("ok alert %d\n", n);
        } else if (cmd == "shot") {
            std::string f;
            ss >> f;
            if (f.empty()) fail("shot FILE");
            // A failed screenshot is reported but the run goes on, unlike a failed expect.
            std::printf(h.screenshot(f) ? "ok shot %s\n" : "shot failed %s\n", f.c_str());
        } else if (cmd == "quit") {
            std::printf("ok quit\n");
            break;
        } else {
            fail("unknown command: " + cmd);
        }
        // Output to a pipe is buffered, so without this a program driving the runner would wait
        // for answers already printed.
        std::fflush(stdout);
    }
    return 0;
}
