// The engine's log: game lines exactly as the game writes them, engine diagnostics with a subsystem prefix.
#pragma once

#include <functional>
#include <string_view>

namespace pt {

enum class LogLevel { Debug, Info, Warning, Error };

// One level policy for the whole program: lines below the minimum level are dropped,
// everything else goes to the sink (standard error unless a test or backend replaces it).
// Game lines are Info, so they are never lost at the default level.
class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view line)>;

    // A line the game defines; written exactly, with no prefix.
    static void Game(std::string_view line);
    // An engine diagnostic, written as "subsystem: message".
    static void Write(LogLevel level, std::string_view subsystem, std::string_view message);
    static void Info(std::string_view subsystem, std::string_view message) {
        Write(LogLevel::Info, subsystem, message);
    }
    static void Warn(std::string_view subsystem, std::string_view message) {
        Write(LogLevel::Warning, subsystem, message);
    }
    static void Error(std::string_view subsystem, std::string_view message) {
        Write(LogLevel::Error, subsystem, message);
    }

    static void SetSink(Sink sink);
    static void ResetSink();
    static void SetMinimumLevel(LogLevel level);
    static LogLevel MinimumLevel();
};

}  // namespace pt
