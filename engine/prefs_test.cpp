/*
 * Runs the preferences against real files in a temporary folder. The tests store values, call
 * open() again to drop the copy in memory, and then check what came back from disk. Write faults,
 * a leftover temporary file and damaged content are staged in the same way, with captured log
 * lines as further evidence.
 */
#include "engine/prefs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/tablefile.h"
#include "tests/harness/playthrough.h"

namespace lumo {
namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& p) {
    std::string s;
    fileio::readAll(p.string(), s);
    return s;
}

// Binary mode keeps the bytes exact. The stream is a temporary, so it is flushed and closed at the
// end of the statement, before a following open() reads the file.
void writeFile(const fs::path& p, const std::string& s) {
    std::ofstream(p, std::ios::binary) << s;
}

class PrefsTest : public ::testing::Test {
  protected:
    // The fault hook and the store outlive a fixture, so both are reset to keep one test from
    // affecting the next.
    void TearDown() override {
        fileio::setFaultHook(nullptr);
        prefs::close();
    }
    test::TempFolder folder{"prefs"};
    // Initialised from folder, which therefore has to be declared first.
    fs::path dir = folder.dir;
    test::LogCapture log;
};

TEST_F(PrefsTest, ValuesSurviveReopenWithTheirTypes) {
    prefs::open(dir.string());
    EXPECT_FALSE(prefs::getText("app", "myString"));  // first launch: empty
    ASSERT_TRUE(prefs::setText("app", "myString", "{\"IDIOMA\":6}"));
    // The nested braces become a JSON object because each inner pair starts with a text.
    ASSERT_TRUE(prefs::setMany("app", {{"lvl1", 7}, {"lvl2", 3}}));
    ASSERT_TRUE(prefs::setBool("app", "firstTime", true));
    ASSERT_TRUE(prefs::setNumber("other", "x", 2.5));

    prefs::open(dir.string());
    EXPECT_EQ(prefs::getText("app", "myString"), "{\"IDIOMA\":6}");
    EXPECT_EQ(prefs::getNumber("app", "lvl2"), 3);
    EXPECT_EQ(prefs::getBool("app", "firstTime"), true);
    EXPECT_EQ(prefs::getNumber("other", "x"), 2.5);
    // Another type, another category, or an unknown key: nothing.
    EXPECT_FALSE(prefs::getText("app", "firstTime"));
    EXPECT_FALSE(prefs::getBool("other", "firstTime"));
    EXPECT_FALSE(prefs::getNumber("app", "lvl99"));
    // Whole numbers are stored as integers.
    EXPECT_NE(readFile(dir / "prefs.json").find("\"lvl1\":7"), std::string::npos);
    // A value of another kind is refused and nothing of the batch is stored.
    EXPECT_FALSE(prefs::setMany("app", {{"lvl3", 1}, {"bad", Json::array({1})}}));
    // On its own lvl3 is storable, so its absence shows that the batch was checked before anything
    // was written.
    EXPECT_FALSE(prefs::getNumber("app", "lvl3"));
}

TEST_F(PrefsTest, FailedWriteAtAnyStepKeepsTheOldFile) {
    prefs::open(dir.string());
    ASSERT_TRUE(prefs::setText("app", "myString", "old"));
    // Raw bytes are compared later, so even a change of formatting in the file would be noticed.
    const std::string before = readFile(dir / "prefs.json");

    for (auto step : {fileio::WriteStep::Open, fileio::WriteStep::Write, fileio::WriteStep::Sync,
                      fileio::WriteStep::Rename}) {
        // Fails just the step under test; the other steps of the save run normally.
        fileio::setFaultHook([step](fileio::WriteStep s) { return s == step; });
        EXPECT_FALSE(prefs::setText("app", "myString", "new and much longer than before"));
        fileio::setFaultHook(nullptr);
        EXPECT_EQ(readFile(dir / "prefs.json"), before) << "step " << int(step);
        EXPECT_FALSE(fs::exists(dir / "prefs.json.tmp")) << "step " << int(step);
    }
    // The value stays for this run; the file still holds the old one.
    EXPECT_EQ(prefs::getText("app", "myString"), "new and much longer than before");
    // Reopening discards the unsaved value in memory and loads the last one that reached the disk.
    prefs::open(dir.string());
    EXPECT_EQ(prefs::getText("app", "myString"), "old");
    EXPECT_TRUE(log.has("the previous content is kept"));
}

TEST_F(PrefsTest, CrashLeftoverTempFileIsIgnored) {
    prefs::open(dir.string());
    ASSERT_TRUE(prefs::setText("app", "k", "kept"));
    // The text stops inside a string, so loading it would count as damage; open() looks only at
    // prefs.json.
    writeFile(dir / "prefs.json.tmp", "{\"app\":{\"k\":\"half");  // a save cut short
    prefs::open(dir.string());
    EXPECT_EQ(prefs::getText("app", "k"), "kept");
    // Saving has to succeed even with the leftover file still in the folder.
    ASSERT_TRUE(prefs::setText("app", "k", "next"));
    prefs::open(dir.string());
    EXPECT_EQ(prefs::getText("app", "k"), "next");
}

TEST_F(PrefsTest, DamagedFileIsMovedAsideAndStoreStartsEmpty) {
    // The first two texts are not valid JSON. The last two parse, but fail the shape check: one is
    // an array at the top, the other has a number as a category.
    const char* damaged[] = {"{\"app\": {\"myString\": \"x\"", "", "[1, 2]", "{\"app\": 3}"};
    int n = 0;
    for (const char* text : damaged) {
        ++n;
        writeFile(dir / "prefs.json", text);
        // Cleared each round so that the log check below cannot pass on a line from an earlier
        // one.
        log.lines.clear();
        prefs::open(dir.string());
        EXPECT_FALSE(prefs::getText("app", "myString")) << text;
        // Earlier copies stay in the folder, so the third text is expected in
        // prefs.json.corrupt-3.
        const fs::path aside = dir / ("prefs.json.corrupt-" + std::to_string(n));
        ASSERT_TRUE(fs::exists(aside)) << text;
        EXPECT_EQ(readFile(aside), text);  // the old bytes are kept as they were
        EXPECT_TRUE(log.has("moved aside"));
        // The store works again and never writes over the kept copy.
        ASSERT_TRUE(prefs::setBool("app", "firstTime", true));
        EXPECT_EQ(readFile(aside), text);
    }
}

}  // namespace
}  // namespace lumo
