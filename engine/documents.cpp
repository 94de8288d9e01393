/*
 * Keeps a folder of saved pictures and a write counter for each name. setDir() has to come first:
 * with no folder set, saves fail and listings are empty. A save goes from the name check in path()
 * to a temporary file, then commitTemp(), and only then noteWritten(), so readers comparing
 * generation() never see a new count before the new file is in place.
 */
#include "engine/documents.h"

#include <SDL.h>
#include <SDL_image.h>

#include <unistd.h>
#include <algorithm>
#include <filesystem>
#include <map>

#include "engine/log.h"
#include "engine/tablefile.h"

namespace lumo::documents {
namespace {
namespace fs = std::filesystem;

std::string g_dir;
// Keyed by bare name, not full path, so counts carry on when setDir() switches folders.
std::map<std::string, uint64_t> g_generation;

bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}
}  // namespace

void setDir(const std::string& dir) {
    g_dir = dir;
    while (g_dir.size() > 1 && g_dir.back() == '/') g_dir.pop_back();
    if (g_dir.empty()) return;
    std::error_code ec;
    fs::create_directories(g_dir, ec);
    if (ec) logf("documents: cannot create %s: %s", g_dir.c_str(), ec.message().c_str());
}

const std::string& dir() {
    return g_dir;
}

std::string path(const std::string& name) {
    if (!fileio::isPlainName(name)) {
        logf("documents: refused \"%s\": not a plain file name", name.c_str());
        return "";
    }
    if (g_dir.empty()) {
        logf("documents: no folder set for %s", name.c_str());
        return "";
    }
    return g_dir + "/" + name;
}

bool writePng(const std::string& name, const uint8_t* rgba, int w, int h, int pitch) {
    const std::string file = path(name);
    if (file.empty()) return false;
    // The limits on w are tested before 4 * w is computed, so the product cannot overflow. For w =
    // 3 the pitch must be 0 or at least 12.
    if (!rgba || w <= 0 || h <= 0 || w > 16384 || h > 16384 || (pitch != 0 && pitch < 4 * w)) {
        logf("documents: refused %s: bad picture %dx%d", name.c_str(), w, h);
        return false;
    }
    // The surface borrows the caller's pixels, and freeing it leaves them alone. RGBA32 means byte
    // order R, G, B, A on any processor.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgba), w, h, 32,
                                                        pitch ? pitch : 4 * w, SDL_PIXELFORMAT_RGBA32);
    if (!s) {
        logf("documents: cannot save %s: %s", name.c_str(), SDL_GetError());
        return false;
    }
    const std::string tmp = fileio::tempPath(file);
    bool ok = IMG_SavePNG(s, tmp.c_str()) == 0;
    SDL_FreeSurface(s);
    if (!ok) {
        logf("documents: cannot save %s: %s", name.c_str(), IMG_GetError());
        ::unlink(tmp.c_str());
        return false;
    }
    if (!fileio::commitTemp(tmp, file)) return false;
    noteWritten(name);
    return true;
}

std::vector<std::string> list() {
    std::vector<std::string> names;
    if (g_dir.empty()) return names;
    std::error_code ec;
    for (fs::directory_iterator it(g_dir, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code e2;
        // A separate error code keeps one unreadable entry from ending the loop; such an entry
        // counts as a file and is listed.
        if (it->is_directory(e2)) continue;
        std::string n = it->path().filename().string();
        if (endsWith(n, ".tmp")) continue;
        names.push_back(std::move(n));
    }
    if (ec) logf("documents: cannot list %s: %s", g_dir.c_str(), ec.message().c_str());
    // Directory order is unspecified. This is plain byte order, so "cuadro10.png" comes before
    // "cuadro2.png".
    std::sort(names.begin(), names.end());
    return names;
}

bool exists(const std::string& name) {
    if (!fileio::isPlainName(name) || g_dir.empty()) return false;
    return fileio::isFile(g_dir + "/" + name);
}

uint64_t generation(const std::string& name) {
    // find() rather than [], so asking about a name does not add it to the map.
    auto it = g_generation.find(name);
    return it == g_generation.end() ? 0 : it->second;
}

void noteWritten(const std::string& name) {
    ++g_generation[name];
}

}  // namespace lumo::documents
