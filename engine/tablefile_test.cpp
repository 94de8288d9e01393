/*
 * Checks table files on a real temporary folder: a round trip, a save that fails halfway, and
 * names or contents that must give null. The fixture points the global folder at a store of its
 * own and resets that folder and the fault hook after each test.
 */
#include "engine/tablefile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "tests/harness/playthrough.h"

namespace lumo {
namespace {

namespace fs = std::filesystem;

class TableFileTest : public ::testing::Test {
  protected:
    // The store is one level below the temporary folder, so "../escape.json" would land where the
    // test can look for it.
    void SetUp() override { tablefile::setDir((dir / "store").string()); }
    void TearDown() override {
        fileio::setFaultHook(nullptr);
        tablefile::setDir("");
    }
    test::TempFolder folder{"table"};
    // Initialised from `folder`, so it must stay declared after it.
    fs::path dir = folder.dir;
    test::LogCapture log;
};

TEST_F(TableFileTest, RoundTripKeepsEveryMember) {
    Json t = {{"timeCounter", 120000}, {"canShowAds_5_minute_period", false}, {"extra", {1, "two", nullptr}}};
    ASSERT_TRUE(tablefile::save("Tabla_NoAdsPeriod.json", t));
    EXPECT_TRUE(fs::exists(dir / "store" / "Tabla_NoAdsPeriod.json"));
    EXPECT_EQ(tablefile::load("Tabla_NoAdsPeriod.json"), t);

    t["timeCounter"] = 130000;
    // Half of the new text reaches only the temporary file, so the load below must still find
    // 120000.
    fileio::setFaultHook([](fileio::WriteStep s) { return s == fileio::WriteStep::Write; });
    EXPECT_FALSE(tablefile::save("Tabla_NoAdsPeriod.json", t));
    fileio::setFaultHook(nullptr);
    EXPECT_EQ(tablefile::load("Tabla_NoAdsPeriod.json")["timeCounter"], 120000);
}

TEST_F(TableFileTest, MissingBadAndUnsafeNamesGiveNull) {
    log.lines.clear();
    EXPECT_TRUE(tablefile::load("absent.json").is_null());
    EXPECT_TRUE(log.has("no file absent.json"));

    // The unnamed stream closes at the end of this statement, so the cut-off text is in the file
    // before load() reads it.
    std::ofstream(dir / "store" / "bad.json") << "{\"timeCounter\": ";
    EXPECT_TRUE(tablefile::load("bad.json").is_null());
    EXPECT_TRUE(fs::exists(dir / "store" / "bad.json.corrupt-1"));  // kept for a later look
    EXPECT_FALSE(fs::exists(dir / "store" / "bad.json"));

    for (const char* name : {"../escape.json", "/tmp/abs.json", "a/b.json", "..", ""}) {
        EXPECT_FALSE(tablefile::save(name, Json::object())) << name;
        EXPECT_TRUE(tablefile::load(name).is_null()) << name;
    }
    EXPECT_FALSE(fs::exists(dir / "escape.json"));
}

}  // namespace
}  // namespace lumo
