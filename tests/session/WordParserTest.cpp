// Tests of how driver words become numbers, booleans, texts and vectors.
#include <gtest/gtest.h>

#include <string>

#include "driver/InstanceIndex.h"
#include "driver/ValueText.h"
#include "session/WordParser.h"

namespace {

// "<kind> <printed>" for a word, or "error: <message>".
std::string Read(const std::string& text, bool quoted = false) {
    pt::FieldValue v;
    std::string error;
    // The error text comes back through the parameter and is printed only on failure; after
    // success v holds one of the kinds tested below.
    if (!WordParser::Value({text, quoted}, v, error)) return "error: " + error;
    std::string printed;
    // As gives null for a kind the value does not hold, so one branch matches. The last branch
    // takes text for granted: a new kind of value needs its own branch above it.
    if (const float* f = v.As<float>())
        printed = ValueText::Float(*f);
    else if (const double* d = v.As<double>())
        printed = ValueText::Double(*d);
    else if (const int32_t* i = v.As<int32_t>())
        printed = std::to_string(*i);
    else if (const int64_t* l = v.As<int64_t>())
        printed = std::to_string(*l);
    else if (const bool* b = v.As<bool>())
        printed = *b ? "true" : "false";
    else
        printed = *v.As<std::string>();
    return std::string(ValueText::KindName(v)) + " " + printed;
}

TEST(WordParser, ReadsArgumentsByHowTheyLook) {
    struct Case {
        const char* word;
        bool quoted;
        const char* read;
    };
    // A bare whole number takes the narrowest kind that holds it: 2147483648 is one past the int
    // limit and becomes long, 9223372036854775808 is one past the long limit and becomes double.
    // Quotes always give text, even for an empty word. A word that is only partly a number, such
    // as 1e or +1, stays text, but a well-formed number out of range is an error: 3.4e38 still
    // fits a float, while 1e39 and 1e-60 do not.
    const Case cases[] = {
        {"12", false, "int 12"},
        {"-2147483648", false, "int -2147483648"},
        {"2147483648", false, "long 2147483648"},
        {"-9223372036854775808", false, "long -9223372036854775808"},
        {"9223372036854775808", false, "double 9.223372036854776e+18"},
        {"1.5", false, "double 1.5"},
        {"-0", false, "int 0"},
        {".5", false, "double 0.5"},
        {"5.", false, "double 5"},
        {"2e3", false, "double 2000"},
        {"1E-2", false, "double 0.01"},
        {"3.4e38", false, "double 3.4e+38"},
        {"true", false, "bool true"},
        {"false", false, "bool false"},
        {"12", true, "text 12"},
        {"true", true, "text true"},
        {"", true, "text "},
        {"True", false, "text True"},
        {"nan", false, "text nan"},
        {"-inf", false, "text -inf"},
        {"+1", false, "text +1"},
        {"1e", false, "text 1e"},
        {"0x10", false, "text 0x10"},
        {"1,5", false, "text 1,5"},
        {"-", false, "text -"},
        {"1e39", false, "error: number out of range: 1e39"},
        {"-1e39", false, "error: number out of range: -1e39"},
        {"1e-60", false, "error: number out of range: 1e-60"},
    };
    for (const Case& c : cases) EXPECT_EQ(Read(c.word, c.quoted), c.read) << c.word;
    // This is 1e400 written out in digits, beyond even a double, and the error must repeat the
    // whole word uncut.
    EXPECT_EQ(Read("1" + std::string(400, '0')), "error: number out of range: 1" + std::string(400, '0'));
}

// Unlike Value, these readers have no text to fall back on: blanks, an empty word or a wrong form
// give an empty result.
TEST(WordParser, StrictNumbersTakeNothingButTheNumber) {
    EXPECT_EQ(WordParser::Int32("2147483647"), 2147483647);
    EXPECT_FALSE(WordParser::Int32("2147483648"));
    EXPECT_FALSE(WordParser::Int32("1.0"));
    EXPECT_FALSE(WordParser::Int32(" 1"));
    EXPECT_FALSE(WordParser::Int32("1 "));
    EXPECT_FALSE(WordParser::Int32(""));
    EXPECT_EQ(WordParser::Int64("-9223372036854775808"), INT64_MIN);
    EXPECT_FALSE(WordParser::Int64("9223372036854775808"));
    EXPECT_EQ(WordParser::Unsigned("18446744073709551615"), UINT64_MAX);
    EXPECT_FALSE(WordParser::Unsigned("-1"));
    // Minus zero would fit, so it is the sign itself that Unsigned refuses.
    EXPECT_FALSE(WordParser::Unsigned("-0"));
    EXPECT_EQ(WordParser::Float("12"), 12.0f);
    EXPECT_FALSE(WordParser::Float("nan"));
    EXPECT_FALSE(WordParser::Float("inf"));
    EXPECT_FALSE(WordParser::Float("1e39"));
    EXPECT_EQ(WordParser::Double("1e39"), 1e39);
    EXPECT_FALSE(WordParser::Double("1e400"));
    EXPECT_FALSE(WordParser::Double("infinity"));
}

// The number of parts picks the type: two give a Vec2, three a Vec3, four a Color.
TEST(WordParser, ReadsVectorsAsTheyPrint) {
    EXPECT_EQ(WordParser::Tuple("(1, 2)")->As<pt::Vec2>()->y, 2.0f);
    EXPECT_EQ(*WordParser::Tuple(" (1,2.5,-3) ")->As<pt::Vec3>(), (pt::Vec3{1, 2.5f, -3}));
    EXPECT_EQ(*WordParser::Tuple("(1, 0.5, 0, 1)")->As<pt::Color>(), (pt::Color{1, 0.5f, 0, 1}));
    for (const char* bad : {"(1)", "()", "(1, 2, 3, 4, 5)", "(a, b)", "1, 2", "(1, 2", "(1,,2)", "(nan, 1)"})
        EXPECT_FALSE(WordParser::Tuple(bad)) << bad;
}

}  // namespace
