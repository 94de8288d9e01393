/*
 * Checks the settings record through its text form: most tests take a valid stored record, alter
 * some members, decode it and compare the record, the flags and the log lines. The remaining ones
 * cover a new record, absent text and unusable text. Several encode the result again, to show that
 * what was loaded also survives a save. The candidate language passed to decodeSettings differs
 * from the stored one, which reveals where the language came from.
 */
#include "shell/settings_record.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace lumo {

namespace {

using nlohmann::json;

// Matches part of a line, so tests need not repeat the full wording.
bool logHas(const SettingsLoad& l, const std::string& part) {
    for (const auto& line : l.log)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

// A valid stored record with some progress in it.
json storedRecord() {
    // Starts from encoder output, so each field is present and valid and a test has only the
    // faults it adds. Language 6 differs from each candidate used with this record.
    json j = json::parse(encodeSettings(newSettings(6)));
    j["NumInvitados"] = 3;
    j["MusicOn"] = false;
    j["LEVELS"][26] = 40;        // game 27
    j["HighScores"][23] = 1250;  // game 24
    j["TANGRAM"][4] = true;      // figure 5
    return j;
}

}  // namespace

TEST(SettingsRecord, NewRecordEncodesTheTenFieldsInOrder) {
    const std::string text = encodeSettings(newSettings(6));
    // ordered_json keeps the members as they stand in the text; plain json would sort them by name
    // and hide a wrong order.
    nlohmann::ordered_json j = nlohmann::ordered_json::parse(text);
    std::vector<std::string> names;
    for (const auto& [k, v] : j.items()) names.push_back(k);
    EXPECT_EQ(names, (std::vector<std::string>{"NumInvitados", "numMonedas", "IDIOMA", "SoundOn", "MusicOn",
                                               "ESCENAS", "HighScores", "LEVELS", "TANGRAM", "nivel"}));
    EXPECT_EQ(j["IDIOMA"], 6);
    EXPECT_EQ(j["NumInvitados"], 0);
    EXPECT_EQ(j["SoundOn"], true);
    EXPECT_EQ(j["MusicOn"], true);
    EXPECT_EQ(j["nivel"], 1);
    EXPECT_EQ(j["ESCENAS"], json(std::vector<int>(99, 1)));
    EXPECT_EQ(j["HighScores"], json(std::vector<int>(99, 0)));  // whole scores stay integers in the text
    EXPECT_EQ(j["LEVELS"], json(std::vector<int>(99, 0)));
    EXPECT_EQ(j["TANGRAM"], json(std::vector<bool>(99, false)));
    // 0 lies outside 1..7, so the language falls back to 2.
    EXPECT_EQ(newSettings(0).IDIOMA, 2);
}

TEST(SettingsRecord, AbsentMeansFirstLaunchWithTheCandidateLanguage) {
    SettingsLoad l = decodeSettings(std::nullopt, 5);
    EXPECT_TRUE(l.firstLaunch);
    EXPECT_EQ(l.record, newSettings(5));
    // No line is logged for absent text, unlike the unusable texts, which give one each.
    EXPECT_TRUE(l.log.empty());
}

TEST(SettingsRecord, ValidRecordLoadsAsStoredWhateverTheDeviceSays) {
    // The candidate 2 must lose against the valid stored 6.
    SettingsLoad l = decodeSettings(storedRecord().dump(), 2);
    EXPECT_FALSE(l.firstLaunch);
    EXPECT_FALSE(l.repaired);
    EXPECT_TRUE(l.log.empty());
    EXPECT_EQ(l.record.IDIOMA, 6);
    EXPECT_FALSE(l.record.MusicOn);
    EXPECT_EQ(l.record.NumInvitados, 3);
    EXPECT_EQ(l.record.LEVELS[26], 40);
    EXPECT_EQ(l.record.HighScores[23], 1250);
    EXPECT_TRUE(l.record.TANGRAM[4]);
    // Load and save give back the same text.
    EXPECT_EQ(json::parse(encodeSettings(l.record)), storedRecord());
}

TEST(SettingsRecord, UnusableTextGivesANewRecord) {
    // Covers both ways to fail: "{not json" does not parse, while "[1,2,3]", "42", "null" and the
    // quoted text parse but are not objects.
    for (const char* text : {"", "{not json", "[1,2,3]", "42", "null", "\"text\""}) {
        SettingsLoad l = decodeSettings(std::string(text), 3);
        EXPECT_TRUE(l.firstLaunch) << text;
        EXPECT_TRUE(l.repaired) << text;
        EXPECT_EQ(l.record, newSettings(3)) << text;
        EXPECT_EQ(l.log.size(), 1u) << text;
    }
}

TEST(SettingsRecord, MissingAndWrongTypedFieldsTakeDefaultsAndKeepTheRest) {
    json j = storedRecord();
    j.erase("MusicOn");
    j.erase("TANGRAM");
    // From here on the members are present but refused: a string for a number, a number for a
    // switch, a language out of range, a fraction for a whole number and a string for a list.
    j["NumInvitados"] = "three";
    j["SoundOn"] = 0;
    j["IDIOMA"] = 9;  // no such language: the candidate is taken
    j["nivel"] = 2.5;
    j["HighScores"] = "none";
    SettingsLoad l = decodeSettings(j.dump(), 4);
    EXPECT_FALSE(l.firstLaunch);
    EXPECT_TRUE(l.repaired);
    const TablaSettings& r = l.record;
    EXPECT_TRUE(r.MusicOn);
    EXPECT_EQ(r.TANGRAM, newSettings(1).TANGRAM);
    EXPECT_EQ(r.NumInvitados, 0);
    // The default true shows that the stored 0 was not converted to false.
    EXPECT_TRUE(r.SoundOn);
    // 4 is the candidate; a fallback to the fixed default would give 2.
    EXPECT_EQ(r.IDIOMA, 4);
    EXPECT_EQ(r.nivel, 1);
    EXPECT_EQ(r.HighScores, newSettings(1).HighScores);
    // Progress elsewhere survives.
    EXPECT_EQ(r.LEVELS[26], 40);
    for (const char* field :
         {"MusicOn", "TANGRAM", "NumInvitados", "SoundOn", "IDIOMA", "nivel", "HighScores"})
        EXPECT_TRUE(logHas(l, std::string("settings: ") + field)) << field;
    // Two erased and five refused members make seven, so no intact field was reported.
    EXPECT_EQ(l.log.size(), 7u);
}

TEST(SettingsRecord, WholeNumbersWrittenAsFloatsAreAccepted) {
    // 3.0 is dumped with its decimal point and comes back as a float, which sends it through the
    // float branch of wholeNumber.
    json j = storedRecord();
    j["IDIOMA"] = 3.0;
    j["LEVELS"][0] = 12.0;
    j["HighScores"][1] = 7.5;  // scores may be fractional
    SettingsLoad l = decodeSettings(j.dump(), 2);
    EXPECT_FALSE(l.repaired);
    EXPECT_EQ(l.record.IDIOMA, 3);
    EXPECT_EQ(l.record.LEVELS[0], 12);
    EXPECT_EQ(l.record.HighScores[1], 7.5);
    EXPECT_EQ(json::parse(encodeSettings(l.record))["HighScores"][1], 7.5);
}

TEST(SettingsRecord, ListsAlwaysHold99Entries) {
    json j = storedRecord();
    // Entries 0 to 2 are stored and 3 to 98 must come from the defaults.
    j["LEVELS"] = {5, 6, 7};                  // short: padded
    j["ESCENAS"] = std::vector<int>(120, 2);  // long: cut
    j["TANGRAM"][2] = "yes";                  // wrong entry: default
    j["TANGRAM"][3] = nullptr;
    // A boolean is not a number, so this score falls back to 0. As the only bad entry of its list
    // it also checks the singular wording of the log line.
    j["HighScores"][10] = true;
    SettingsLoad l = decodeSettings(j.dump(), 2);
    const TablaSettings& r = l.record;
    EXPECT_EQ(r.LEVELS[0], 5);
    EXPECT_EQ(r.LEVELS[2], 7);
    EXPECT_EQ(r.LEVELS[3], 0);
    EXPECT_EQ(r.LEVELS[98], 0);
    EXPECT_EQ(r.ESCENAS[98], 2);
    EXPECT_FALSE(r.TANGRAM[2]);
    EXPECT_FALSE(r.TANGRAM[3]);
    EXPECT_TRUE(r.TANGRAM[4]);  // the valid entry beside them is kept
    EXPECT_EQ(r.HighScores[10], 0);
    EXPECT_EQ(r.HighScores[23], 1250);
    EXPECT_TRUE(logHas(l, "LEVELS has 3 entries, padded"));
    EXPECT_TRUE(logHas(l, "ESCENAS has 120 entries, cut"));
    // The string and the null are counted together in one line.
    EXPECT_TRUE(logHas(l, "TANGRAM has 2 entries of the wrong type"));
    EXPECT_TRUE(logHas(l, "HighScores has 1 entry of the wrong type"));
    // Encoded again to check that the saved lists have the full length too.
    json saved = json::parse(encodeSettings(r));
    for (const char* list : {"ESCENAS", "HighScores", "LEVELS", "TANGRAM"})
        EXPECT_EQ(saved[list].size(), 99u);
}

TEST(SettingsRecord, MembersBeyondTheTableSurviveLoadAndSave) {
    json j = storedRecord();
    // The library reads this list of name and value pairs as an object, and b as an array, so
    // nested values are covered.
    j["fromAnotherVersion"] = {{"a", 1}, {"b", {true, nullptr, "x"}}};
    j["zz"] = "kept";
    SettingsLoad l = decodeSettings(j.dump(), 2);
    // Unknown members are no fault and must not count as a repair.
    EXPECT_FALSE(l.repaired);
    EXPECT_EQ(l.record.otherMembers.size(), 2u);
    // Changing a field after loading shows that writing back the extra members leaves new values
    // in the table alone.
    l.record.LEVELS[25] = 3;  // a writer changes a field, then saves
    json saved = json::parse(encodeSettings(l.record));
    EXPECT_EQ(saved["fromAnotherVersion"], j["fromAnotherVersion"]);
    EXPECT_EQ(saved["zz"], "kept");
    EXPECT_EQ(saved["LEVELS"][25], 3);
    // And again through a second load.
    EXPECT_EQ(json::parse(encodeSettings(decodeSettings(saved.dump(), 2).record)), saved);
}

}  // namespace lumo
