// The last-play time's stored text: a moment as 100-ns ticks since year 1 in UTC, marked as local time.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Clock.h"

// The number is a signed 64-bit integer: bits 0 to 61 count 100-nanosecond ticks since
// 0001-01-01T00:00:00 UTC, bit 63 set and bit 62 clear say "a local time", so a present-day
// moment is written as a negative number of 19 digits. Reading it back turns the UTC moment
// into local time through the device's current time zone.
class LastPlayTime {
public:
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kTicksPerMicro = 10;
    // Seconds from 0001-01-01 to 1970-01-01, both UTC.
    static constexpr int64_t kYearOneToUnixSeconds = 62'135'596'800;
    // 9999-12-31T23:59:59.9999999 UTC, the last moment a four-digit year can name.
    static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;
    static constexpr uint64_t kLocalKind = uint64_t{1} << 63;
    static constexpr uint64_t kKindMask = uint64_t{3} << 62;
    static constexpr uint64_t kTicksMask = ~kKindMask;

    // A moment read back, in UTC and on the local wall clock of the device at that moment.
    struct Moment {
        int64_t utcTicks = 0;
        pt::LocalDateTime local;
        int utcOffsetSeconds = 0;    // local minus UTC at that moment
        int64_t subSecondTicks = 0;  // 0 to 9 999 999, the part of a second the local fields leave out
        // Ticks since year 1 on the local wall clock, for differences between two local readings.
        int64_t LocalTicks() const { return utcTicks + utcOffsetSeconds * kTicksPerSecond; }
    };

    // The stored number of a moment given in microseconds since 1970 UTC; empty for a moment
    // before year 1 or after year 9999.
    static std::optional<int64_t> Encode(int64_t utcMicros);
    // Encode as decimal text, the way the store keeps it; empty text for a moment out of range.
    static std::string ToText(int64_t utcMicros);

    // Decodes a stored number. Empty, with `why` set, for a kind other than local time or for
    // ticks beyond year 9999.
    static std::optional<Moment> Decode(int64_t stored, std::string* why = nullptr);
    // Parses the decimal text (an optional minus sign and digits, nothing else) and decodes it.
    static std::optional<Moment> Parse(std::string_view text, std::string* why = nullptr);
    // The moment of a clock reading, through the same time zone as Decode.
    static Moment FromUtcMicros(int64_t utcMicros);
};
