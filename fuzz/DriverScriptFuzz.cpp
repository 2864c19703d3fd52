// Fuzzes driver scripts against a live headless game: every line runs or is refused with a message, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "driver/Driver.h"
#include "platform/Log.h"
#include "session/GameSession.h"

namespace {

// Commands that only take time (frames, waits) or touch files outside the game are left
// out: a fuzzer finds `frames 999999999` at once, which is slow, not wrong.
bool Allowed(std::string_view line) {
    for (std::string_view slow : {"frames", "seconds", "until", "screenshot"}) {
        const size_t at = line.find_first_not_of(" \t\r\v\f");
        if (at != std::string_view::npos && line.substr(at).starts_with(slow)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::FILE* sink = [] {
        pt::Log::SetSink([](pt::LogLevel, std::string_view) {});
        return std::fopen("/dev/null", "w");
    }();
    GameSession::Options options;
    options.simulatedStartUtcMicros = 1'709'294'400'000'000;
    options.seed = 1;
    const std::unique_ptr<GameSession> session = GameSession::Open(std::move(options));
    session->Start();
    Driver driver(*session, pt::RealSeconds(1.0 / 60.0), sink);
    const std::string_view script(reinterpret_cast<const char*>(data), size);
    size_t start = 0;
    for (int n = 0; n < 64 && start <= script.size() && !driver.QuitRequested(); ++n) {
        const size_t end = std::min(script.find('\n', start), script.size());
        const std::string_view line = script.substr(start, end - start);
        start = end + 1;
        if (!Allowed(line)) continue;
        std::string error;
        if (!driver.Run(line, error) && error.empty()) std::abort();
        if (!driver.Run("frames 1", error)) std::abort();
    }
    session->Finish();
    return 0;
}
