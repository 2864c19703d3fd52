// Tests of how the driver prints values: shortest round-trip floats, vectors, colours and lists.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "common/ProbeWorld.h"
#include "driver/InstanceIndex.h"
#include "driver/ValueText.h"

namespace {

// Pins down the text form of values. Floats come first, with exact spellings for chosen cases, and
// then with a walk over bit patterns that checks the text reads back unchanged. The last test
// prints one value of each other kind, where vectors and colours show their parts in the same
// float form. It needs a world just for the index that Print takes.
TEST(ValueText, FloatsAreTheShortestTextThatReadsBack) {
    struct Case {
        float value;
        const char* text;
    };
    // The change to exponents falls where printf's %g has it: 999999 and 0.0001 are plain, 1234567
    // and 1e-05 are not. The smallest denormal is about 1.4e-45, yet one digit is enough, as its
    // neighbours are 0 and about 2.8e-45.
    const Case cases[] = {
        {12.0f, "12"},
        {0.5f, "0.5"},
        {0.1f, "0.1"},
        {1.0f / 3.0f, "0.33333334"},
        {12500000.0f, "1.25e+07"},
        {10000000.0f, "1e+07"},
        {999999.0f, "999999"},
        {1234567.0f, "1.234567e+06"},
        {123456789.0f, "1.2345679e+08"},
        {1e-5f, "1e-05"},
        {0.0001f, "0.0001"},
        {-2.75f, "-2.75"},
        {0.0f, "0"},
        {-0.0f, "-0"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {std::numeric_limits<float>::infinity(), "inf"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
        {std::nanf(""), "nan"},
    };
    for (const Case& c : cases) EXPECT_EQ(ValueText::Float(c.value), c.text) << c.text;
}

TEST(ValueText, EveryFloatTextReadsBackToTheSameFloat) {
    // Walks bit patterns across the whole finite range, both signs.
    for (uint32_t bits = 0; bits < 0x7f800000u; bits += 0x00012345u) {
        for (uint32_t sign : {0u, 0x80000000u}) {
            const float value = std::bit_cast<float>(bits | sign);
            const std::string text = ValueText::Float(value);
            float back = 0;
            // The parse must also reach the end of the text; otherwise "1.5x" would pass as 1.5.
            const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), back);
            ASSERT_TRUE(ec == std::errc() && end == text.data() + text.size()) << text;
            // Compared as bits because 0 and -0 are equal as floats, and a lost sign would go
            // unnoticed.
            ASSERT_EQ(std::bit_cast<uint32_t>(back), bits | sign) << text;
        }
    }
}

TEST(ValueText, PrintsEachKindOfValue) {
    ProbeWorld world;
    InstanceIndex index(world.engine);
    // Both callbacks hold a share of the items, so the list stays readable however often the link
    // is copied.
    auto items = std::make_shared<std::vector<pt::FieldValue>>(
        std::vector<pt::FieldValue>{pt::FieldValue(int32_t{1}), pt::FieldValue(std::string("two words"))});
    pt::ListLink list;
    list.count = [items] { return items->size(); };
    list.at = [items](size_t i) { return (*items)[i]; };
    // Has no element callback, so printing it must rely on the count of zero and not ask for an
    // item.
    pt::ListLink empty;
    empty.count = [] { return size_t{0}; };

    struct Case {
        pt::FieldValue value;
        const char* text;
    };
    // Text is printed without quotes, even inside a list. An empty value and an empty reference
    // both print as null. The lowest 32-bit integer is written as a subtraction because 2147483648
    // alone does not fit an int.
    const Case cases[] = {
        {pt::FieldValue(true), "true"},
        {pt::FieldValue(false), "false"},
        {pt::FieldValue(int32_t{-2147483647 - 1}), "-2147483648"},
        {pt::FieldValue(int64_t{9223372036854775807}), "9223372036854775807"},
        {pt::FieldValue(std::string("as it is")), "as it is"},
        {pt::FieldValue(std::string()), ""},
        {pt::FieldValue(pt::Vec2{0.5f, -1}), "(0.5, -1)"},
        {pt::FieldValue(pt::Vec3{1, 2.5f, 1e7f}), "(1, 2.5, 1e+07)"},
        {pt::FieldValue(pt::Color{1, 0.5f, 0, 1}), "(1, 0.5, 0, 1)"},
        {pt::FieldValue(pt::ObjectLink{}), "null"},
        {pt::FieldValue(list), "[1, two words]"},
        {pt::FieldValue(empty), "[]"},
        {pt::FieldValue(), "null"},
    };
    for (const Case& c : cases) EXPECT_EQ(ValueText::Print(c.value, index), c.text) << c.text;
}

}  // namespace
