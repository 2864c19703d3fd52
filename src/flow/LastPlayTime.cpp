#include "flow/LastPlayTime.h"

#include <charconv>
#include <limits>

namespace {

constexpr int64_t kMicrosPerSecond = 1'000'000;
// Microseconds since 1970 of year 1 and of the end of year 9999: the range a tick count may name.
constexpr int64_t kMinMicros = -LastPlayTime::kYearOneToUnixSeconds * kMicrosPerSecond;
constexpr int64_t kMaxMicros = (LastPlayTime::kMaxTicks / LastPlayTime::kTicksPerMicro) + kMinMicros;

// Floor division: the tick counts are never negative, but microseconds before 1970 are.
int64_t FloorDiv(int64_t a, int64_t b) {
    const int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

std::optional<int64_t> LastPlayTime::Encode(int64_t utcMicros) {
    if (utcMicros < kMinMicros || utcMicros > kMaxMicros) return std::nullopt;
    const uint64_t ticks = static_cast<uint64_t>((utcMicros - kMinMicros) * kTicksPerMicro);
    // Two's complement by definition of the conversion (C++20): bit 63 makes the number negative.
    return static_cast<int64_t>(ticks | kLocalKind);
}

std::string LastPlayTime::ToText(int64_t utcMicros) {
    const auto stored = Encode(utcMicros);
    return stored ? std::to_string(*stored) : std::string();
}

LastPlayTime::Moment LastPlayTime::FromUtcMicros(int64_t utcMicros) {
    Moment m;
    m.utcTicks = (utcMicros - kMinMicros) * kTicksPerMicro;
    const int64_t utcSeconds = FloorDiv(utcMicros, kMicrosPerSecond);
    m.subSecondTicks = (utcMicros - utcSeconds * kMicrosPerSecond) * kTicksPerMicro;
    m.local = pt::Clock::UtcSecondsToLocal(utcSeconds, &m.utcOffsetSeconds);
    return m;
}

std::optional<LastPlayTime::Moment> LastPlayTime::Decode(int64_t stored, std::string* why) {
    const uint64_t bits = static_cast<uint64_t>(stored);
    if ((bits & kKindMask) != kLocalKind) {
        if (why) *why = "it is not marked as a local time";
        return std::nullopt;
    }
    const int64_t ticks = static_cast<int64_t>(bits & kTicksMask);
    if (ticks > kMaxTicks) {
        if (why) *why = "it lies after the year 9999";
        return std::nullopt;
    }
    Moment m;
    m.utcTicks = ticks;
    m.subSecondTicks = ticks % kTicksPerSecond;
    const int64_t utcSeconds = ticks / kTicksPerSecond - kYearOneToUnixSeconds;
    m.local = pt::Clock::UtcSecondsToLocal(utcSeconds, &m.utcOffsetSeconds);
    return m;
}

std::optional<LastPlayTime::Moment> LastPlayTime::Parse(std::string_view text, std::string* why) {
    int64_t stored = 0;
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars takes exactly an optional minus and digits: no spaces, no plus, no trailing text.
    const auto [end, ec] = std::from_chars(first, last, stored);
    if (text.empty() || ec != std::errc() || end != last) {
        if (why)
            *why = ec == std::errc::result_out_of_range ? "it is beyond the signed 64-bit range"
                                                        : "it is not a whole number";
        return std::nullopt;
    }
    return Decode(stored, why);
}
