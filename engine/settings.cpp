/*
 * Holds one JSON object as the settings of the whole process and answers reads from it by dotted
 * path. Loading first empties that object, then walks a list of possible files and stops at the
 * first that exists, so after a failed load each typed read gives its caller's default. The typed
 * reads share one path walk, which returns a reference into the stored object or to a shared null.
 * Loading or replacing the settings invalidates references taken into the old contents.
 */
#include "engine/settings.h"

#include <SDL.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "engine/log.h"
#include "engine/tablefile.h"

#ifndef LUMO_SOURCE_DIR
#define LUMO_SOURCE_DIR ""
#endif

namespace lumo::settings {
namespace {

Json g_root = Json::object();
std::string g_source;

const Json& nullJson() {
    // Static, so that the reference returned for a missing value stays valid after the call.
    static const Json n;
    return n;
}

std::vector<std::string> candidates(const std::string& explicitPath, const std::string& assetRoot) {
    std::vector<std::string> c;
    if (!explicitPath.empty()) {
        c.push_back(explicitPath);
        return c;  // an explicit file is the only one looked at
    }
    if (!assetRoot.empty()) {
        // Trailing slashes are cut before the parent step is added: "/data/assets//" gives
        // "/data/assets/../config/settings.json". A lone "/" is kept.
        std::string r = assetRoot;
        while (r.size() > 1 && r.back() == '/') r.pop_back();
        c.push_back(r + "/../config/settings.json");
    }
    if (char* base = SDL_GetBasePath()) {
        c.push_back(std::string(base) + "config/settings.json");  // assets-ignore
        // SDL allocates the base path and the caller must free it; the candidate already holds its
        // own copy.
        SDL_free(base);
    }
    if (*LUMO_SOURCE_DIR) c.push_back(std::string(LUMO_SOURCE_DIR) + "/config/settings.json");
    return c;
}

}  // namespace

bool load(const std::string& explicitPath, const std::string& assetRoot) {
    g_root = Json::object();
    g_source.clear();
    for (const std::string& path : candidates(explicitPath, assetRoot)) {
        if (!fileio::isFile(path)) continue;
        std::string text;
        Json j;
        // An unreadable or malformed file leaves `j` null, so it fails the same object test as
        // well-formed JSON of another kind.
        if (fileio::readAll(path, text) && Json::accept(text)) j = Json::parse(text, nullptr, false);
        if (!j.is_object()) {
            logf("settings: %s is not a JSON object; using the built-in defaults", path.c_str());
            // A bad file ends the search. Later candidates are not tried, so a broken settings
            // file is not hidden by another one.
            return false;
        }
        g_root = std::move(j);
        g_source = path;
        logf("settings: %s", path.c_str());
        return true;
    }
    logf("settings: no config/settings.json found%s%s; using the built-in defaults",
         explicitPath.empty() ? "" : " at ", explicitPath.c_str());
    return false;
}

void set(const Json& root) {
    g_root = root.is_object() ? root : Json::object();
    g_source.clear();
}

const std::string& sourcePath() {
    return g_source;
}
const Json& all() {
    return g_root;
}

// Walks one step per dot: "autopromo.2.ios" takes the member "autopromo", then element 2 if that
// is an array, then the member "ios". In an object, a step of digits is an ordinary member name.
const Json& at(const std::string& dottedPath) {
    const Json* cur = &g_root;
    size_t start = 0;
    while (start <= dottedPath.size()) {
        size_t dot = dottedPath.find('.', start);
        std::string key =
            dottedPath.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
        if (cur->is_object()) {
            auto it = cur->find(key);
            if (it == cur->end()) return nullJson();
            cur = &*it;
        } else if (cur->is_array() && !key.empty() &&
                   key.find_first_not_of("0123456789") == std::string::npos && key.size() < 6) {
            // The test above lets through at most five digits, so the conversion can neither throw
            // nor overflow.
            size_t i = std::stoul(key);
            if (i >= cur->size()) return nullJson();
            cur = &(*cur)[i];
        } else {
            return nullJson();
        }
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    return *cur;
}

std::string text(const std::string& dottedPath, const std::string& dflt) {
    const Json& v = at(dottedPath);
    return v.is_string() ? v.get<std::string>() : dflt;
}

double number(const std::string& dottedPath, double dflt) {
    const Json& v = at(dottedPath);
    return v.is_number() ? v.get<double>() : dflt;
}

bool boolean(const std::string& dottedPath, bool dflt) {
    const Json& v = at(dottedPath);
    return v.is_boolean() ? v.get<bool>() : dflt;
}

std::string forPlatform(const std::string& dottedPath, const std::string& platform) {
    return text(dottedPath + (platform == "ios" ? ".ios" : ".android"));
}

}  // namespace lumo::settings
