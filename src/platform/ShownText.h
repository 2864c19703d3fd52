// How a line for the player shows a word that came from outside (an argument, a path, a token).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class ShownText {
public:
    // Echoed words are cut to this many bytes: a script line of 200 MB is not shown whole.
    static constexpr size_t kLimit = 200;

    // Every byte that is not printable UTF-8 becomes "\xHH": control bytes (NUL among them), C1
    // controls, and bytes of no well-formed sequence (0xFF, 0xFE, a lone 0x9B), so an echoed
    // argument can never break, cut short or hide a line, nor drive the terminal; past `limit`
    // bytes the rest is left out and its size said.
    static std::string Of(std::string_view text, size_t limit = kLimit);
};
