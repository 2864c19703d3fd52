#include "session/RoundTripFloat.h"

#include <charconv>

std::string RoundTripFloat::Text(float value) {
    char buffer[64];
    // The shortest digits that read back, in the general form ("12", "0.5", "1.25e+07"):
    // large and tiny values switch to an exponent as printf's %g would.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general);
    return std::string(buffer, result.ptr);
}

std::string RoundTripFloat::Text(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general);
    return std::string(buffer, result.ptr);
}
