/*
 * Copies text byte by byte and spells out control bytes, so a newline becomes \x0a.
 */
#include "session/ShownText.h"

std::string ShownText::Of(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string shown;
    for (const char c : text) {
        // Where char is signed, UTF-8 bytes would be negative and pass for control bytes without
        // this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0xf];
        } else {
            shown += c;
        }
    }
    return shown;
}
