// How a line for the player shows a word that came from outside (an argument, a path, a token).
#pragma once

#include <string>
#include <string_view>

class ShownText {
public:
    // Control bytes become "\xHH", so an echoed argument can never break or hide a line.
    static std::string Of(std::string_view text);
};
