#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

#include "platform/Clock.h"

namespace pt {
namespace {

// The process zone for one test, put back afterwards.
class Zone {
public:
    explicit Zone(const char* zone) {
        if (const char* old = std::getenv("TZ")) previous_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~Zone() {
        Clock::SetZone(nullptr);
        if (previous_)
            setenv("TZ", previous_->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> previous_;
};

// What the browser's Date gives the page: the offset at an instant, here read from the C
// library's zone data, so the conversions through the hook can be held against the C
// library's own.
int LibraryOffsetAt(int64_t utcSeconds) {
    const std::time_t t = static_cast<std::time_t>(utcSeconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    return static_cast<int>(tm.tm_gmtoff);
}

struct Case {
    const char* zone;
    const char* local;
    std::optional<int64_t> utc;  // nothing: the time is skipped by a change of the clocks
};

const Case kCases[] = {
    {"America/New_York", "2024-03-10T01:59:59", 1710053999},
    {"America/New_York", "2024-03-10T02:30:00", std::nullopt},  // spring forward
    {"America/New_York", "2024-03-10T03:00:00", 1710054000},
    {"America/New_York", "2024-11-03T01:30:00", 1730611800},  // twice; the first of the two
    {"America/New_York", "2023-12-31T20:00:00", 1704070800},
    {"Europe/Berlin", "2024-03-31T02:00:00", std::nullopt},
    {"Europe/Berlin", "2024-10-27T02:30:00", 1729989000},     // twice; the first
    {"Australia/Sydney", "2024-04-07T02:30:00", 1712417400},  // twice, in April
    {"Asia/Kolkata", "2024-06-01T12:00:00", 1717223400},      // half an hour off UTC
    {"Pacific/Apia", "2011-12-30T12:00:00", std::nullopt},    // the day Samoa skipped
    {"Pacific/Apia", "2011-12-31T12:00:00", 1325282400},
    {"UTC", "0001-01-01T00:00:00", -62135596800},
    {"UTC", "9999-12-31T23:59:59", 253402300799},
};

TEST(Clock, ZoneFromThePlatformConvertsAsTheCLibraryDoes) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.zone) + " " + c.local);
        Zone zone(c.zone);
        const LocalDateTime local = *Clock::ParseLocal(c.local);
        const std::optional<int64_t> library = Clock::LocalToUtcSeconds(local);
        Clock::SetZone(LibraryOffsetAt);
        const std::optional<int64_t> hooked = Clock::LocalToUtcSeconds(local);
        EXPECT_EQ(hooked, c.utc);
        // glibc's choice in a repeated hour varies by zone; elsewhere the two agree.
        if (!c.utc || library == c.utc) {
            EXPECT_EQ(hooked, library);
        }
        if (!c.utc) continue;
        // Back to the same wall clock, around the instant and at it, with the offset in force.
        for (const int64_t s : {*c.utc - 1, *c.utc, *c.utc + 1, *c.utc + 3600}) {
            int offset = 0;
            const LocalDateTime viaHook = Clock::UtcSecondsToLocal(s, &offset);
            Clock::SetZone(nullptr);
            int libraryOffset = 0;
            EXPECT_EQ(viaHook, Clock::UtcSecondsToLocal(s, &libraryOffset)) << s;
            EXPECT_EQ(offset, libraryOffset) << s;
            Clock::SetZone(LibraryOffsetAt);
        }
        EXPECT_EQ(Clock::UtcSecondsToLocal(*c.utc), local);
    }
}

TEST(Clock, ZoneFromThePlatformRefusesFieldsOutOfRange) {
    Zone zone("UTC");
    Clock::SetZone([](int64_t) { return 5 * 3600 + 1800; });
    EXPECT_EQ(Clock::LocalToUtcSeconds({2024, 2, 30, 12, 0, 0}), std::nullopt);
    EXPECT_EQ(Clock::LocalToUtcSeconds({2024, 1, 1, 24, 0, 0}), std::nullopt);
    EXPECT_EQ(Clock::LocalToUtcSeconds({2024, 1, 1, 5, 30, 0}), 1704067200);
    // A moment so far off that the offset would overflow reads as UTC rather than wrapping.
    int offset = -1;
    Clock::UtcSecondsToLocal(INT64_MAX, &offset);
    EXPECT_EQ(offset, 0);
}

}  // namespace
}  // namespace pt
