#pragma once
// The documents folder: pictures the app saves (a child's coloured pictures), listed
// and read back. Files are named by plain file names ("cuadro3.png"); a name with a (assets-ignore)
// folder in it, "." or ".." is refused with a log line.
//
// Images read from this folder go through the texture cache, keyed by name. So that a
// picture saved again shows its new content at once, every write bumps the name's
// generation(); the cache reloads a texture whose generation differs from the one it
// loaded with.
#include <cstdint>
#include <string>
#include <vector>

namespace lumo::documents {

// The folder (normally resources::documentsDir()); created when missing.
void setDir(const std::string& dir);
const std::string& dir();
// "<dir>/<name>", or "" for a name that is not a plain file name or with no folder set.
std::string path(const std::string& name);

// Saves RGBA pixels (8 bits per channel, `pitch` bytes per row; 0 = 4 * w) as a PNG,
// atomically (a crash leaves the old picture or the new one). False, with a log line,
// on a bad name, bad size or a failed write; the old file then stays as it was.
bool writePng(const std::string& name, const uint8_t* rgba, int w, int h, int pitch = 0);

// Names of the folder's entries that are not folders, sorted, read afresh on every
// call (unfinished temporary files of an interrupted save are left out).
std::vector<std::string> list();
bool exists(const std::string& name);

// Bumped by every write of `name` (0 for a name never written in this run).
uint64_t generation(const std::string& name);
// For writers that put a file here themselves (a canvas saved by the renderer).
void noteWritten(const std::string& name);

}  // namespace lumo::documents
