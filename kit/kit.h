#pragma once
// Hooks the kit calls into the shell without depending on it.
#include <functional>

#include "engine/timer.h"

namespace lumo::kit {

// The shell sets the function that asks the advertising manager for an interstitial
// (muestranuncios); the celebration overlays call it once they have hidden.
void setAdsHook(std::function<void()> fn);
// Calls the hook; without one it logs "muestranuncios".
void callAdsHook();

// Shared game timers: a game that keeps its memory-phase timer here has it cancelled when a
// small celebration hides (celebrat cancels memTimerT; celebrat2 both).
TimerHandle& memTimer();
TimerHandle& memTimerT();

}  // namespace lumo::kit
