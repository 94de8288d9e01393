#pragma once
// Device queries and the few system-interface requests the app makes.
//
// Values come from SDL (SDL_GetPreferredLocales, SDL_GetPlatform) and can each be
// overridden, so tests and the runner can be "an Android device in Russia":
//   init() reads SDL, then applies the "device" section of the settings file
//   (settings.h: platform, platformVersion, locale, interfaceLanguage, environment;
//   an empty text keeps the real value); setOverrides() then applies the runner's
//   --platform / --locale options over both. Overrides last until reset().
#include <optional>
#include <string>

struct SDL_Window;

namespace lumo::device {

struct Info {
    std::string language;           // "en", "ru" (lower case; "" when unknown)
    std::string country;            // "US", "RU" (as reported; "" when unknown)
    std::string localeId;           // "en_US"
    std::string interfaceLanguage;  // the UI language (iOS); the locale language elsewhere
    std::string platform;           // "android", "ios", or the desktop's: "linux", "windows", "macos"
    std::string platformName;       // "Android", "iPhone OS", or SDL's name ("Linux", ...)
    std::string platformVersion;    // "13", "16.4", the desktop kernel or OS release
    std::string environment;        // "device" or "simulator"
};

struct Overrides {
    std::optional<std::string> platform;  // "android", "ios", ...; sets platformName too
    std::optional<std::string> platformVersion;
    std::optional<std::string> locale;             // "ru_RU", "ru-RU" or "ru"; sets language, country, id
    std::optional<std::string> language, country;  // applied after locale
    std::optional<std::string> interfaceLanguage;  // default: the locale's language
    std::optional<std::string> environment;
};

// Reads the real values and the settings' "device" section. Safe before SDL_Init.
void init();
// Applies overrides over the current values (a later call adds to earlier ones).
void setOverrides(const Overrides& o);
// Back to the real values (and the settings' section), dropping every override.
void reset();
const Info& info();

inline const std::string& language() {
    return info().language;
}
inline const std::string& country() {
    return info().country;
}
inline const std::string& localeId() {
    return info().localeId;
}
inline const std::string& interfaceLanguage() {
    return info().interfaceLanguage;
}
inline const std::string& platform() {
    return info().platform;
}
inline const std::string& platformName() {
    return info().platformName;
}
inline const std::string& platformVersion() {
    return info().platformVersion;
}
inline const std::string& environment() {
    return info().environment;
}
inline bool isAndroid() {
    return platform() == "android";
}
inline bool isIos() {
    return platform() == "ios";
}

// The window the requests below act on (null: none; they only log).
void setWindow(SDL_Window* w);

// Android's immersive-sticky full screen. Real on an Android build (SDL keeps a
// full-screen window immersive); elsewhere it only logs, once.
void requestImmersiveSticky();
// No idle sleep while the app runs: SDL_DisableScreenSaver (needs SDL video).
void keepAwake(bool on);
// Hides the status bar: real on mobile builds (full-screen window); elsewhere logs once.
void hideStatusBar();

}  // namespace lumo::device
