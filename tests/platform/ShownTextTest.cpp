// Tests of how a line shows an outside word: printable UTF-8 as it is, every other byte escaped.
#include <gtest/gtest.h>

#include <string>

#include "platform/ShownText.h"

namespace {

TEST(ShownText, EscapesEveryByteThatIsNotPrintableUtf8) {
    struct Case {
        const char* name;
        std::string in;
        std::string shown;
    };
    const Case cases[] = {
        {"plain", "abc /x", "abc /x"},
        {"UTF-8 kept", "\xc3\xbc \xe2\x9a\x99 \xf0\x9f\x8d\x95", "\xc3\xbc \xe2\x9a\x99 \xf0\x9f\x8d\x95"},
        {"C0 and DEL", std::string("a\0b\n\x7f", 5), "a\\x00b\\x0a\\x7f"},
        {"not UTF-8", "\xff\xfe", "\\xff\\xfe"},
        {"lone C1 byte", "x\x9bq", "x\\x9bq"},
        {"C1 control as UTF-8", "\xc2\x9b[2J", "\\xc2\\x9b[2J"},
        {"overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
        {"surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"cut sequence", "a\xe2\x9a", "a\\xe2\\x9a"},
    };
    for (const Case& c : cases) EXPECT_EQ(ShownText::Of(c.in), c.shown) << c.name;
}

}  // namespace
