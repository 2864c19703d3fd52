// Tests of the exported save's text: what it looks like, that every value comes back exactly, and what it refuses.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>

#include "saves/SaveFile.h"

namespace {

using pt::StoredValue;
using pt::StoredValues;

// Builds a float from its exact bit pattern, because no decimal literal can spell a NaN with a
// chosen sign and payload.
float Bits(uint32_t bits) { return std::bit_cast<float>(bits); }

// Pins the format byte for byte, so any change to spacing, escapes or number spelling in Write
// shows up here.
TEST(SaveFile, WritesOneQuotedKeyALineBetweenHeaderAndCount) {
    // The entries are deliberately not in key order: SHAFTS_COUNT is listed second but must be
    // written last, after Gold, Name and Nan.
    const StoredValues values = {
        {"Gold", StoredValue::Float(1234.5f)},
        {"SHAFTS_COUNT", StoredValue::Int(3)},
        {"Name", StoredValue::Text("Lu \"Pizza\" \\ ü\n\t\x01\xff")},
        {"Nan", StoredValue::Float(Bits(0xffc00001u))},
    };
    // The ü is valid UTF-8 and stays readable, while 0x01 and the lone byte 0xff become hex
    // escapes. The NaN is written with its bits, since a bare nan would lose its sign and payload.
    EXPECT_EQ(SaveFile::Write(values),
              "pizza-tower-save 1\n"
              "float \"Gold\" 1234.5\n"
              "string \"Name\" \"Lu \\\"Pizza\\\" \\\\ ü\\n\\t\\x01\\xff\"\n"
              "float \"Nan\" nan(0xffc00001)\n"
              "int \"SHAFTS_COUNT\" 3\n"
              "end 4\n");
    // A store without keys still gets its header and an end line counting 0, so it can be told
    // from an empty file, which Parse refuses.
    EXPECT_EQ(SaveFile::Write({}), "pizza-tower-save 1\nend 0\n");
}

// Whatever a store can hold comes back bit for bit: keys and texts of any bytes, every int,
// and floats whose shortest decimal is easy to get wrong.
TEST(SaveFile, EveryValueReadsBackExactly) {
    // Texts holding a zero byte need an explicit length, or the string would stop at that byte.
    // The quotes entry ends in a backslash followed by x41, which must come back as those
    // characters and not as the letter A. The entry that is not UTF-8 mixes a broken pair, a
    // surrogate, a code point above U+10FFFF, an overlong form and a stray continuation byte.
    StoredValues values = {
        {"", StoredValue::Text("")},
        {"newline\nkey", StoredValue::Text("line one\nline two\r\n")},
        {"tabs", StoredValue::Text("\ta\tb\t")},
        {"quotes", StoredValue::Text("\"\\\"\\\\x41")},
        {"nonascii", StoredValue::Text("Pizzería ✓ 🍕 日本")},
        {"not utf-8", StoredValue::Text(std::string("\xc3\x28 \xed\xa0\x80 \xf4\x90\x80\x80 \xc0\xaf \x80", 16))},
        {"controls", StoredValue::Text(std::string("\0\x1f\x7f end", 7))},
        {"int min", StoredValue::Int(std::numeric_limits<int32_t>::min())},
        {"int max", StoredValue::Int(std::numeric_limits<int32_t>::max())},
        {"int zero", StoredValue::Int(0)},
    };
    // Covers both zeros, the ends of the normal and denormal ranges, the infinities, and NaNs that
    // differ only in sign, quiet bit or payload.
    const float floats[] = {
        0.0f,
        -0.0f,
        0.1f,
        -1234.5678f,
        std::numeric_limits<float>::max(),
        std::numeric_limits<float>::lowest(),
        std::numeric_limits<float>::min(),
        std::numeric_limits<float>::denorm_min(),
        -std::numeric_limits<float>::denorm_min(),
        Bits(0x007fffffu),  // the largest denormal
        16777217.0f,        // rounds to 2^24 as a float
        std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(),
        Bits(0x7fc00000u),  // the usual quiet NaN
        Bits(0xffc00000u),  // its negative
        Bits(0x7f800001u),  // a signalling NaN
        Bits(0x7fbfffffu),  // payload in every bit
    };
    // Numbering the keys from float 0 to float 16 keeps them distinct, so emplace drops none, and
    // a failing key gives the index into the array.
    for (size_t i = 0; i < std::size(floats); ++i)
        values.emplace("float " + std::to_string(i), StoredValue::Float(floats[i]));

    const std::string text = SaveFile::Write(values);
    StoredValues back;
    std::string error;
    ASSERT_TRUE(SaveFile::Parse(text, back, error)) << error << "\n" << text;
    // Equal sizes rule out extra keys, and the loop below finds missing or altered ones, so
    // together they prove the two stores match.
    ASSERT_EQ(back.size(), values.size());
    for (const auto& [key, value] : values) {
        const auto it = back.find(key);
        ASSERT_NE(it, back.end()) << key;
        // The NaN entries can pass only if this comparison is not plain float equality, under
        // which a NaN differs even from itself.
        EXPECT_TRUE(it->second == value) << "key " << key << " in\n" << text;
    }
    // Plain text: only the newlines between entries, no raw control byte.
    for (const char c : text) EXPECT_FALSE(static_cast<unsigned char>(c) < 0x20 && c != '\n') << int(c);
}

// Parse accepts more than Write produces: here the keys are out of order, the float uses an
// exponent, and plain letters are given as hex escapes.
TEST(SaveFile, ReadsWhatAPersonWouldWriteByHand) {
    StoredValues back;
    std::string error;
    ASSERT_TRUE(
        SaveFile::Parse("pizza-tower-save 1\n"
                        "int \"SHAFTS_COUNT\" 7\n"
                        "float \"Gold\" 1e6\n"
                        "string \"Note\" \"\\x41\\x42\"\n"
                        "end 3\n",
                        back, error))
        << error;
    EXPECT_TRUE(back.at("Gold") == StoredValue::Float(1e6f));
    EXPECT_TRUE(back.at("SHAFTS_COUNT") == StoredValue::Int(7));
    // The doubled backslashes in the C++ literal put the escapes themselves into the file, so it
    // is Parse that turns 41 and 42 hex into A and B.
    EXPECT_TRUE(back.at("Note") == StoredValue::Text("AB"));
}

// Each is refused as a whole, with the line at fault and nothing given back.
TEST(SaveFile, RefusesABadFileNamingTheLine) {
    const std::string ok = "pizza-tower-save 1\nint \"a\" 1\nend 1\n";
    // The input is a std::string because the binary samples contain zero bytes, which a plain C
    // string would end at.
    struct Case {
        const char* what;
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"empty", "", "the file is empty"},
        {"foreign text", "hello world\n", "line 1: not a Pizza Tower save file"},
        {"garbage bytes", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "line 1: not a Pizza Tower save file"},
        {"a SQLite file", std::string("SQLite format 3\0\x10\0\x01\x01", 20), "line 1: not a Pizza Tower save file"},
        {"no version", "pizza-tower-save \nend 0\n", "line 1: not a Pizza Tower save file"},
        {"version zero", "pizza-tower-save 0\nend 0\n", "line 1: not a Pizza Tower save file"},
        {"future version", "pizza-tower-save 2\nbool \"a\" yes\nend 1\n",
         "line 1: save format 2 is newer than this game reads (1); import it with a newer game"},
        {"windows line ends", "pizza-tower-save 1\r\nend 0\r\n",
         "line 1: the line ends in a carriage return (Windows line ends?)"},
        {"cut before the end line", "pizza-tower-save 1\nint \"a\" 1\n",
         "the file ends without its end line: it was cut short"},
        {"cut inside a line", "pizza-tower-save 1\nint \"a\" 1\nen", "line 3: the file is cut short in this line"},
        {"cut after the end line's text", ok.substr(0, ok.size() - 1), "line 3: the file is cut short in this line"},
        {"count too small", "pizza-tower-save 1\nint \"a\" 1\nint \"b\" 2\nend 1\n",
         "line 4: the end line says 1 but the file has 2 keys"},
        {"text after the end", ok + "int \"b\" 2\n", "line 4: text after the end line"},
        {"bad end line", "pizza-tower-save 1\nend x\n", "line 2: the end line must be 'end' and the number of keys"},
        {"unknown type", "pizza-tower-save 1\nbool \"a\" true\nend 1\n",
         "line 2: unknown type 'bool' (string, int or float)"},
        {"unquoted key", "pizza-tower-save 1\nint a 1\nend 1\n", "line 2: the key: expected a quoted text"},
        {"unclosed key", "pizza-tower-save 1\nint \"a 1\nend 1\n",
         "line 2: the key: a quoted text without its closing quote"},
        {"no value", "pizza-tower-save 1\nint \"a\"\nend 1\n", "line 2: a value must follow the key"},
        {"bad escape", "pizza-tower-save 1\nstring \"a\" \"\\q\"\nend 1\n", "line 2: the value: unknown escape \\q"},
        {"short hex escape", "pizza-tower-save 1\nstring \"a\" \"\\x4\"\nend 1\n",
         "line 2: the value: \\x must be followed by two hex digits"},
        {"raw control byte", "pizza-tower-save 1\nstring \"a\" \"\x01\"\nend 1\n",
         "line 2: the value: control byte 0x01 inside a quoted text (it must be escaped)"},
        {"raw byte not UTF-8", "pizza-tower-save 1\nstring \"a\" \"\xff\"\nend 1\n",
         "line 2: the value: byte 0xff is not UTF-8 text (it must be escaped)"},
        {"text after a text", "pizza-tower-save 1\nstring \"a\" \"x\" y\nend 1\n", "line 2: text after the value"},
        {"int too large", "pizza-tower-save 1\nint \"a\" 2147483648\nend 1\n",
         "line 2: '2147483648' is not a 32-bit integer"},
        {"int with a fraction", "pizza-tower-save 1\nint \"a\" 1.5\nend 1\n", "line 2: '1.5' is not a 32-bit integer"},
        {"float too large", "pizza-tower-save 1\nfloat \"a\" 1e39\nend 1\n", "line 2: '1e39' is not a 32-bit float"},
        {"float as text", "pizza-tower-save 1\nfloat \"a\" \"1\"\nend 1\n", "line 2: '\"1\"' is not a 32-bit float"},
        {"nan that is not one", "pizza-tower-save 1\nfloat \"a\" nan(0x7f800000)\nend 1\n",
         "line 2: 'nan(0x7f800000)' is not a 32-bit float"},
        {"duplicate key", "pizza-tower-save 1\nint \"a\" 1\nstring \"b\" \"\"\nfloat \"a\" 2\nend 3\n",
         "line 4: the key \"a\" again (first on line 2)"},
    };
    for (const Case& c : cases) {
        // Starts with an old entry so that the final check proves Parse clears the output on
        // failure instead of merely leaving it untouched.
        StoredValues out = {{"left over", StoredValue::Int(1)}};
        std::string error;
        EXPECT_FALSE(SaveFile::Parse(c.text, out, error)) << c.what;
        // The whole message is compared, so rewording an error in Parse means updating the table
        // too.
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
    }
}

}  // namespace
