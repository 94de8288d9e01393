/*
 * Holds the one set of app-wide values, formats numbers for the log and fills the screen fields
 * from the window size. Both measuring routines go through measureScreen, copy the values they own
 * into the Globals they are given and return the log lines instead of writing them. The splash
 * measure relies on the start-up one having already set the vertical values.
 */
#include "shell/globals.h"

#include <cmath>
#include <cstdio>

#include "engine/random.h"
#include "engine/runtime.h"

namespace lumo {

// Assigns over the same object, so references taken from G() stay valid.
void Globals::reset() {
    *this = Globals{};
    ncb = rng::between(1, 3);
}

Globals& G() {
    static Globals g;
    return g;
}

std::string numberText(double v) {
    char buf[40];
    // NaN and infinities go to the second format. Negative zero is replaced so that it prints as
    // "0", not "-0".
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15)
        std::snprintf(buf, sizeof buf, "%.0f", v == 0 ? 0.0 : v);
    else
        std::snprintf(buf, sizeof buf, "%.14g", v);
    return buf;
}

ScreenGeometry measureScreen(int windowW, int windowH) {
    ScreenGeometry s{};
    s.ANCHO = kDesignWidth;
    s.ALTO = kDesignHeight;
    const Vec2 visible = runtime::visibleArea(windowW, windowH);
    s.ANCHOt = visible.x;
    s.ALTOt = visible.y;
    // The extra space is split evenly: 1280 x 720 gives (960 - 1280) / 2 = -160 here and RIGHT =
    // 960 + 160 = 1120.
    s.LEFT = (s.ANCHO - s.ANCHOt) / 2;
    s.TOP = (s.ALTO - s.ALTOt) / 2;
    s.RIGHT = s.ANCHO - s.LEFT;
    s.BOTTOM = s.ALTO - s.TOP;
    return s;
}

namespace {

std::string valueLine(const char* name, double v) {
    return std::string(name) + " = " + numberText(v);
}

void warnIfUnusable(std::vector<std::string>& log, int w, int h) {
    if (w > 0 && h > 0) return;
    log.push_back("geometry: window size " + std::to_string(w) + "x" + std::to_string(h) +
                  " is unusable, the design area 960x720 is used");
}

}  // namespace

std::vector<std::string> applyStartupGeometry(Globals& g, int windowW, int windowH) {
    std::vector<std::string> log;
    warnIfUnusable(log, windowW, windowH);
    const ScreenGeometry s = measureScreen(windowW, windowH);
    g.ANCHO = s.ANCHO;
    g.ALTO = s.ALTO;
    g.ANCHOt = s.ANCHOt;
    g.ALTOt = s.ALTOt;
    g.LEFT = s.LEFT;
    g.RIGHT = s.RIGHT;
    g.TOP = s.TOP;
    g.BOTTOM = s.BOTTOM;
    log.push_back(valueLine("ANCHO", g.ANCHO));
    log.push_back(valueLine("ALTO", g.ALTO));
    log.push_back(valueLine("ANCHOt", g.ANCHOt));
    log.push_back(valueLine("ALTOt", g.ALTOt));
    log.push_back(valueLine("LEFT", g.LEFT));
    log.push_back(valueLine("RIGHT", g.RIGHT));
    log.push_back(valueLine("TOP", g.TOP));
    log.push_back(valueLine("BOTTOM", g.BOTTOM));
    return log;
}

std::vector<std::string> applySplashGeometry(Globals& g, int windowW, int windowH) {
    std::vector<std::string> log;
    // An unusable size puts the warning first, making five lines instead of four.
    warnIfUnusable(log, windowW, windowH);
    const ScreenGeometry s = measureScreen(windowW, windowH);
    g.ANCHO = s.ANCHO;
    g.ANCHOt = s.ANCHOt;
    g.LEFT = (g.ANCHO - g.ANCHOt) / 2;
    g.RIGHT = g.ANCHO - g.LEFT;
    log.push_back(valueLine("ANCHO", g.ANCHO));
    log.push_back(valueLine("ANCHOt", g.ANCHOt));
    log.push_back(valueLine("LEFT", g.LEFT));
    log.push_back(valueLine("RIGHT", g.RIGHT));
    return log;
}

}  // namespace lumo
