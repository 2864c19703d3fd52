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
    static std::string ToICurrency(std::int32_t amount);
    static std::string ToLCurrency(std::int64_t amount);
};
