// Fuzzes the store with random bytes as its database file: it loads or moves the file aside, and a save then always
// lands.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/Log.h"
#include "platform/SettingsStore.h"
#include "platform/SqliteStoreBackend.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string dir = [] {
        pt::Log::SetSink([](pt::LogLevel, std::string_view) {});
        return "/tmp/pt-store-fuzz-" + std::to_string(getpid());
    }();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    std::ofstream(dir + "/settings.db", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    {
        pt::SettingsStore store(std::make_unique<pt::SqliteStoreBackend>(dir));
        store.SetFloat("Gold", 123.5f);
        if (!store.Save()) std::abort();
    }
    // The save must read back from whatever file is now in place.
    pt::SettingsStore again(std::make_unique<pt::SqliteStoreBackend>(dir));
    if (again.GetFloat("Gold") != 123.5f) std::abort();
    return 0;
}
