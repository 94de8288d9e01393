#pragma once
// The shell's routines used for the whole run: the start-up, the settings save,
// the interstitial request, the rate invitation and the back-key handler.
#include <functional>

#include "engine/runtime.h"
#include "shell/globals.h"
#include "shell/settings_record.h"

namespace lumo {

// The app's start-up (registered as the boot): geometry, globals, language,
// settings record, start images, the two start-up timers (2000 ms: velmar,
// 4700 ms: splash; never cancelled), the back-key listener and the ad clock.
void startup();

// Logs "saving Preferencias App" and stores the whole record as JSON text under
// the preference ("app", "myString"), at once. Every writer of G().TablaSettings
// calls it right after changing a field.
void SalvaPrefs(const TablaSettings& record);

// Asks the advertising manager for an interstitial; it decides by its own cadence.
// Called at every showing of the main menu and after a celebration overlay hides.
void muestranuncios();

// The advertising manager plugs in here when it is linked: `init` runs at the end of
// the start-up (its ADInit), `showADS` answers every muestranuncios(). Without it the
// start-up and the requests only log.
struct AdsManagerHooks {
    std::function<void()> init;
    std::function<void()> showADS;
};
bool registerAdsManager(AdsManagerHooks hooks);

// Counts one showing of the main menu in NumInvitados; on the fourth, on Android,
// goes to the rate prompt "rate". Saves the record and logs "NV=<count - 2>".
void InvitaRATE();

// The key listener installed by the start-up: "back" goes to the menu from any
// scene, closes the options overlay over the menu, or opens the exit dialog there.
// Returns whether the key was handled.
bool onKeyEvent(const KeyEvent& event);

}  // namespace lumo
