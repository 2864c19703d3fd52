// Splits one driver script line into words: blanks separate, double quotes keep blanks inside one word.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class Tokenizer {
public:
    struct Word {
        std::string text;
        // Written in quotes: always a text, even when it reads like a number.
        bool quoted = false;
    };

    // Blank lines and lines whose first non-blank character is '#' carry no command.
    static bool IsSkipped(std::string_view line);

    // Inside quotes, \" is a quote and \\ a backslash; any other backslash stays as it is,
    // so Windows-style paths need no doubling. A quote may start mid-word ("a"b is ab).
    // False, with a message, for an unterminated quote.
    static bool Split(std::string_view line, std::vector<Word>& out, std::string& error);

    static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }
};
