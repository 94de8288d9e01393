/*
 * Formats progress lines and passes each to one output stream and then to an optional sink;
 * printf-style calls go through the same path.
 */
#include "engine/log.h"

#include <cstdarg>
#include <cstdio>

namespace lumo {
namespace {
std::function<void(const std::string&)> g_sink;
bool g_stderr = false;
bool g_quiet = false;
}  // namespace

void logLine(std::string_view line) {
    std::string s(line);
    if (!g_quiet) {
        std::FILE* out = g_stderr ? stderr : stdout;
        std::fwrite(s.data(), 1, s.size(), out);
        std::fputc('\n', out);
        std::fflush(out);
    }
    if (g_sink) g_sink(s);
}

void logf(const char* fmt, ...) {
    // Longer messages are cut to 2047 characters, which leaves room for the terminating zero.
    char buf[2048];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    logLine(buf);
}

void setLogSink(std::function<void(const std::string&)> sink) { g_sink = std::move(sink); }
void setLogToStderr(bool on) { g_stderr = on; }
void setLogQuiet(bool on) { g_quiet = on; }

}  // namespace lumo
