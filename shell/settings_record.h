#pragma once
// The settings record: the user's language, the two sound switches, the rate
// invitation count and the per-game progress, kept as one JSON text under the
// preference ("app", "myString") and saved whole after every change.
//
// This file holds only the record and its text form; the caller reads and
// writes the preference.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace lumo {

// Preference under which the record's JSON text is stored.
inline constexpr std::string_view kSettingsCategory = "app";
inline constexpr std::string_view kSettingsKey = "myString";
// Written to the log by every save, before the text is stored.
inline constexpr std::string_view kSalvaPrefsLogLine = "saving Preferencias App";

inline constexpr int kSettingsEntries = 99;

namespace detail {
constexpr std::array<int, kSettingsEntries> filledInts(int v) {
    std::array<int, kSettingsEntries> a{};
    a.fill(v);
    return a;
}
}  // namespace detail

// Fields in the order in which a new record is built (and encoded). The four
// lists always hold exactly 99 entries; entry k of a list counted from 1 is
// element k - 1 here (LEVELS[k - 1] belongs to game k, TANGRAM[k - 1] to figure k).
struct TablaSettings {
    int NumInvitados = 0;
    int numMonedas = 0;
    int IDIOMA = 2;
    bool SoundOn = true;
    bool MusicOn = true;
    std::array<int, kSettingsEntries> ESCENAS = detail::filledInts(1);
    std::array<double, kSettingsEntries> HighScores{};
    std::array<int, kSettingsEntries> LEVELS{};
    std::array<bool, kSettingsEntries> TANGRAM{};
    int nivel = 1;
    // Members of the stored object that are not fields of the table (for
    // example from another version), as (name, JSON text of the value) in their
    // stored order. They are written back after the fields on every save.
    std::vector<std::pair<std::string, std::string>> otherMembers;

    bool operator==(const TablaSettings&) const = default;
};

// A first-launch record: the table's defaults with IDIOMA set to the start-up's
// candidate language (a candidate outside 1..7 gives English, 2).
TablaSettings newSettings(int candidateIdioma);

// The record as compact JSON text: one member per field, in field order, then
// the other members. Whole numbers are JSON integers (HighScores entries that
// are whole are written as integers too; a non-finite score is written as 0).
std::string encodeSettings(const TablaSettings& record);

struct SettingsLoad {
    TablaSettings record;
    // The stored text was absent, or held nothing usable (not JSON, not an
    // object): the record is a new one and should be saved at once, as on a
    // first launch.
    bool firstLaunch = false;
    // Some field had to be filled in or mended; the record is usable as is.
    bool repaired = false;
    // Progress lines, in the order they should be logged.
    std::vector<std::string> log;
};

// Reads the stored text (std::nullopt: no stored preference). Never fails: every valid field is kept, each
// missing or wrong-typed field takes its default (IDIOMA the candidate language), the four lists are padded
// with defaults or cut to 99 entries, wrong-typed entries take the default entry, and members beyond the
// table are kept. Each repair is one log line starting with "settings: ".
SettingsLoad decodeSettings(const std::optional<std::string>& storedText, int candidateIdioma);

}  // namespace lumo
