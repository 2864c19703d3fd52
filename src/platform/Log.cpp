/*
 * Filters each line by one minimum level and hands what passes to one replaceable sink; both live
 * in function-local statics, so they are ready even for logging during static initialization.
 */
#include "platform/Log.h"

#include <cstdio>
#include <string>

namespace pt {
namespace {

void WriteToStderr(LogLevel, std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

Log::Sink& CurrentSink() {
    static Log::Sink sink = WriteToStderr;
    return sink;
}

LogLevel& CurrentMinimum() {
    static LogLevel level = LogLevel::Info;
    return level;
}

void Emit(LogLevel level, std::string_view line) {
    if (level < CurrentMinimum()) return;
    CurrentSink()(level, line);
}

}  // namespace

void Log::Game(std::string_view line) { Emit(LogLevel::Info, line); }

void Log::Write(LogLevel level, std::string_view subsystem, std::string_view message) {
    // Tested before the text is built, so a dropped diagnostic allocates nothing.
    if (level < CurrentMinimum()) return;
    std::string line;
    line.reserve(subsystem.size() + 2 + message.size());
    line.append(subsystem).append(": ").append(message);
    Emit(level, line);
}

// An empty sink would throw when called, so it selects standard error instead.
void Log::SetSink(Sink sink) { CurrentSink() = sink ? std::move(sink) : Sink(WriteToStderr); }
void Log::ResetSink() { CurrentSink() = WriteToStderr; }
void Log::SetMinimumLevel(LogLevel level) { CurrentMinimum() = level; }
LogLevel Log::MinimumLevel() { return CurrentMinimum(); }

}  // namespace pt
