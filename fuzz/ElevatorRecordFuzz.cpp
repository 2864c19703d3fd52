// Fuzzes the elevator record's parser: no crash, and every record it accepts writes back to a text it accepts again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/ElevatorRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto record = ElevatorRecord::Parse(text);
    if (record && !ElevatorRecord::Parse(record->Format())) std::abort();
    return 0;
}
