#include "platform/Clock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace pt {
namespace {

Clock::ZoneOffsetAt zoneOffsetAt = nullptr;

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar, and back (the
// calendar's 400-year cycle, so no table and no loop).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int64_t yoe = y - era * 400;
    const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

LocalDateTime CivilFromSeconds(int64_t seconds) {
    int64_t days = seconds / 86400, rest = seconds % 86400;
    if (rest < 0) rest += 86400, --days;
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    const int64_t y = yoe + era * 400 + (m <= 2);
    return {static_cast<int>(y),
            static_cast<int>(m),
            static_cast<int>(d),
            static_cast<int>(rest / 3600),
            static_cast<int>(rest / 60 % 60),
            static_cast<int>(rest % 60)};
}

}  // namespace

void Clock::SetZone(ZoneOffsetAt offsetAt) { zoneOffsetAt = offsetAt; }

LocalDateTime Clock::LocalNow() const {
    const int64_t micros = NowUtcMicros();
    int64_t seconds = micros / 1000000;
    if (micros % 1000000 < 0) --seconds;
    return UtcSecondsToLocal(seconds);
}

std::optional<int64_t> Clock::LocalToUtcSeconds(const LocalDateTime& local) {
    if (zoneOffsetAt) {
        // The wall-clock fields read as if they were UTC, less the offset in force around
        // them: a day before, at, or a day after (no zone changes twice within two days).
        // An offset fits when the instant it gives reads back as the same fields; none fits
        // a skipped time or a field out of range. Of two (the repeated hour when the clocks
        // go back) the earlier instant is taken; glibc's mktime picks either, by zone.
        const int64_t wall = DaysFromCivil(local.year, local.month, local.day) * 86400 + int64_t{local.hour} * 3600 +
                             int64_t{local.minute} * 60 + local.second;
        std::optional<int64_t> best;
        for (const int64_t probe : {wall - 86400, wall, wall + 86400}) {
            const int64_t utc = wall - zoneOffsetAt(probe);
            if (UtcSecondsToLocal(utc) == local && (!best || utc < *best)) best = utc;
        }
        return best;
    }
    std::tm tm{};
    tm.tm_year = local.year - 1900;
    tm.tm_mon = local.month - 1;
    tm.tm_mday = local.day;
    tm.tm_hour = local.hour;
    tm.tm_min = local.minute;
    tm.tm_sec = local.second;
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    if (t == static_cast<std::time_t>(-1)) {
        // -1 is also one second before 1970 UTC; tell it apart by converting back.
        if (UtcSecondsToLocal(-1) != local) return std::nullopt;
    }
    // mktime normalises a skipped local time into another one; such a time does not exist.
    if (tm.tm_year != local.year - 1900 || tm.tm_mon != local.month - 1 || tm.tm_mday != local.day ||
        tm.tm_hour != local.hour || tm.tm_min != local.minute || tm.tm_sec != local.second)
        return std::nullopt;
    return static_cast<int64_t>(t);
}

LocalDateTime Clock::UtcSecondsToLocal(int64_t utcSeconds, int* utcOffsetSeconds) {
    if (zoneOffsetAt) {
        int offset = zoneOffsetAt(utcSeconds);
        int64_t wall = 0;
        // Only a moment some 292 billion years away overflows; it reads as UTC.
        if (__builtin_add_overflow(utcSeconds, static_cast<int64_t>(offset), &wall)) wall = utcSeconds, offset = 0;
        if (utcOffsetSeconds) *utcOffsetSeconds = offset;
        return CivilFromSeconds(wall);
    }
    const std::time_t t = static_cast<std::time_t>(utcSeconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    if (utcOffsetSeconds) *utcOffsetSeconds = static_cast<int>(tm.tm_gmtoff);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

std::optional<LocalDateTime> Clock::ParseLocal(std::string_view text) {
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':')
        return std::nullopt;
    auto num = [&](size_t pos, size_t len, int& out) {
        int v = 0;
        for (size_t i = pos; i < pos + len; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            v = v * 10 + (text[i] - '0');
        }
        out = v;
        return true;
    };
    LocalDateTime d;
    if (!num(0, 4, d.year) || !num(5, 2, d.month) || !num(8, 2, d.day) || !num(11, 2, d.hour) ||
        !num(14, 2, d.minute) || !num(17, 2, d.second))
        return std::nullopt;
    static const int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (d.year < 1 || d.month < 1 || d.month > 12 || d.day < 1 || d.day > kDays[d.month - 1] || d.hour > 23 ||
        d.minute > 59 || d.second > 59)
        return std::nullopt;
    const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
    if (d.month == 2 && d.day == 29 && !leap) return std::nullopt;
    return d;
}

std::string Clock::FormatLocal(const LocalDateTime& d) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute, d.second);
    return buf;
}

int64_t SystemClock::NowUtcMicros() const {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t SimulatedClock::NowUtcMicros() const {
    return startUtcMicros_ + static_cast<int64_t>(std::llround(elapsedSeconds_ * 1e6));
}

}  // namespace pt
