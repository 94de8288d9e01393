#pragma once
// Plain progress lines. Every line goes to stdout (or stderr, see setLogToStderr)
// and to the capture sink, which the harness reads.
#include <functional>
#include <string>
#include <string_view>

namespace lumo {

void logLine(std::string_view line);

// printf-style convenience: logf("x = %d", x).
void logf(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Installs a sink that receives every line after it is printed (nullptr removes it).
void setLogSink(std::function<void(const std::string&)> sink);
// The runner sends the app's log to stderr so stdout carries only its answers.
void setLogToStderr(bool on);
// Silences printing (the sink still receives every line); tests use it to keep output short.
void setLogQuiet(bool on);

}  // namespace lumo
