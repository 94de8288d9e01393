/*
 * Builds one Info record, g_info, from three layers: what SDL and the operating system report, the
 * overrides from the settings, and the overrides given by the caller. A change rebuilds the record
 * from the bottom layer up instead of patching it, so a dropped override leaves no trace. The two
 * override sets are kept apart because reset() drops one and reads the other again. Queries go
 * through info(), which fills the record on first use. The full-screen requests act on a window
 * that setWindow() must supply first.
 */
#include "engine/device.h"

#include <SDL.h>
#include <sys/utsname.h>

#include <cctype>
#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/settings.h"

#if defined(__ANDROID__)
#include <sys/system_properties.h>
#endif

namespace lumo::device {
namespace {

Info g_info;
Overrides g_fromSettings, g_explicit;
SDL_Window* g_window = nullptr;
bool g_loggedImmersive = false, g_loggedStatusBar = false;

std::string lower(std::string s) {
    // The cast is needed because tolower is undefined for negative values, which a plain char can
    // hold for non-ASCII bytes.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string nameFor(const std::string& platform, const std::string& sdlName) {
    if (platform == "android") return "Android";
    if (platform == "ios") return "iPhone OS";
    return sdlName;
}

std::string platformFromSdl(const std::string& sdl) {
    if (sdl == "Mac OS X") return "macos";
    if (sdl == "iOS") return "ios";
    return lower(sdl);  // "linux", "windows", "android", ...
}

std::string systemVersion() {
#if defined(__ANDROID__)
    char v[PROP_VALUE_MAX] = {0};
    if (__system_property_get("ro.build.version.release", v) > 0) return v;
    return "";
#else
    struct utsname u;
    if (uname(&u) == 0) return u.release;
    return "";
#endif
}

// "ru_RU", "ru-RU", "ru_RU.UTF-8", "ru" -> language "ru", country "RU".
void applyLocale(Info& info, const std::string& locale) {
    std::string l = locale.substr(0, locale.find_first_of(".@"));
    auto sep = l.find_first_of("_-");
    info.language = lower(l.substr(0, sep));
    // Without the npos test, sep + 1 would wrap to 0 and a bare "DE" would give country "DE" as
    // well as language "de".
    info.country = sep == std::string::npos ? "" : l.substr(sep + 1);
    info.localeId = info.country.empty() ? info.language : info.language + "_" + info.country;
}

void readReal(Info& info) {
    info = Info();
    if (SDL_Locale* locs = SDL_GetPreferredLocales()) {
        if (locs[0].language) {
            info.language = lower(locs[0].language);
            info.country = locs[0].country ? locs[0].country : "";
        }
        SDL_free(locs);
    }
    info.localeId = info.country.empty() ? info.language : info.language + "_" + info.country;
    info.interfaceLanguage = info.language;
    const std::string sdlName = SDL_GetPlatform();
    info.platform = platformFromSdl(sdlName);
    info.platformName = nameFor(info.platform, sdlName);
    info.platformVersion = systemVersion();
    info.environment = "device";
}

// Writes only the fields that are set, and the order matters: the locale fills language, country,
// id and interface language first, then the single fields refine them. Because recompute() calls
// this once per layer, a caller's locale also replaces an interface language that came from the
// settings.
void apply(Info& info, const Overrides& o) {
    if (o.platform) {
        info.platform = lower(*o.platform);
        // The name comes from the text as given, not lower-cased: "Linux" gives platform "linux"
        // and name "Linux".
        info.platformName = nameFor(info.platform, *o.platform);
    }
    if (o.platformVersion) info.platformVersion = *o.platformVersion;
    if (o.locale) {
        applyLocale(info, *o.locale);
        info.interfaceLanguage = info.language;
    }
    if (o.language) info.language = lower(*o.language);
    if (o.country) info.country = *o.country;
    if (o.language || o.country)
        info.localeId = info.country.empty() ? info.language : info.language + "_" + info.country;
    if (o.interfaceLanguage) info.interfaceLanguage = *o.interfaceLanguage;
    if (o.environment) info.environment = *o.environment;
}

Overrides fromSettings() {
    Overrides o;
    auto take = [](const char* key, std::optional<std::string>& into) {
        std::string v = settings::text(std::string("device.") + key);
        if (!v.empty()) into = v;
    };
    take("platform", o.platform);
    take("platformVersion", o.platformVersion);
    take("locale", o.locale);
    take("interfaceLanguage", o.interfaceLanguage);
    take("environment", o.environment);
    return o;
}

void recompute() {
    readReal(g_info);
    apply(g_info, g_fromSettings);
    apply(g_info, g_explicit);
}

// True only when SDL accepted the switch; desktop builds and a missing window give false, which
// sends the callers to their log line.
bool fullScreenWindow() {
#if defined(__ANDROID__) || defined(__IPHONEOS__)
    // On mobile SDL keeps a full-screen window immersive, without a status bar.
    if (g_window) return SDL_SetWindowFullscreen(g_window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
#endif
    return false;
}

}  // namespace

// Leaves g_explicit alone, so overrides set before this call still win.
void init() {
    g_fromSettings = fromSettings();
    recompute();
}

void setOverrides(const Overrides& o) {
    auto merge = [](std::optional<std::string>& into, const std::optional<std::string>& v) {
        if (v) into = v;
    };
    merge(g_explicit.platform, o.platform);
    merge(g_explicit.platformVersion, o.platformVersion);
    if (o.locale) {  // a new locale replaces earlier language and country overrides
        // apply() puts country after locale, so an old country "US" kept here would turn a new
        // "ru_RU" into "ru_US".
        g_explicit.language.reset();
        g_explicit.country.reset();
    }
    merge(g_explicit.locale, o.locale);
    merge(g_explicit.language, o.language);
    merge(g_explicit.country, o.country);
    merge(g_explicit.interfaceLanguage, o.interfaceLanguage);
    merge(g_explicit.environment, o.environment);
    recompute();
}

void reset() {
    g_explicit = Overrides();
    g_fromSettings = fromSettings();
    recompute();
}

// The reference is to g_info itself, whose contents change at the next init(), setOverrides() or
// reset(); copy a value to keep it.
const Info& info() {
    if (g_info.platform.empty()) recompute();  // used before init(): the real values
    return g_info;
}

void setWindow(SDL_Window* w) {
    g_window = w;
}

void requestImmersiveSticky() {
    if (fullScreenWindow()) return;
    if (!g_loggedImmersive) logLine("device: immersive mode has no effect on this platform");
    g_loggedImmersive = true;
}

void keepAwake(bool on) {
    if (on)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
    logf("device: keep awake %s", on ? "on" : "off");
}

void hideStatusBar() {
    if (fullScreenWindow()) return;
    if (!g_loggedStatusBar) logLine("device: no status bar to hide on this platform");
    g_loggedStatusBar = true;
}

}  // namespace lumo::device
