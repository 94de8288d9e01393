/*
 * Wraps the JSON library so that decoding turns a discarded parse into null, and encoding replaces
 * invalid UTF-8 where the library would otherwise throw.
 */
#include "engine/json.h"

#include <nlohmann/json.hpp>

#include "engine/log.h"

namespace lumo {

Json jsonDecode(std::string_view text, std::string_view where) {
    Json j = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) {
        logf("json: bad text in %.*s", int(where.size()), where.data());
        return Json();
    }
    return j;
}

std::string jsonEncode(const Json& value, bool pretty) {
    return value.dump(pretty ? 2 : -1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace lumo
