// How a line for the player shows a word that came from outside (an argument, a path, a token).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class ShownText {
public:
    // Echoed words are cut to this many bytes: a script line of 200 MB is not shown whole.
    static constexpr size_t kLimit = 200;

    // Control bytes (NUL among them) become "\xHH", so an echoed argument can never break,
    // cut short or hide a line; past `limit` bytes the rest is left out and its size said.
    static std::string Of(std::string_view text, size_t limit = kLimit);
};
