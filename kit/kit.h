#pragma once
// Hooks the kit calls into the shell without depending on it.
#include <functional>

namespace lumo::kit {

// The shell sets the function that asks the advertising manager for an interstitial
// (muestranuncios); the celebration overlays call it once they have hidden.
void setAdsHook(std::function<void()> fn);
// Calls the hook; without one it logs "muestranuncios".
void callAdsHook();

}  // namespace lumo::kit
