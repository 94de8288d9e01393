#pragma once
// JSON helpers over nlohmann-json. Decoding never throws into game code:
// bad text gives a null value and one log line.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

namespace lumo {

using Json = nlohmann::json;

// Parses text; on malformed input logs "json: bad text (<what>) in <where>" and returns null.
Json jsonDecode(std::string_view text, std::string_view where = "");
// Compact encoding; pretty with an indent of 2 when asked (used in logs).
std::string jsonEncode(const Json& value, bool pretty = false);

}  // namespace lumo
