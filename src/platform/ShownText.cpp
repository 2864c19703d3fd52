#include "platform/ShownText.h"

#include <cstdint>

namespace {

// The length of the well-formed UTF-8 sequence at the start of `text` (no overlong forms, no
// surrogates, nothing above U+10FFFF), with its code point; 0 when the first byte starts none.
size_t Utf8Length(std::string_view text, uint32_t& point) {
    const auto at = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = at(0);
    size_t length = 0;
    uint32_t min = 0;
    if (lead < 0x80) {
        point = lead;
        return 1;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, point = lead & 0x1Fu, min = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, point = lead & 0x0Fu, min = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, point = lead & 0x07u, min = 0x10000;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        if ((at(i) & 0xC0) != 0x80) return 0;
        point = (point << 6) | (at(i) & 0x3Fu);
    }
    if (point < min || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) return 0;
    return length;
}

}  // namespace

std::string ShownText::Of(std::string_view text, size_t limit) {
    static constexpr char kHex[] = "0123456789abcdef";
    const std::string_view kept = text.substr(0, limit);
    std::string shown;
    const auto escape = [&](unsigned char byte) {
        shown += "\\x";
        shown += kHex[byte >> 4];
        shown += kHex[byte & 0xf];
    };
    for (size_t i = 0; i < kept.size();) {
        uint32_t point = 0;
        const size_t length = Utf8Length(kept.substr(i), point);
        // A terminal acts on C0 and C1 controls (0x9B alone is an escape sequence's start on
        // some), and bytes that are no UTF-8 show as whatever the terminal makes of them.
        const bool printable = length > 0 && point >= 0x20 && point != 0x7f && (point < 0x80 || point > 0x9f);
        if (printable) {
            shown.append(kept.substr(i, length));
            i += length;
        } else {
            for (size_t j = 0; j < (length ? length : 1); ++j) escape(static_cast<unsigned char>(kept[i + j]));
            i += length ? length : 1;
        }
    }
    if (kept.size() < text.size()) shown += "... (" + std::to_string(text.size()) + " bytes)";
    return shown;
}
