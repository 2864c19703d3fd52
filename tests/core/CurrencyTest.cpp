#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <limits>
#include <string>

#include "core/Currency.h"

namespace {

struct Case {
    enum class Kind { Float, Int, Long };
    Kind kind;
    float f = 0.0f;
    std::int64_t i = 0;
    const char* expected;
};

Case F(float value, const char* expected) { return {Case::Kind::Float, value, 0, expected}; }
Case I(std::int32_t value, const char* expected) { return {Case::Kind::Int, 0.0f, value, expected}; }
Case L(std::int64_t value, const char* expected) { return {Case::Kind::Long, 0.0f, value, expected}; }

std::string Format(const Case& c) {
    switch (c.kind) {
        case Case::Kind::Float:
            return Currency::ToFCurrency(c.f);
        case Case::Kind::Int:
            return Currency::ToICurrency(static_cast<std::int32_t>(c.i));
        case Case::Kind::Long:
            return Currency::ToLCurrency(c.i);
    }
    return {};
}

std::string Describe(const Case& c) {
    switch (c.kind) {
        case Case::Kind::Float:
            return "ToFCurrency(" + std::to_string(c.f) + ")";
        case Case::Kind::Int:
            return "ToICurrency(" + std::to_string(c.i) + ")";
        case Case::Kind::Long:
            return "ToLCurrency(" + std::to_string(c.i) + ")";
    }
    return {};
}

constexpr float kInf = std::numeric_limits<float>::infinity();

}  // namespace

TEST(Currency, ShortTextFollowsTheLengthOfTheWholeNumber) {
    const Case cases[] = {
        // The game's worked values.
        F(0.0f, "0"),
        F(12.5f, "12.5"),
        F(999.4f, "999.4"),
        F(999.5f, "1K"),  // rounded to 1000 before its length is counted
        F(1000.0f, "1K"),
        F(1234.0f, "1.23K"),
        F(1235.0f, "1.24K"),
        F(1500.0f, "1.5K"),
        F(999999.0f, "1000K"),  // six characters stay in the K row
        F(1e6f, "1M"),
        F(2.5e9f, "2.5B"),
        I(-99, "-99"),
        I(-100, "-0.1K"),  // the minus sign is a character
        I(-1500, "-1.5K"),
        I(-999, "-1K"),
        I(std::numeric_limits<std::int32_t>::max(), "2.15B"),
        L(std::numeric_limits<std::int64_t>::max(), "9.22ab"),
        F(16777217.0f, "16.78M"),  // 2^24 + 1 is 2^24 as a float
        F(16777216.0f, "16.78M"),
        F(FLT_MAX, "340282300af"),  // the top row has no upper limit
        F(0.5f, "0.5"),
        F(1e-5f, "1E-05"),

        // Halves go away from zero on the decimal digits, never through binary division.
        F(1005.0f, "1.01K"),
        F(12345.0f, "12.35K"),
        F(1995.0f, "2K"),
        L(1005, "1.01K"),
        L(1004, "1K"),
        L(1995, "2K"),
        F(999999.5f, "1M"),         // the whole number 1000000 has seven characters
        F(100.03125f, "100.0313"),  // exactly halfway at the eighth digit: up, not to even
        F(999.49994f, "999.4999"),  // the float below 999.5 stays in the plain row

        // Negative floats.
        F(-0.0f, "0"),
        F(-12.5f, "-12.5"),
        F(-99.4f, "-99.4"),
        F(-99.5f, "-0.1K"),  // rounds to -100: four characters
        F(-1500.0f, "-1.5K"),
        F(-FLT_MAX, "-340282300af"),
        F(-1e-5f, "-1E-05"),

        // Small values keep the general form; exponent form starts below 10^-4.
        F(0.0001f, "0.0001"),
        F(1.234e-5f, "1.234E-05"),
        F(FLT_TRUE_MIN, "1.401298E-45"),

        // Row boundaries.
        I(0, "0"),
        I(999, "999"),
        I(1000, "1K"),
        I(999999, "1000K"),
        I(1000000, "1M"),
        L(999999999999, "1000B"),
        L(1000000000000, "1T"),
        L(1000000000000000, "1aa"),
        L(1000000000000000000, "1ab"),
        F(1e15f, "1aa"),
        F(1e18f, "1ab"),
        F(1e21f, "1ac"),
        F(1e24f, "1ad"),
        F(1e27f, "1ae"),  // the suffix "ae" is text, not an exponent
        F(1e30f, "1af"),
        F(1e33f, "1000af"),
        F(3.4e38f, "340000000af"),

        // Extremes of the integer kinds.
        I(std::numeric_limits<std::int32_t>::min(), "-2.15B"),
        L(std::numeric_limits<std::int64_t>::min(), "-9.22ab"),
        L(-100, "-0.1K"),

        // Not-a-number and infinities, whatever their length would be.
        F(std::numeric_limits<float>::quiet_NaN(), "NaN"),
        F(kInf, "Infinity"),
        F(-kInf, "-Infinity"),
    };
    const std::size_t inlineCapacity = std::string().capacity();
    for (const Case& c : cases) {
        const std::string result = Format(c);
        EXPECT_EQ(result, c.expected) << Describe(c);
        // Every result is short enough to live in the string's own buffer: no allocation.
        EXPECT_EQ(result.capacity(), inlineCapacity) << Describe(c);
    }
}
