/*
 * Turns an event into a line of JSON, logs it, and appends it to a file if a path is set. The path
 * is the only state: init() sets it, shutdown() clears it, and empty means log only.
 */
#include "engine/analytics.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/json.h"
#include "engine/log.h"

namespace lumo::analytics {
namespace {
std::string g_path;
}

void init(const std::string& dir) {
    g_path.clear();
    std::string d = dir;
    while (d.size() > 1 && d.back() == '/') d.pop_back();
    if (d.empty()) {
        logLine("analytics: no folder given; events are only logged");
        return;
    }
    std::error_code ec;
    // A failure here isn't thrown; it shows when logEvent() can't open the file.
    std::filesystem::create_directories(d, ec);
    g_path = d + "/analytics.jsonl";
    logLine("analytics: init");
}

void shutdown() {
    g_path.clear();
}

const std::string& filePath() {
    return g_path;
}

void logEvent(const std::string& name, const Params& params) {
    Json p = Json::object();
    for (const auto& [k, v] : params) {
        // Below 9e15 a double holds whole numbers exactly: 3.0 becomes 3, while 0.5 stays a
        // double.
        if (std::isfinite(v) && std::fabs(v) < 9e15 && v == std::trunc(v))
            p[k] = int64_t(v);
        else
            p[k] = v;
    }
    const std::string line = jsonEncode(Json{{"event", name}, {"params", p}});
    logf("analytics: %s", line.c_str());
    if (g_path.empty()) return;
    std::FILE* f = std::fopen(g_path.c_str(), "a");
    bool ok = f && std::fputs((line + "\n").c_str(), f) >= 0;
    // Buffered text may reach the disk only on closing, so fclose() can be what reports the
    // failure.
    if (f) ok = (std::fclose(f) == 0) && ok;
    if (!ok) logf("analytics: cannot write %s: %s", g_path.c_str(), std::strerror(errno));
}

}  // namespace lumo::analytics
