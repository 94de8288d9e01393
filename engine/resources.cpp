/*
 * Finds the asset folder and the writable folder and turns relative paths into full ones for
 * reading files. Both folders are chosen on first use unless they were set before, and both are
 * stored with a closing slash so that paths can simply be appended. The reading functions all go
 * through resolve, so a path it refuses reads as a missing file.
 */
#include "engine/resources.h"

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/log.h"

namespace fs = std::filesystem;

namespace lumo::resources {
namespace {
// Empty means not chosen yet; the getters then pick a default.
std::string g_assets;
std::string g_pref;

std::string withSlash(std::string d) {
    if (!d.empty() && d.back() != '/') d += '/';
    return d;
}
}  // namespace

// The first match wins: the argument, the LUMO_ASSETS variable, an assets folder beside the
// program, then the path built in at compile time or "assets/" under the working directory.
void setAssetRoot(const std::string& dir) {
    if (!dir.empty()) {
        g_assets = withSlash(dir);
        return;
    }
    if (const char* env = SDL_getenv("LUMO_ASSETS"); env && *env) {
        g_assets = withSlash(env);
        return;
    }
    std::string base;
    if (char* b = SDL_GetBasePath()) {
        base = b;
        // SDL allocates this string and the caller has to free it.
        SDL_free(b);
    }
    // With an error code, a failed check counts as "no such folder" instead of throwing.
    std::error_code ec;
    if (!base.empty() && fs::is_directory(base + "assets", ec)) {
        g_assets = base + "assets/";
        return;
    }
#ifdef LUMO_SOURCE_ASSETS
    g_assets = withSlash(LUMO_SOURCE_ASSETS);
#else
    g_assets = "assets/";
#endif
}

const std::string& assetRoot() {
    if (g_assets.empty()) setAssetRoot("");
    return g_assets;
}

void setPrefDir(const std::string& dir) {
    std::string d = dir;
    if (d.empty()) {
        // SDL_GetPrefPath may fail; the folder then lies under the working directory.
        if (char* p = SDL_GetPrefPath("Lumotiks", "lumotiks")) {
            d = p;
            SDL_free(p);
        } else {
            d = "./prefs/";
        }
    }
    g_pref = withSlash(d);
    std::error_code ec;
    // Errors aren't reported here; a folder that can't be made shows up when files are opened in
    // it.
    fs::create_directories(g_pref, ec);
    fs::create_directories(g_pref + "documents", ec);
}

const std::string& prefDir() {
    if (g_pref.empty()) setPrefDir("");
    return g_pref;
}

std::string documentsDir() { return prefDir() + "documents/"; }

// Works on the text of the path alone and doesn't look whether the file exists. Whole components
// are compared, so "a/../b" is refused while "a..b" passes.
std::string resolve(const std::string& path, BaseDir base) {
    if (path.empty()) return "";
    fs::path p(path);
    bool bad = p.is_absolute();
    for (const auto& part : p)
        if (part == "..") bad = true;
    if (bad) {
        logf("resources: refused path %s", path.c_str());
        return "";
    }
    return (base == BaseDir::Documents ? documentsDir() : assetRoot()) + path;
}

bool exists(const std::string& path, BaseDir base) {
    std::string full = resolve(path, base);
    std::error_code ec;
    return !full.empty() && fs::is_regular_file(full, ec);
}

// Bytes come back unchanged. An empty file gives an empty string, while one that can't be opened
// gives no value.
std::optional<std::string> readText(const std::string& path, BaseDir base) {
    std::string full = resolve(path, base);
    if (full.empty()) return std::nullopt;
    std::ifstream in(full, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Splits at newlines and drops a closing carriage return: "a\r\n\nb" gives "a", "" and "b". An
// unreadable file gives an empty list, as an empty file does.
std::vector<std::string> readLines(const std::string& path, BaseDir base) {
    std::vector<std::string> out;
    auto text = readText(path, base);
    if (!text) {
        logf("resources: cannot read %s", path.c_str());
        return out;
    }
    std::istringstream ss(*text);
    std::string line;
    while (std::getline(ss, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
    }
    return out;
}

Json readJson(const std::string& path, BaseDir base) {
    auto text = readText(path, base);
    if (!text) {
        logf("resources: cannot read %s", path.c_str());
        return Json();
    }
    return jsonDecode(*text, path);
}

}  // namespace lumo::resources
