#pragma once
// Files the app writes itself: the crash-safe write that preferences, tables and
// documents share, and the table-file facility (a table saved and loaded as a named
// JSON file in the writable folder).
#include <functional>
#include <string>

#include "engine/json.h"

namespace lumo {

namespace fileio {

// Writes `bytes` to `path` so that a crash or a failed write leaves either the old
// content or the new one, never a mix: the bytes go to "<path>.tmp", which is flushed
// to disk (fsync), renamed over `path`, and the folder is synced. On failure the old
// file is untouched, the temporary file is removed and one line is logged.
bool writeAtomic(const std::string& path, const std::string& bytes);
// The last two steps of writeAtomic, for a writer that produced "<path>.tmp" itself
// (a PNG encoder): syncs it and renames it over `path`. Removes it on failure.
bool commitTemp(const std::string& tmpPath, const std::string& path);
// "<path>.tmp": where writeAtomic stages its bytes.
std::string tempPath(const std::string& path);

// Moves a damaged file aside to "<path>.corrupt-<n>" (n = 1, 2, ... the first free),
// so that the next save never overwrites what was there. Returns the new name, or ""
// when the rename failed (the file is then left where it was).
std::string moveAside(const std::string& path);

// Reads a whole file. False when it is missing or unreadable.
bool readAll(const std::string& path, std::string& out);
bool isFile(const std::string& path);

// A plain file name: not empty, no '/' or '\\', not "." or "..". Names from code
// still go through this so that no value can reach outside its folder.
bool isPlainName(const std::string& name);

// Test hook: called before each step of a write; returning true makes that step fail
// as the disk would (a failing Write step first writes half the bytes, as a crash
// or a full disk mid-write would). Null removes the hook.
enum class WriteStep { Open, Write, Sync, Rename };
void setFaultHook(std::function<bool(WriteStep)> hook);

}  // namespace fileio

namespace tablefile {

// The folder tables live in (normally resources::prefDir()). Created when missing.
void setDir(const std::string& dir);
const std::string& dir();

// Saves `table` as JSON text in "<dir>/<name>", atomically. False (with a log line)
// when the name is not a plain file name, no folder is set, or the write failed.
bool save(const std::string& name, const Json& table);
// The table stored under `name`. A missing file gives null with a log line; a file
// that is not valid JSON gives null, is moved aside (see fileio::moveAside) so a
// later save cannot destroy it, and logs a line.
Json load(const std::string& name);

}  // namespace tablefile
}  // namespace lumo
