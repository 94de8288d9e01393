#pragma once
// The advertising manager: decides when an interstitial may be shown, shows it
// through the network of the device's region, holds interstitials back during the
// no-ads start period of the first network's region, mutes the app while one is on
// screen and, in the second network's region, puts the cross-promotion screen
// "autopromo" up when no interstitial is ready.
//
// The module registers itself with the shell (registerAdsManager): the start-up's
// init hook loads it (set-up below) and calls ADInit; every muestranuncios() reaches
// showADS(). Its state lives for the whole run and is made afresh at every boot.
// Every timer, tween and network listener it starts belongs to the module.
//
// Set-up (module load), in order: wires the local network clients to the loop (clock,
// stage surface, test knobs from the settings, a per-frame update), sets the table
// folder to the pref folder, takes the region from the locale country ("isRU = ..."),
// loads the no-ads record file (absent, unreadable or of wrong types: a fresh record
// 0 / false is saved at once), logs the counter and the flag, and, in the first
// network's region while the period runs, arms the 10-s period tick. It also places
// the 1 x 1 carrier of ShowAutopromo's delay at (-10, -10) on the stage.
#include "shell/ads_logic.h"

namespace lumo::adsmanager {

// Module load (see above). A second call within one boot starts the module afresh.
void load();
// Initialises the region's network with the manager's listener: the first with its
// application id and test mode off, the second with its game id.
void ADInit();
// A request for an interstitial: a showing decision by the cadence (ads_logic's
// showADSDecision), then the region's show routine and ADCACHE 10 s later; otherwise
// only the "AD LAST TIME" line.
void showADS();
// The cross-promotion screen 400 ms from now: a tween (300 ms delay, 100 ms) on the
// carrier, so cancelling every tween cancels it; then whatever overlay shows hides at
// once and "autopromo" shows modally (fade, 200 ms).
void ShowAutopromo();
// Loads the region's interstitial unless it is loaded (the first network with the
// family-safe request, the second its placement).
void PrecargaInterst();
// The same load, run by the reload timer 10 s after each showing decision.
void ADCACHE();

// The module's state (the default state before load()).
const AdsState& state();

}  // namespace lumo::adsmanager
