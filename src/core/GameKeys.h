// Which stored keys the game reads, and which of them hold an amount of gold: for checking a save before it is taken
// in.
#pragma once

#include <string_view>

class GameKeys {
public:
    // "Gold", "Deposit{n}", "SHAFT{n}", "Elevetor", the shared keys and "HiLevel"; {n} as
    // the game writes it (plain decimal, a minus sign first when negative).
    static bool IsRead(std::string_view key);
    // The wallet and the counters: a float that must be finite and not negative.
    static bool IsAmount(std::string_view key);
};
