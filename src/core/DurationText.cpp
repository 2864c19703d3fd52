/*
 * Turns a float count of seconds into text in three layouts. Each layout first gets whole seconds
 * from Whole, then splits them by division and remainder; they differ in rounding, labels and the
 * zero parts they leave out.
 */
#include "core/DurationText.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace {

// Whole seconds, kept within what a day counter can show; NaN and negatives are none.
int64_t Whole(double seconds) {
    // Negated so that NaN, which fails the comparison, also returns 0.
    if (!(seconds > 0)) return 0;
    // Capped before the cast, because converting infinity or a huge double to int64_t is
    // undefined.
    return static_cast<int64_t>(std::fmin(seconds, 1e12));
}

}  // namespace

std::string DurationText::Clock(float seconds) {
    // The ceiling has to come before Whole drops the fraction: 59.2 becomes 60 and reads "1:00".
    const int64_t s = Whole(std::ceil(static_cast<double>(seconds)));
    char buffer[48];
    if (s >= 3600)
        std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                      static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
    else
        std::snprintf(buffer, sizeof buffer, "%lld:%02lld", static_cast<long long>(s / 60),
                      static_cast<long long>(s % 60));
    return buffer;
}

std::string DurationText::Words(float seconds) {
    const int64_t s = Whole(static_cast<double>(seconds));
    const int64_t parts[] = {s / 86400, s / 3600 % 24, s / 60 % 60, s % 60};
    const char* units[] = {"d", "h", "min", "s"};
    std::string out;
    int shown = 0;
    for (int i = 0; i < 4 && shown < 2; ++i) {
        // Leading zeros are skipped except in the seconds; a zero after a shown unit ends the
        // text, so 86700 s reads "1 d".
        if (parts[i] == 0 && (shown == 0 ? i < 3 : true)) {
            if (shown > 0) break;  // "2 h", not "2 h 0 min"
            continue;
        }
        if (!out.empty()) out += ' ';
        out += std::to_string(parts[i]) + " " + units[i];
        ++shown;
    }
    return out.empty() ? "0 s" : out;
}

std::string DurationText::Units(float seconds) {
    const int64_t s = Whole(static_cast<double>(seconds));
    const int64_t parts[] = {s / 86400, s / 3600 % 24, s / 60 % 60, s % 60};
    const char* units[] = {"d", "h", "m", "s"};
    std::string out;
    for (int i = 0; i < 4; ++i) {
        // Zeros are skipped in any position, so 86700 s reads "1d 5m".
        if (parts[i] == 0) continue;
        if (!out.empty()) out += ' ';
        out += std::to_string(parts[i]) + units[i];
    }
    return out.empty() ? "0s" : out;
}
