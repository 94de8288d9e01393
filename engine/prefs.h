#pragma once
// Persistent preferences by category and key: text, boolean or number values.
//
// The store is one JSON file, "<dir>/prefs.json" (dir is normally resources::prefDir()), (assets-ignore)
// holding one object per category: {"app": {"myString": "...", "firstTime": true}}.
// Every change is written at once and atomically (see fileio::writeAtomic): a crash
// during a save leaves the old or the new file, never a torn one.
//
// Bad input: a missing file is an empty store. A file that is not a JSON object of
// objects is moved aside to "prefs.json.corrupt-<n>" (kept, never overwritten) and the
// store starts empty, with a log line. A failed save logs, keeps the value in memory
// for this run and leaves the file as it was.
#include <optional>
#include <string>

#include "engine/json.h"

namespace lumo::prefs {

// Opens the store in `dir` (created when missing) and loads it now.
void open(const std::string& dir);
// Forgets the open store (tests); later reads find nothing, writes are refused.
void close();
// "<dir>/prefs.json", or "" when no store is open. (assets-ignore)
const std::string& filePath();

// The stored value, or nothing when the key is absent or holds another type.
std::optional<std::string> getText(const std::string& category, const std::string& key);
std::optional<bool> getBool(const std::string& category, const std::string& key);
std::optional<double> getNumber(const std::string& category, const std::string& key);

// Store one value and save. False when the save failed (see above).
bool setText(const std::string& category, const std::string& key, const std::string& value);
bool setBool(const std::string& category, const std::string& key, bool value);
bool setNumber(const std::string& category, const std::string& key, double value);
// Stores every member of `values` (an object of texts, booleans and numbers) under
// `category` in one save. Members of other types are refused with a log line.
bool setMany(const std::string& category, const Json& values);

}  // namespace lumo::prefs
