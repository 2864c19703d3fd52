#include "platform/StoredValue.h"

#include <charconv>

namespace pt {

std::string StoredValue::ShortestText(double value) {
    // The general format without a precision is the shortest round trip, in fixed or exponent form.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general);
    return std::string(buffer, result.ptr);
}

}  // namespace pt
