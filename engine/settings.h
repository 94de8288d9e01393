#pragma once
// The app's settings file, config/settings.json: every id and address the app uses
// (advertising accounts and units per network and platform, store ids, store and
// rating addresses, the cross-promotion table, the publisher's pages), device
// overrides for testing, and the local advertising networks' test knobs. Nothing of
// the kind is built into code.
//
// Lookup, first found wins:
//   1. the path given to load() (the runner's --settings option), when not empty;
//   2. "<asset root>/../config/settings.json", when an asset root is given;
//   3. "config/settings.json" next to the binary (SDL_GetBasePath()); (assets-ignore)
//   4. the source tree's "config/settings.json". (assets-ignore)
// A missing or malformed file logs one line and gives the built-in defaults: every
// id and address empty, the ad knobs at their defaults (see ads.h).
//
// Keys are dotted paths into the file: "ads.network1.appId.android".
#include <string>

#include "engine/json.h"

namespace lumo::settings {

// Loads the settings (see the lookup above). Returns false when the defaults were used.
bool load(const std::string& explicitPath = "", const std::string& assetRoot = "");
// Replaces the settings with `root` (tests).
void set(const Json& root);
// The file that was loaded, or "" for the defaults.
const std::string& sourcePath();
// The whole settings object (an empty object before load()).
const Json& all();

// The value at a dotted path, or null when any step of it is missing.
const Json& at(const std::string& dottedPath);
// Typed reads: the default when the value is missing or of another type.
std::string text(const std::string& dottedPath, const std::string& dflt = "");
double number(const std::string& dottedPath, double dflt = 0);
bool boolean(const std::string& dottedPath, bool dflt = false);

// A value that has one entry per platform: "<path>.ios" when `platform` is "ios",
// "<path>.android" otherwise.
std::string forPlatform(const std::string& dottedPath, const std::string& platform);

}  // namespace lumo::settings
