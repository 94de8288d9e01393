// The game: a window on the real clock. Options: --assets DIR, --prefs DIR, --size WxH.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/app.h"
#include "engine/runtime.h"
#include "engine/scene.h"

int main(int argc, char** argv) {
    lumo::RuntimeOptions o;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the following argument and moves i past it, even if it looks like an option; at
        // the end of the list it gives an empty string.
        auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--assets") o.assetRoot = next();
        else if (a == "--prefs") o.prefDir = next();
        else if (a == "--size") std::sscanf(next().c_str(), "%dx%d", &o.windowW, &o.windowH);
        else {
            std::fprintf(stderr, "usage: lumotiks [--assets DIR] [--prefs DIR] [--size WxH]\n");
            return 2;
        }
    }
    if (!lumo::runtime::init(o)) return 1;
    // The first call tests whether a boot function is set, the second fetches and runs it.
    if (lumo::app::boot()) lumo::app::boot()();
    else lumo::scenes::gotoScene("enginedemo");
    lumo::runtime::run();
    lumo::runtime::shutdown();
    return 0;
}
