#pragma once
// The app's global values, read by every scene by these names, and the screen
// geometry measured from the window. One instance, G(), reset at every boot.
#include <string>
#include <vector>

#include "engine/audio.h"
#include "shell/settings_record.h"

namespace lumo {

// The design area: 960 x 720 units, letterboxed and centred in the window.
inline constexpr double kDesignWidth = 960;
inline constexpr double kDesignHeight = 720;

struct Globals {
    // Screen geometry in design units. ANCHOt x ALTOt is the visible area
    // (never smaller than the design area); LEFT and TOP are zero or negative.
    double ANCHO = kDesignWidth;
    double ALTO = kDesignHeight;
    double ANCHOt = kDesignWidth;
    double ALTOt = kDesignHeight;
    double LEFT = 0;
    double TOP = 0;
    double RIGHT = kDesignWidth;
    double BOTTOM = kDesignHeight;

    std::string mfont = "ComicRelief-Bold.ttf";
    bool MainMenu = false;     // the main menu is the current scene
    bool OptionsMenu = false;  // the options overlay is open over the main menu
    bool SoundOn = true;       // effect sounds (nothing ever sets it false)
    bool MusicOn = true;
    int IDIOMA = 2;                    // 1 es, 2 en, 3 fr, 4 it, 5 pt, 6 ru, 7 de
    std::string audioI = "audio_en/";  // voice folder prefix
    // The click "mp3/button.mp3", loaded at start-up when SoundOn; null otherwise.
    audio::SoundPtr SoundButton;

    int nJuego = 18;  // the chosen game; 18 before any choice
    int nivel = 1;
    int ncb = 1;  // next big celebration variant 1..3 (drawn by reset)
    int players = 1;
    int nCuadro = 1;
    int nCaracola = 1;

    lumo::TablaSettings TablaSettings;

    // Advertising clock: running time in ms of the last interstitial decision,
    // and the minutes between decisions kept in whole tenths (10 = 1 minute) so
    // that lowering it by 0.1 lands exactly on 0.7.
    double timeads = 0;
    int minminutosTenths = 10;
    double minminutos() const { return minminutosTenths / 10.0; }

    bool downPress = false;  // a press of the back key has been seen since launch

    // Boot values: everything above as declared, ncb drawn uniformly from 1..3.
    void reset();
};

// The one instance. The boot calls G().reset() before anything reads it.
Globals& G();

// A number as the log shows it: whole values without a decimal point
// (960, -160), others with up to 14 significant digits (1706.6666666667).
std::string numberText(double v);

struct ScreenGeometry {
    double ANCHO, ALTO, ANCHOt, ALTOt, LEFT, TOP, RIGHT, BOTTOM;
};

// Letterbox geometry for a window of w x h pixels: scale = min(w / 960, h / 720),
// ANCHOt = w / scale, ALTOt = h / scale, LEFT = (ANCHO - ANCHOt) / 2,
// TOP = (ALTO - ALTOt) / 2, RIGHT = ANCHO - LEFT, BOTTOM = ALTO - TOP.
// A window size that is not positive gives the design area itself.
ScreenGeometry measureScreen(int windowW, int windowH);

// Start-up measure: sets all eight values in g and returns the log lines
// "ANCHO = 960", "ALTO = 720", "ANCHOt = ...", "ALTOt", "LEFT", "RIGHT", "TOP",
// "BOTTOM", in that order (preceded by a warning line for an unusable size).
std::vector<std::string> applyStartupGeometry(Globals& g, int windowW, int windowH);

// The title splash measures the width again: ANCHO, ANCHOt, LEFT, RIGHT only,
// with one log line each in that order; ALTO, ALTOt, TOP and BOTTOM stay.
std::vector<std::string> applySplashGeometry(Globals& g, int windowW, int windowH);

}  // namespace lumo
