// Fuzzes driver scripts against a live headless game: every line runs or is refused with a message, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "driver/Driver.h"
#include "platform/Clock.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/MemoryStoreBackend.h"
#include "platform/SettingsStore.h"
#include "scenes/SceneCatalog.h"
#include "session/ReopenableAdService.h"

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
    pt::SimulatedClock clock(1'709'294'400'000'000);
    pt::SettingsStore store(std::make_unique<pt::MemoryStoreBackend>());
    ReopenableAdService ads(pt::AdFill::Fill);
    pt::Engine engine(store, clock, ads, 1);
    SceneCatalog::RegisterAll(engine);
    engine.LoadSceneNow(0);
    Driver driver(engine, ads, 1.0 / 60.0, sink);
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
    engine.Shutdown();
    return 0;
}
