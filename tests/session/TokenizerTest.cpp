// Tests of how a driver line splits into words.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session/Tokenizer.h"

namespace {

// The words, each in [] and marked with a leading " when quoted.
std::string Words(const std::string& line) {
    // A failed split gives only the error text, without the words found before it. The quote mark
    // makes an empty quoted word visible: it prints as ["] where an unquoted one would be [].
    std::vector<Tokenizer::Word> words;
    std::string error;
    if (!Tokenizer::Split(line, words, error)) return "error: " + error;
    std::string out;
    for (const auto& w : words) out += std::string("[") + (w.quoted ? "\"" : "") + w.text + "]";
    return out;
}

TEST(Tokenizer, SplitsAtBlanksAndKeepsQuotedBlanks) {
    struct Case {
        const char* line;
        const char* words;
    };
    // Quotes may open inside a word and join what touches them: a"b c"d is the single quoted word
    // ab cd. Within quotes a backslash escapes only a quote or another backslash, so C:\dir\file
    // keeps its backslashes while a doubled one becomes single.
    const Case cases[] = {
        {"get GoldManager.CurrentGold", "[get][GoldManager.CurrentGold]"},
        {"  frames\t 10  ", "[frames][10]"},
        {"frames 10\r", "[frames][10]"},
        {"set Text.text \"two words\"", "[set][Text.text][\"two words]"},
        {"store set k string \"\"", "[store][set][k][string][\"]"},
        {"a\"b c\"d e", "[\"ab cd][e]"},
        {"\"say \\\"hi\\\"\"", "[\"say \"hi\"]"},
        {"\"C:\\dir\\file\"", "[\"C:\\dir\\file]"},
        {"\"back\\\\slash\"", "[\"back\\slash]"},
        {"x # not a comment here", "[x][#][not][a][comment][here]"},
        {"", ""},
        {"\"open", "error: unterminated quote"},
        {"a \"b\" \"c", "error: unterminated quote"},
    };
    for (const Case& c : cases) EXPECT_EQ(Words(c.line), c.words) << c.line;
}

TEST(Tokenizer, SkipsBlankAndCommentLines) {
    for (const char* line : {"", "   ", "\t\r", "# a comment", "   # indented comment", "#"})
        EXPECT_TRUE(Tokenizer::IsSkipped(line)) << line;
    // A # makes a comment only as the first character that is not blank, so x#y is still a command
    // line.
    for (const char* line : {"get X", "  scene", "x#y"}) EXPECT_FALSE(Tokenizer::IsSkipped(line)) << line;
}

}  // namespace
