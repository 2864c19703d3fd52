// Fuzzes the last-play time's text: a refused text always says why, an accepted one is a moment within years 1 to 9999.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "flow/LastPlayTime.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string why;
    const auto moment = LastPlayTime::Parse(text, &why);
    if (!moment && why.empty()) std::abort();
    if (moment && (moment->utcTicks < 0 || moment->utcTicks > LastPlayTime::kMaxTicks)) std::abort();
    if (moment && (moment->subSecondTicks < 0 || moment->subSecondTicks >= LastPlayTime::kTicksPerSecond)) std::abort();
    return 0;
}
