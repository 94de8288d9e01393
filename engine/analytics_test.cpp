/*
 * Logs one event before init() and two after it, then reads back both the file and the captured
 * log to check what each received.
 */
#include "engine/analytics.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/json.h"
#include "engine/log.h"
#include "tests/harness/playthrough.h"

namespace lumo {
namespace {

TEST(Analytics, AppendsOneJsonLinePerEvent) {
    const test::TempFolder folder("analytics");
    const std::filesystem::path dir = folder.dir;
    std::string log;
    setLogQuiet(true);
    // The sink writes to a local string, so it is removed before the test returns.
    setLogSink([&](const std::string& l) { log += l + "\n"; });
    analytics::logEvent("select_game", {{"game_position", 1}});  // before init: only logged
    analytics::init(dir.string());
    analytics::logEvent("select_game", {{"game_position", 3}, {"game_id", 21}});
    analytics::logEvent("other", {{"ratio", 0.5}});
    analytics::shutdown();
    setLogSink(nullptr);
    setLogQuiet(false);

    std::ifstream in(dir / "analytics.jsonl");
    std::vector<Json> lines;
    for (std::string l; std::getline(in, l);) lines.push_back(Json::parse(l));
    // Two lines, not three: the event sent before init() must not reach the file.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], Json::parse(R"({"event":"select_game","params":{"game_position":3,"game_id":21}})"));
    EXPECT_TRUE(lines[0]["params"]["game_id"].is_number_integer());
    EXPECT_EQ(lines[1]["params"]["ratio"], 0.5);
    // game_id comes first although it was passed second, because the JSON object sorts its keys.
    EXPECT_NE(log.find("analytics: {\"event\":\"select_game\",\"params\":{\"game_id\":21"),
              std::string::npos);
}

}  // namespace
}  // namespace lumo
