/*
 * Makes outside text fit for a single line by cutting it first, then escaping control bytes, so
 * the result can exceed the limit.
 */
#include "platform/ShownText.h"

std::string ShownText::Of(std::string_view text, size_t limit) {
    static constexpr char kHex[] = "0123456789abcdef";
    const std::string_view kept = text.substr(0, limit);
    std::string shown;
    for (const char c : kept) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f) {
            shown += "\\x";
            // High half first: a newline, byte 0x0a, ends as "0a".
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0xf];
        } else {
            shown += c;
        }
    }
    if (kept.size() < text.size()) shown += "... (" + std::to_string(text.size()) + " bytes)";
    return shown;
}
