// Fuzzes the save file that `saves import` reads: any text is refused with one line saying where,
// or read into values that write back to a text reading back to the very same values.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/StoredValue.h"
#include "saves/SaveFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    pt::StoredValues values;
    std::string error;
    if (!SaveFile::Parse(text, values, error)) {
        if (!values.empty() || error.empty() || error.find('\n') != std::string::npos) std::abort();
        return 0;
    }
    // Read: written again, it reads back to the same values (compared as their written text, so
    // a NaN's bits count too), and writing is a fixed point from there on.
    const std::string written = SaveFile::Write(values);
    pt::StoredValues again;
    if (!SaveFile::Parse(written, again, error)) std::abort();
    if (again.size() != values.size() || SaveFile::Write(again) != written) std::abort();
    return 0;
}
