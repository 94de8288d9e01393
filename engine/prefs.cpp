/*
 * Keeps one JSON store in memory, together with the path of its file, and all functions here share
 * it. open() loads the file, the getters read memory only, and each setter changes memory first
 * and then has save() write the whole store out again. An empty path means there is no file to
 * write: setters still change memory but return false.
 */
#include "engine/prefs.h"

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/tablefile.h"

namespace lumo::prefs {
namespace {

struct Store {
    std::string path;
    Json data = Json::object();
};
Store g_store;

// Setters index with data[category][key], which throws when the category holds a number or a text,
// so {"app": 3} must not be loaded. Member values are not checked here; the typed getters filter
// them.
bool validShape(const Json& j) {
    if (!j.is_object()) return false;
    for (const auto& [cat, members] : j.items())
        if (!members.is_object()) return false;
    return true;
}

// Uses find() rather than operator[], so a lookup never creates an empty category. The pointer
// leads into g_store and must not be kept across a set or an open().
const Json* find(const std::string& category, const std::string& key) {
    auto c = g_store.data.find(category);
    if (c == g_store.data.end()) return nullptr;
    auto k = c->find(key);
    return k == c->end() ? nullptr : &*k;
}

bool save() {
    if (g_store.path.empty()) {
        logLine("prefs: no store open; value kept for this run only");
        return false;
    }
    return fileio::writeAtomic(g_store.path, jsonEncode(g_store.data));
}

bool storable(const Json& v) {
    return v.is_string() || v.is_boolean() || v.is_number();
}

}  // namespace

void open(const std::string& dir) {
    // Dropping the old store first means an early return below leaves an empty store with no path,
    // not the previous folder's values.
    g_store = Store();
    std::string d = dir;
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    if (d.empty()) {
        logLine("prefs: no folder given; preferences last for this run only");
        return;
    }
    std::error_code ec;
    std::filesystem::create_directories(d, ec);
    g_store.path = d + "/prefs.json";

    if (!std::filesystem::exists(g_store.path, ec)) return;  // first launch: empty store
    std::string text;
    bool read = fileio::readAll(g_store.path, text);
    // Empty text is not valid JSON, so a file of zero bytes takes the damaged path below.
    if (read && Json::accept(text)) {
        Json j = Json::parse(text, nullptr, false);
        if (validShape(j)) {
            g_store.data = std::move(j);
            return;
        }
    }
    // Reached when the file cannot be read as well as when its content is unusable.
    std::string aside = fileio::moveAside(g_store.path);
    if (aside.empty()) {
        // The damaged file could not be moved: never write over it.
        logf("prefs: %s is damaged and cannot be moved aside; preferences last for this run only",
             g_store.path.c_str());
        // Without a path save() returns early, which protects the file left in place.
        g_store.path.clear();
    } else {
        logf("prefs: %s was damaged; moved aside to %s and starting empty", g_store.path.c_str(),
             aside.c_str());
    }
}

void close() {
    g_store = Store();
}

const std::string& filePath() {
    return g_store.path;
}

std::optional<std::string> getText(const std::string& category, const std::string& key) {
    const Json* v = find(category, key);
    if (!v || !v->is_string()) return std::nullopt;
    return v->get<std::string>();
}

std::optional<bool> getBool(const std::string& category, const std::string& key) {
    const Json* v = find(category, key);
    if (!v || !v->is_boolean()) return std::nullopt;
    return v->get<bool>();
}

std::optional<double> getNumber(const std::string& category, const std::string& key) {
    const Json* v = find(category, key);
    // True for integers and reals alike, so a value setNumber() stored as an integer still reads
    // back as a double.
    if (!v || !v->is_number()) return std::nullopt;
    return v->get<double>();
}

bool setText(const std::string& category, const std::string& key, const std::string& value) {
    g_store.data[category][key] = value;
    return save();
}

bool setBool(const std::string& category, const std::string& key, bool value) {
    g_store.data[category][key] = value;
    return save();
}

// Doubles below 9e15 hold whole numbers exactly, so the integer cast loses nothing; 2.5 stays a
// real. The finite test keeps NaN and infinity away from the cast.
bool setNumber(const std::string& category, const std::string& key, double value) {
    // Whole numbers are stored as JSON integers ("lvl3": 7, not 7.0).
    if (std::isfinite(value) && std::fabs(value) < 9e15 && value == std::trunc(value))
        g_store.data[category][key] = int64_t(value);
    else
        g_store.data[category][key] = value;
    return save();
}

bool setMany(const std::string& category, const Json& values) {
    if (!values.is_object()) {
        logf("prefs: refused values for %s: not an object", category.c_str());
        return false;
    }
    // Checks the whole batch before the first write, so one bad member leaves the store untouched.
    for (const auto& [k, v] : values.items()) {
        if (!storable(v)) {
            logf("prefs: refused %s.%s: only texts, booleans and numbers are stored", category.c_str(),
                 k.c_str());
            return false;
        }
    }
    Json& cat = g_store.data[category];
    for (const auto& [k, v] : values.items()) cat[k] = v;
    return save();
}

}  // namespace lumo::prefs
