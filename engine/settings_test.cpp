/*
 * Checks the settings against the project's own file and against small files written into a
 * temporary folder. The first test reads the real file and requires the ids and addresses to be
 * filled in; the second walks through the lookup order, wrong types, a missing file and bad
 * contents. Both change the one settings object of the process, so the fixture empties it after
 * each test.
 */
#include "engine/settings.h"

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

class SettingsTest : public ::testing::Test {
  protected:
    void TearDown() override { settings::set(Json::object()); }
    test::TempFolder folder{"settings"};
    // Initialised from `folder`, so it must stay declared after it.
    fs::path dir = folder.dir;
    test::LogCapture log;
};

TEST_F(SettingsTest, TheCommittedFileHoldsEveryIdPerPlatform) {
    ASSERT_TRUE(settings::load());  // found through the source tree
    for (const char* key : {"ads.network1.appId", "ads.network1.interstitialUnitId", "ads.network2.gameId",
                            "ads.network2.placementId", "moreGames"}) {
        EXPECT_FALSE(settings::forPlatform(key, "android").empty()) << key;
        EXPECT_FALSE(settings::forPlatform(key, "ios").empty()) << key;
        // Requiring different values catches an id pasted into both platforms' entries.
        EXPECT_NE(settings::forPlatform(key, "android"), settings::forPlatform(key, "ios")) << key;
    }
    for (const char* key :
         {"rating.google", "rating.amazon", "rating.ios", "app.iosStoreId", "publisher.androidSearch",
          "publisher.iosDeveloper", "stores.appPage.google", "stores.appPage.amazon", "stores.appPage.ios"})
        EXPECT_FALSE(settings::text(key).empty()) << key;
    // A fatal check, so the loop below runs only when there are six entries; its index becomes a
    // path step, as in "autopromo.3.android".
    ASSERT_EQ(settings::at("autopromo").size(), 6u);
    for (int k = 0; k < 6; ++k) {
        EXPECT_FALSE(settings::text("autopromo." + std::to_string(k) + ".android").empty());
        EXPECT_FALSE(settings::text("autopromo." + std::to_string(k) + ".ios").empty());
    }
    // Unknown platforms take the Android value.
    EXPECT_EQ(settings::forPlatform("ads.network1.appId", "linux"),
              settings::forPlatform("ads.network1.appId", "android"));
}

TEST_F(SettingsTest, LookupOrderAndBadFilesGiveDefaults) {
    // The asset root's parent comes before the source tree.
    fs::create_directories(dir / "config");
    // The lookup goes through "assets/..", which POSIX systems resolve only if the assets folder
    // itself exists.
    fs::create_directories(dir / "assets");
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // load() reads it.
    std::ofstream(dir / "config" / "settings.json") << R"({"app": {"androidStore": "amazon"}, "n": 2})";
    ASSERT_TRUE(settings::load("", (dir / "assets").string()));
    EXPECT_EQ(settings::text("app.androidStore"), "amazon");
    EXPECT_EQ(settings::number("n"), 2);
    // Wrong types and missing steps give the defaults.
    EXPECT_EQ(settings::text("n", "d"), "d");
    EXPECT_EQ(settings::number("app.androidStore", 5), 5);
    // The walk reaches a string with a step still to go; a string has no members, so the result is
    // null.
    EXPECT_TRUE(settings::at("app.androidStore.deeper").is_null());
    EXPECT_TRUE(settings::at("nothing.here").is_null());

    // An explicit path is the only one looked at.
    log.lines.clear();
    EXPECT_FALSE(settings::load((dir / "absent.json").string()));
    // The previous load succeeded, so an empty object here shows that a failed load also drops the
    // older settings.
    EXPECT_TRUE(settings::all().empty());
    EXPECT_TRUE(log.has("using the built-in defaults"));

    for (const char* bad : {"{\"app\": ", "[1, 2]", ""}) {
        std::ofstream(dir / "bad.json") << bad;
        log.lines.clear();
        EXPECT_FALSE(settings::load((dir / "bad.json").string())) << bad;
        EXPECT_TRUE(settings::all().empty());
        EXPECT_EQ(settings::text("rating.google"), "");
        // These files exist, so the message must be the one for bad contents, not the one for a
        // file not found.
        EXPECT_TRUE(log.has("not a JSON object"));
    }
}

}  // namespace
}  // namespace lumo
