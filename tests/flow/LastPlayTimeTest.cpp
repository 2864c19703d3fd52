#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "flow/LastPlayTime.h"
#include "flow/OfflineEarningManager.h"
#include "flow/ZoneScope.h"

namespace {

constexpr int64_t kMicros = 1'000'000;

struct ZoneCase {
    const char* zone;
    int64_t utcSeconds;  // the moment, seconds since 1970 UTC
    int64_t micros;      // and its part of a second
    const char* stored;  // its stored text
    pt::LocalDateTime local;
    int offset;  // local minus UTC, seconds
};

// Expected texts computed independently from calendar arithmetic (days since 0001-01-01).
const ZoneCase kZoneCases[] = {
    // Berlin, spring forward at 02:00 CET: the last second before and the first after.
    {"Europe/Berlin", 1711846799, 0, "-8584897600864775808", {2024, 3, 31, 1, 59, 59}, 3600},
    {"Europe/Berlin", 1711846800, 0, "-8584897600854775808", {2024, 3, 31, 3, 0, 0}, 7200},
    // Berlin, fall back: 02:30 happens twice, an hour apart, and the two stay apart.
    {"Europe/Berlin", 1729989000, 0, "-8584716178854775808", {2024, 10, 27, 2, 30, 0}, 7200},
    {"Europe/Berlin", 1729992600, 0, "-8584716142854775808", {2024, 10, 27, 2, 30, 0}, 3600},
    // New York, both changes, and the same ambiguous hour.
    {"America/New_York", 1710054000, 0, "-8584915528854775808", {2024, 3, 10, 3, 0, 0}, -14400},
    {"America/New_York", 1730611800, 0, "-8584709950854775808", {2024, 11, 3, 1, 30, 0}, -14400},
    {"America/New_York", 1730615400, 0, "-8584709914854775808", {2024, 11, 3, 1, 30, 0}, -18000},
    // Southern hemisphere: Sydney falls back in April.
    {"Australia/Sydney", 1712417400, 0, "-8584891894854775808", {2024, 4, 7, 2, 30, 0}, 39600},
    {"Australia/Sydney", 1712421000, 0, "-8584891858854775808", {2024, 4, 7, 2, 30, 0}, 36000},
    // Year boundaries: local and UTC in different years, both ways round.
    {"Europe/Berlin", 1704065400, 0, "-8584975414854775808", {2024, 1, 1, 0, 30, 0}, 3600},
    {"America/New_York", 1704070800, 0, "-8584975360854775808", {2023, 12, 31, 20, 0, 0}, -18000},
    {"Asia/Tokyo", 1735657200, 0, "-8584659496854775808", {2025, 1, 1, 0, 0, 0}, 32400},
    {"Asia/Tokyo", 1735657199, 999999, "-8584659496854775818", {2024, 12, 31, 23, 59, 59}, 32400},
    // A leap day, and the ends of the range.
    {"UTC", 1709208000, 0, "-8584923988854775808", {2024, 2, 29, 12, 0, 0}, 0},
    {"UTC", 0, 0, "-8602016068854775808", {1970, 1, 1, 0, 0, 0}, 0},
    {"UTC", -62135596800, 0, "-9223372036854775808", {1, 1, 1, 0, 0, 0}, 0},
    {"UTC", 253402300799, 999999, "-6067993060854775818", {9999, 12, 31, 23, 59, 59}, 0},
};

TEST(LastPlayTime, EncodesAndDecodesAcrossZoneChangesAndYearEnds) {
    for (const ZoneCase& c : kZoneCases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.stored);
        ZoneScope zone(c.zone);
        const int64_t utcMicros = c.utcSeconds * kMicros + c.micros;
        EXPECT_EQ(LastPlayTime::ToText(utcMicros), c.stored);

        const auto m = LastPlayTime::Parse(c.stored);
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(m->local, c.local);
        EXPECT_EQ(m->utcOffsetSeconds, c.offset);
        EXPECT_EQ(m->subSecondTicks, c.micros * 10);
        // The clock's own reading of the same moment is the same local moment.
        const auto now = LastPlayTime::FromUtcMicros(utcMicros);
        EXPECT_EQ(now.utcTicks, m->utcTicks);
        EXPECT_EQ(now.local, m->local);
        EXPECT_EQ(now.LocalTicks(), m->LocalTicks());
    }
}

TEST(LastPlayTime, RefusesMomentsOutsideYearsOneTo9999) {
    EXPECT_EQ(LastPlayTime::ToText(-62135596800 * kMicros - 1), "");
    EXPECT_EQ(LastPlayTime::ToText(253402300800 * kMicros), "");
    EXPECT_FALSE(LastPlayTime::Encode(INT64_MIN).has_value());
    EXPECT_FALSE(LastPlayTime::Encode(INT64_MAX).has_value());
}

TEST(LastPlayTime, DamagedTextsDecodeToNothingWithAReason) {
    const char* const kDamaged[] = {
        "",  // nothing
        "abc",
        "12a",
        " -1",
        "-1 ",
        "+5",
        "1e18",
        "--1",
        "-",  // not a plain integer
        "9223372036854775808",
        "-9223372036854775809",  // beyond 64 bits
        "0",
        "638448912000000000",    // no kind: not a local time
        "4611686018427387904",   // the UTC kind
        "-1",                    // both kind bits
        "-6067993060854775808",  // one tick after year 9999
        "-4611686018427387905",  // every tick bit set
    };
    for (const char* text : kDamaged) {
        SCOPED_TRACE(text);
        std::string why;
        EXPECT_FALSE(LastPlayTime::Parse(text, &why).has_value());
        EXPECT_FALSE(why.empty());
    }
    // The last tick of year 9999 is still a moment.
    EXPECT_TRUE(LastPlayTime::Parse("-6067993060854775809").has_value());
}

TEST(LastPlayTime, TimeAwayIsTheDifferenceOfTwoInstants) {
    // The local clocks may jump between the two readings; the time away does not.
    ZoneScope zone("Europe/Berlin");
    struct Case {
        int64_t thenUtc, nowUtc;
        float seconds;
    } const kCases[] = {
        {1711846799, 1711846800, 1},            // one real second over the spring change
        {1711845000, 1711845000 + 3600, 3600},  // 01:30 CET, an hour away over the spring change
        {1729989000, 1729992600, 3600},         // an hour over the autumn change, back to the same wall time
        {1729989000, 1729992601, 3601},        {1704065400, 1704065400 + 300, 300},  // across the new year
        {1704065400, 1704065400 - 60, 0},  // a later stored moment: the clock was set back
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.thenUtc);
        const auto then = LastPlayTime::FromUtcMicros(c.thenUtc * kMicros);
        const auto now = LastPlayTime::FromUtcMicros(c.nowUtc * kMicros);
        EXPECT_EQ(OfflineEarningManager::SecondsAway(then, now), c.seconds);
    }
    // Whole seconds only: 2.9 s away counts 2, 0.9 s counts nothing.
    const auto then = LastPlayTime::FromUtcMicros(1704065400 * kMicros);
    EXPECT_EQ(OfflineEarningManager::SecondsAway(then, LastPlayTime::FromUtcMicros(1704065402 * kMicros + 900'000)), 2);
    EXPECT_EQ(OfflineEarningManager::SecondsAway(then, LastPlayTime::FromUtcMicros(1704065400 * kMicros + 900'000)), 0);
}

}  // namespace
