// The app's start-up script and the shell routines that live for the whole run.
#include <cstdlib>
#include <string>

#include "engine/analytics.h"
#include "engine/app.h"
#include "engine/audio.h"
#include "engine/device.h"
#include "engine/dialogs.h"
#include "engine/display.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/timer.h"
#include "kit/kit.h"
#include "shell/globals.h"
#include "shell/language.h"
#include "shell/menu_logic.h"
#include "shell/settings_record.h"
#include "shell/shell.h"

namespace lumo {

namespace {

// Where an unreadable stored record is kept before a new one replaces it.
constexpr const char* kDamagedRecordKey = "myString.damaged";

// The platform services the scenes use: settings file, device values, preferences,
// analytics, audio on the loop's clock, dialogs and links.
void startServices() {
    const RuntimeOptions& o = runtime::options();
    settings::load("", resources::assetRoot());
    device::init();
    device::setWindow(runtime::window());
    prefs::open(resources::prefDir());
    audio::Options ao;
    ao.virtualClock = o.virtualClock;
    ao.useDevice = !o.headless;
    audio::init(
        ao, {[] { return runtime::now(); }, [](std::function<void()> fn) { runtime::post(std::move(fn)); },
             [](const std::string& p) { return resources::resolve(p); }});
    runtime::addFrameHook(FramePhase::Events, [] { audio::update(); });
    dialogs::setHooks(
        {[](std::function<void()> fn) { runtime::post(std::move(fn)); }, [] { runtime::requestQuit(); }});
    dialogs::setWindow(runtime::window(), o.headless);
    dialogs::clearPending();
}

// 60 frames a second; 30 on iPhone OS below 3.2 (the first three characters of the version).
void applyFrameRate() {
    int fps = 60;
    if (device::platformName() == "iPhone OS") {
        std::string v = device::platformVersion().substr(0, 3);
        char* end = nullptr;
        double n = std::strtod(v.c_str(), &end);
        if (end != v.c_str() && n < 3.2) fps = 30;
    }
    runtime::setFrameRate(fps);
}

AdsManagerHooks& adsManager() {
    static AdsManagerHooks h;
    return h;
}

// Loads the record, or makes and saves a new one on a first launch.
void loadSettingsRecord(int candidate) {
    std::optional<std::string> stored =
        prefs::getText(std::string(kSettingsCategory), std::string(kSettingsKey));
    SettingsLoad load = decodeSettings(stored, candidate);
    for (const auto& l : load.log) logLine(l);
    G().TablaSettings = load.record;
    if (load.firstLaunch) {
        // Text that could not be read at all is kept aside, never silently dropped.
        if (stored) prefs::setText(std::string(kSettingsCategory), kDamagedRecordKey, *stored);
        SalvaPrefs(G().TablaSettings);
    }
}

// Shows an image centred on the design area in a stage layer, widened to ANCHOt when narrower.
std::shared_ptr<Image> startImage(Layer layer, const std::string& path, bool widen) {
    Globals& g = G();
    auto img = display::newImage(stage::layer(layer), path, g.ANCHO / 2, g.ALTO / 2);
    if (widen) img->xScale = backdropXScale(img->width(), g.ANCHOt);
    return img;
}

}  // namespace

void SalvaPrefs(const TablaSettings& record) {
    logLine(std::string(kSalvaPrefsLogLine));
    prefs::setText(std::string(kSettingsCategory), std::string(kSettingsKey), encodeSettings(record));
}

bool registerAdsManager(AdsManagerHooks hooks) {
    adsManager() = std::move(hooks);
    return true;
}

void muestranuncios() {
    if (adsManager().showADS)
        adsManager().showADS();
    else
        logLine("muestranuncios: no advertising manager");
}

void InvitaRATE() {
    RateInvitation r = countRateInvitation(G().TablaSettings, device::platform());
    if (r.openRate) scenes::gotoScene("rate", {"fade", 300});
    SalvaPrefs(G().TablaSettings);
    logLine(r.logLine);
}

bool onKeyEvent(const KeyEvent& e) {
    logLine("key: " + e.keyName);
    if (e.keyName != "back") return false;
    Globals& g = G();
    if (e.phase == KeyPhase::Down) {
        g.downPress = true;
        return true;
    }
    if (!g.downPress) return false;
    if (g.MainMenu && g.OptionsMenu) {
        scenes::hideOverlay({"fade", 100});
        g.OptionsMenu = false;
    } else if (g.MainMenu) {
        ExitDialogTexts t = exitDialogTexts(g.IDIOMA);
        dialogs::Alert a{
            std::string(t.title), std::string(t.message), {std::string(t.stay), std::string(t.leave)}};
        dialogs::showAlert(a, appLife(), [](int index) {
            if (index == 1)
                device::requestImmersiveSticky();
            else if (index == 2)
                dialogs::quit();
        });
    } else {
        scenes::gotoScene("intro", {"fade", 300});
    }
    return true;
}

void startup() {
    startServices();
    applyFrameRate();
    Globals& g = G();
    g.reset();

    device::hideStatusBar();
    device::keepAwake(true);
    device::requestImmersiveSticky();

    const runtime::Viewport& vp = runtime::viewport();
    for (const auto& l : applyStartupGeometry(g, vp.pixelsW, vp.pixelsH)) logLine(l);

    analytics::init(resources::prefDir());

    logLine(device::interfaceLanguage());
    logLine(device::country());
    logLine(device::localeId());
    logLine(device::language());

    LanguageChoice choice =
        chooseLanguage(device::platform(), device::language(), device::interfaceLanguage());
    loadSettingsRecord(choice.candidate);

    g.IDIOMA = g.TablaSettings.IDIOMA;
    g.SoundOn = g.TablaSettings.SoundOn;
    g.MusicOn = g.TablaSettings.MusicOn;
    g.nivel = 1;
    g.nCaracola = 1;
    if (g.SoundOn) g.SoundButton = audio::loadSound("mp3/button.mp3");
    g.audioI = audioFolder(g.IDIOMA);
    for (const auto& l : languageReportLines(choice, g.IDIOMA)) logLine(l);

    // Lies under every scene for the whole run.
    startImage(Layer::Background, "fondokids.png", true);
    scenes::setRecycleOnSceneChange(true);
    std::weak_ptr<Image> ctc = startImage(Layer::Above, "menus/ctc.png", false);

    // Never cancelled: a back press before them goes to the menu, and they still
    // bring in the logo and the splash afterwards.
    timer::after(appLife(), 2000, [ctc] {
        scenes::gotoScene("velmar", {"fade", 300});
        if (auto img = ctc.lock()) img->removeSelf();
    });
    timer::after(appLife(), 4700, [] { scenes::gotoScene("splash", {"fade", 300}); });

    runtime::addKeyListener(appLife(), onKeyEvent);
    kit::setAdsHook(muestranuncios);

    g.timeads = runtime::now();
    g.minminutosTenths = 10;
    if (adsManager().init)
        adsManager().init();
    else
        logLine("ADInit: no advertising manager");
}

static const bool kBootRegistered = app::registerBoot(startup);

}  // namespace lumo
