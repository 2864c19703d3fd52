// What time away has earned and the player has not collected yet, kept in the store beside the last-play time.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pt {
class SettingsStore;
}

// The amount is stored as the shortest text that reads back to the same double, so a restart
// offers it to the last bit. It is written only in the same step as the last-play time, never
// between two saves apart from it: whatever save makes one durable makes both, so a kill can
// neither pay a stretch of time away twice nor lose what was owed before it. A build that
// does not know the key reads the rest of the store unchanged.
class OwedEarnings {
public:
    // The amount, from its text: finite, not negative, decimal digits only (no blanks,
    // "inf", "nan" or hexadecimal). Empty for anything else.
    static std::optional<double> Parse(std::string_view text);
    static std::string Format(double amount);

    // What the store holds as owed: 0 when nothing is, or, with one log line, when the text is
    // damaged (the game never writes such a text, so the time away alone is offered).
    static double Read(const pt::SettingsStore& store);
    // Nothing owed removes the key, so a store after a collect is the store an older build writes.
    static void Write(pt::SettingsStore& store, double amount);
};
