#pragma once
// A local analytics client: each event is appended as one JSON line to
// "<dir>/analytics.jsonl" (dir is normally resources::prefDir()) and logged as
// "analytics: <line>". Lines look like
//   {"event":"select_game","params":{"game_position":3,"game_id":1}}
// Whole-number parameters are written as integers. Before init() (or when the file
// cannot be written) the event is only logged.
#include <string>
#include <utility>
#include <vector>

namespace lumo::analytics {

void init(const std::string& dir);
// Stops writing (tests); later events are only logged.
void shutdown();
// "<dir>/analytics.jsonl", or "" before init().
const std::string& filePath();

using Params = std::vector<std::pair<std::string, double>>;
void logEvent(const std::string& name, const Params& params = {});

}  // namespace lumo::analytics
