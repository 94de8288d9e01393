#pragma once
// Where files live: the read-only asset tree (resources) and the writable folders
// under the pref path (preferences, tables, documents).
#include <optional>
#include <string>
#include <vector>

#include "engine/display.h"
#include "engine/json.h"

namespace lumo::resources {

// Sets the asset root; empty picks "assets/" next to the binary, then the source tree's.
void setAssetRoot(const std::string& dir);
const std::string& assetRoot();
// Sets the writable folder (created when missing); empty uses SDL's pref path.
void setPrefDir(const std::string& dir);
const std::string& prefDir();
// The documents folder, "<prefDir>/documents/".
std::string documentsDir();

// Full path of a file. Paths are relative; one that is absolute or climbs out with ".."
// is refused (empty result, one log line).
std::string resolve(const std::string& path, BaseDir base = BaseDir::Resources);
bool exists(const std::string& path, BaseDir base = BaseDir::Resources);
std::optional<std::string> readText(const std::string& path, BaseDir base = BaseDir::Resources);
std::vector<std::string> readLines(const std::string& path, BaseDir base = BaseDir::Resources);
// A missing or malformed file gives null, with a log line.
Json readJson(const std::string& path, BaseDir base = BaseDir::Resources);

}  // namespace lumo::resources
