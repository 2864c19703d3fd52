// The short money text shown for every figure on screen: "999.4", "1.24K", "2.15B", "9.22ab".
#pragma once

#include <cstdint>
#include <string>

// The suffix comes from how many characters the whole-number text has (a minus sign
// counts), not from comparing the value with powers of a thousand: 999999 shows "1000K".
// Invariant culture throughout, the same as the stored records. Results never exceed
// 15 characters, so they stay in the string's own buffer and allocate nothing; the
// widgets call this for every visible figure every frame.
class Currency {
public:
    static std::string ToFCurrency(float amount);
    // A gold amount: for every value a float holds, exactly the float's text; for the others
    // the same rows from the double's own 7 significant digits. Past about 10^46, beyond any
    // amount the tower reaches, the 7-digit exponent form ("1.234568E+50").
    static std::string ToFCurrency(double amount);
    static std::string ToICurrency(std::int32_t amount);
    static std::string ToLCurrency(std::int64_t amount);
};
