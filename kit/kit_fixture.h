#pragma once
// Test support for the kit: an asset folder that is the source tree's assets plus small
// stand-in characters (tumbo, zelia, pirla, with every animation and skin the overlays
// use), and a plain test scene "kittest" that records taps.
#include <string>

namespace lumo::kit::testing {

// Builds the folder once per test run and returns its path.
const std::string& fixtureAssets();
// Taps that reached the "kittest" scene since it was last shown.
int kittestTaps();

}  // namespace lumo::kit::testing
