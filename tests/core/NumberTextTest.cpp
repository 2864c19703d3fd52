#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

#include "core/NumberText.h"

namespace {

// The slow, obviously right way: print every digit of the float's exact binary value (a
// float never needs more than 112 significant digits), then round half away from zero,
// which only looks at the first dropped digit.
NumberText::Rounded ExactRounding(float value) {
    NumberText::Rounded r;
    r.negative = std::signbit(value);
    char text[160];
    const auto end = std::to_chars(text, text + sizeof text - 1, std::fabs(value), std::chars_format::scientific, 120);
    *end.ptr = '\0';
    r.digits = static_cast<std::uint32_t>(text[0] - '0');
    for (int i = 2; i < 8; ++i) {
        r.digits = r.digits * 10u + static_cast<std::uint32_t>(text[i] - '0');
    }
    r.exponent = std::atoi(std::strchr(text, 'e') + 1);
    if (text[8] >= '5' && ++r.digits == 10'000'000u) {
        r.digits = 1'000'000u;
        ++r.exponent;
    }
    return r;
}

void ExpectSameRounding(float value) {
    const NumberText::Rounded expected = ExactRounding(value);
    const NumberText::Rounded actual = NumberText::RoundTo7(value);
    EXPECT_EQ(actual.digits, expected.digits) << std::hexfloat << value;
    EXPECT_EQ(actual.exponent, expected.exponent) << std::hexfloat << value;
    EXPECT_EQ(actual.negative, expected.negative) << std::hexfloat << value;
}

}  // namespace

TEST(NumberText, RoundTo7MatchesTheExactDecimalExpansion) {
    // An even spread over every finite bit pattern, both signs.
    for (std::uint32_t bits = 1; bits < 0x7f800000u; bits += 4099u) {
        ExpectSameRounding(std::bit_cast<float>(bits));
        ExpectSameRounding(-std::bit_cast<float>(bits));
    }
}

TEST(NumberText, RoundTo7TakesExactHalvesAwayFromZero) {
    // A float exactly halfway between two 7-digit values is D x 10^-t with D an 8-digit
    // number ending in 5, which means j / 2^t for an odd j = D / 5^t. Walk through such
    // floats for every t where they exist, with their neighbours on both sides.
    int ties = 0;
    for (int t = 0; t <= 11; ++t) {
        std::uint64_t fivePower = 1;
        for (int k = 0; k < t; ++k) {
            fivePower *= 5u;
        }
        int tiesForT = 0;
        for (std::uint64_t j = (10'000'000u / fivePower) | 1u; j < (1u << 24); j += 2) {
            const std::uint64_t d = j * fivePower;
            if (d >= 100'000'000u) {
                break;
            }
            if (d < 10'000'000u || d % 10u != 5u) {
                continue;
            }
            if (tiesForT >= 50 && j % 997u != 1u) {
                continue;  // the first few and then a thinned spread keep the test quick
            }
            ++tiesForT;
            const float tie = std::ldexp(static_cast<float>(j), -t);
            const NumberText::Rounded r = NumberText::RoundTo7(tie);
            EXPECT_EQ(r.digits, (d + 5u) / 10u) << std::hexfloat << tie;
            EXPECT_EQ(r.exponent, 7 - t) << std::hexfloat << tie;
            EXPECT_EQ(NumberText::RoundTo7(-tie).digits, (d + 5u) / 10u) << std::hexfloat << -tie;
            ExpectSameRounding(std::nextafter(tie, 0.0f));
            ExpectSameRounding(std::nextafter(tie, 1e30f));
            ++ties;
        }
    }
    EXPECT_GT(ties, 1000);
}

TEST(NumberText, FormatFloatWritesTheGeneralForm) {
    const struct {
        float value;
        const char* text;
    } cases[] = {
        {12.0f, "12"},
        {0.5f, "0.5"},
        {1.25e7f, "1.25E+07"},
        {1e-5f, "1E-05"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {-2.5f, "-2.5"},
        {0.0001f, "0.0001"},  // exponent -4: still fixed
        {0.00012345678f, "0.0001234568"},
        {9.999e-5f, "9.999E-05"},
        {9999999.0f, "9999999"},  // exponent 6: still fixed
        {1e7f, "1E+07"},
        {16777217.0f, "1.677722E+07"},
        {12345665.0f, "1.234567E+07"},  // an exact half at the eighth digit goes up
        {304.0f, "304"},
        {0.1f, "0.1"},
        {1.0f / 3.0f, "0.3333333"},
        {123456.7f, "123456.7"},
        {FLT_MAX, "3.402823E+38"},
        {-FLT_MAX, "-3.402823E+38"},
        {FLT_TRUE_MIN, "1.401298E-45"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NumberText::FormatFloat(c.value), c.text) << c.text;
    }
    EXPECT_EQ(NumberText::FormatInt(-42), "-42");
    EXPECT_EQ(NumberText::FormatInt(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

TEST(NumberText, ParsersTakeWholeNumbersOfTheirKind) {
    EXPECT_EQ(NumberText::ParseFloat("12"), 12.0f);
    EXPECT_EQ(NumberText::ParseFloat("-0.5"), -0.5f);
    EXPECT_EQ(NumberText::ParseFloat("1.25E+07"), 1.25e7f);
    EXPECT_EQ(NumberText::ParseFloat("1E-05"), 1e-5f);
    EXPECT_EQ(NumberText::ParseFloat("1.401298E-45"), FLT_TRUE_MIN);  // subnormal, not out of range
    EXPECT_EQ(NumberText::ParseFloat("Infinity"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(NumberText::ParseFloat("-Infinity"), -std::numeric_limits<float>::infinity());
    const auto nan = NumberText::ParseFloat("NaN");
    ASSERT_TRUE(nan.has_value());
    EXPECT_TRUE(std::isnan(*nan));

    EXPECT_EQ(NumberText::ParseInt32("-2147483648"), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(NumberText::ParseInt32("2147483647"), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(NumberText::ParseInt64("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(NumberText::ParseInt64("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
}

TEST(NumberText, ParsersRejectDamagedText) {
    const char* notFloats[] = {"",    " ",   " 1",   "1 ",    "1.5x",   "+1",  "1e",  "--1", ".",
                               "inf", "nan", "0x10", "1E+39", "-1E+39", "1,5", "1_5", "NAN", "infinity"};
    for (const char* text : notFloats) {
        EXPECT_FALSE(NumberText::ParseFloat(text).has_value()) << '"' << text << '"';
    }
    const char* notInts[] = {"", " 1", "1 ", "+1", "1.5", "1e3", "-", "0x1", "12a", "2147483648", "-2147483649"};
    for (const char* text : notInts) {
        EXPECT_FALSE(NumberText::ParseInt32(text).has_value()) << '"' << text << '"';
    }
    EXPECT_FALSE(NumberText::ParseInt64("9223372036854775808").has_value());
    EXPECT_FALSE(NumberText::ParseInt64("-9223372036854775809").has_value());
    EXPECT_FALSE(NumberText::ParseInt64("99999999999999999999").has_value());
    // A long text is copied off the stack but judged the same way.
    EXPECT_EQ(NumberText::ParseFloat("0." + std::string(80, '0') + "1E+81"), 1.0f);
    EXPECT_FALSE(NumberText::ParseFloat(std::string(80, '1') + "x").has_value());
}
