/*
 * Turns the settings record into JSON text and back. Decoding starts from a complete default
 * record and overwrites only what the stored text holds in valid form, so a damaged entry costs
 * just that entry. Small reader functions judge one JSON value each and return nullopt to refuse
 * it; readField and readList apply them and note each refusal in the log and the repaired flag.
 * Members outside the table travel through otherMembers as JSON text and are written back by
 * encodeSettings.
 */
#include "shell/settings_record.h"

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace lumo {

namespace {

using OJson = nlohmann::ordered_json;

// These names must match the ones used in encodeSettings and decodeSettings. A field left out here
// would also be collected into otherMembers, and on the next save its old stored value would
// overwrite the new one.
constexpr const char* kFieldNames[] = {"NumInvitados", "numMonedas", "IDIOMA", "SoundOn", "MusicOn",
                                       "ESCENAS",      "HighScores", "LEVELS", "TANGRAM", "nivel"};

bool isTableField(const std::string& name) {
    for (const char* f : kFieldNames)
        if (name == f) return true;
    return false;
}

// Languages run from 1 to 7; 0 or 9 gives 2.
int validIdioma(int idioma) {
    return idioma >= 1 && idioma <= 7 ? idioma : 2;
}

// A JSON number holding a whole value that fits an int (3 and 3.0 both count).
std::optional<int> wholeNumber(const OJson& v) {
    // Tested first, because the library counts unsigned values as integers too. Read as signed,
    // 18446744073709551615 would turn into -1 and pass the range check below.
    if (v.is_number_unsigned()) {
        auto n = v.get<unsigned long long>();
        if (n > (unsigned long long)std::numeric_limits<int>::max()) return std::nullopt;
        return int(n);
    }
    if (v.is_number_integer()) {
        auto n = v.get<long long>();
        if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return std::nullopt;
        return int(n);
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        // 2.5 is refused because its floor is 2; 3.0 equals its floor and goes on to the range
        // check, which must come before the cast.
        if (!std::isfinite(d) || d != std::floor(d)) return std::nullopt;
        if (d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max()) return std::nullopt;
        return int(d);
    }
    return std::nullopt;
}

std::optional<double> anyNumber(const OJson& v) {
    if (!v.is_number()) return std::nullopt;
    double d = v.get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

std::optional<bool> boolean(const OJson& v) {
    // Strict on purpose of type: a stored 0 or 1 is a number, not a switch, and is refused.
    if (!v.is_boolean()) return std::nullopt;
    return v.get<bool>();
}

OJson scoreJson(double d) {
    // JSON has no infinity or NaN; the library would write null, which anyNumber refuses on the
    // next load.
    if (!std::isfinite(d)) return 0;
    // 1250.0 becomes 1250 while 7.5 stays a double. The limit lies below 2^53, where a double
    // still holds each whole number exactly.
    if (d == std::floor(d) && std::fabs(d) < 9.0e15) return (long long)d;
    return d;
}

// Reads one plain field; a missing or wrong-typed member keeps the default already in `out`.
template <class T, class Read>
void readField(const OJson& obj, const char* name, T& out, Read read, SettingsLoad& res) {
    auto it = obj.find(name);
    if (it == obj.end()) {
        res.log.push_back(std::string("settings: ") + name + " missing, default used");
        res.repaired = true;
        return;
    }
    // Tests whether a value was read, not the value itself, so a stored false is kept.
    if (auto v = read(*it)) {
        out = *v;
        return;
    }
    res.log.push_back(std::string("settings: ") + name + " has a wrong type or value, default used");
    res.repaired = true;
}

// Reads one list into exactly 99 entries; entries already in `out` are the defaults.
template <class T, class Read>
void readList(const OJson& obj, const char* name, std::array<T, kSettingsEntries>& out, Read read,
              SettingsLoad& res) {
    auto it = obj.find(name);
    auto note = [&](const std::string& what) {
        res.log.push_back(std::string("settings: ") + name + " " + what);
        res.repaired = true;
    };
    if (it == obj.end()) return note("missing, default used");
    if (!it->is_array()) return note("is not a list, default used");
    const size_t n = it->size();
    size_t wrong = 0;
    // Bounded by both lengths: surplus stored entries are never read, and a short list leaves the
    // tail of the defaults alone.
    for (size_t i = 0; i < n && i < out.size(); ++i) {
        if (auto v = read((*it)[i]))
            out[i] = *v;
        else
            ++wrong;
    }
    if (n < out.size())
        note("has " + std::to_string(n) + " entries, padded to 99 with defaults");
    else if (n > out.size())
        note("has " + std::to_string(n) + " entries, cut to 99");
    // Separate from the length note, so one list can give two log lines. Surplus entries that were
    // cut off are not counted as wrong.
    if (wrong > 0)
        note("has " + std::to_string(wrong) + (wrong == 1 ? " entry" : " entries") +
             " of the wrong type, default used");
}

}  // namespace

TablaSettings newSettings(int candidateIdioma) {
    TablaSettings r;
    r.IDIOMA = validIdioma(candidateIdioma);
    return r;
}

std::string encodeSettings(const TablaSettings& r) {
    OJson j = OJson::object();
    j["NumInvitados"] = r.NumInvitados;
    j["numMonedas"] = r.numMonedas;
    j["IDIOMA"] = r.IDIOMA;
    j["SoundOn"] = r.SoundOn;
    j["MusicOn"] = r.MusicOn;
    j["ESCENAS"] = r.ESCENAS;
    OJson scores = OJson::array();
    for (double d : r.HighScores) scores.push_back(scoreJson(d));
    j["HighScores"] = std::move(scores);
    j["LEVELS"] = r.LEVELS;
    j["TANGRAM"] = r.TANGRAM;
    j["nivel"] = r.nivel;
    for (const auto& [name, text] : r.otherMembers) {
        // Keeps an extra member from replacing a field written above.
        if (isTableField(name)) continue;
        OJson v = OJson::parse(text, nullptr, /*allow_exceptions=*/false);
        // Text that does not parse is written as null, so the name survives and the whole stays
        // valid JSON.
        j[name] = v.is_discarded() ? OJson() : std::move(v);
    }
    // Invalid UTF-8 in a string is replaced instead of making dump throw.
    return j.dump(-1, ' ', false, OJson::error_handler_t::replace);
}

SettingsLoad decodeSettings(const std::optional<std::string>& storedText, int candidateIdioma) {
    SettingsLoad res;
    res.record = newSettings(candidateIdioma);
    if (!storedText) {
        // Absence is normal, so neither the repaired flag nor the log is touched.
        res.firstLaunch = true;
        return res;
    }
    OJson obj = OJson::parse(*storedText, nullptr, /*allow_exceptions=*/false);
    if (obj.is_discarded() || !obj.is_object()) {
        res.firstLaunch = true;
        res.repaired = true;
        res.log.push_back(obj.is_discarded()
                              ? "settings: stored record is not JSON, a new record is made"
                              : "settings: stored record is not a JSON object, a new record is made");
        return res;
    }
    TablaSettings& r = res.record;
    // A bad stored language is refused here, which leaves the candidate already in the record;
    // validIdioma would give 2 instead.
    auto idioma = [](const OJson& v) -> std::optional<int> {
        auto n = wholeNumber(v);
        if (n && *n >= 1 && *n <= 7) return n;
        return std::nullopt;
    };
    readField(obj, "NumInvitados", r.NumInvitados, wholeNumber, res);
    readField(obj, "numMonedas", r.numMonedas, wholeNumber, res);
    readField(obj, "IDIOMA", r.IDIOMA, idioma, res);
    readField(obj, "SoundOn", r.SoundOn, boolean, res);
    readField(obj, "MusicOn", r.MusicOn, boolean, res);
    readList(obj, "ESCENAS", r.ESCENAS, wholeNumber, res);
    readList(obj, "HighScores", r.HighScores, anyNumber, res);
    readList(obj, "LEVELS", r.LEVELS, wholeNumber, res);
    readList(obj, "TANGRAM", r.TANGRAM, boolean, res);
    readField(obj, "nivel", r.nivel, wholeNumber, res);
    for (const auto& [name, value] : obj.items()) {
        if (!isTableField(name))
            r.otherMembers.emplace_back(name, value.dump(-1, ' ', false, OJson::error_handler_t::replace));
    }
    return res;
}

}  // namespace lumo
