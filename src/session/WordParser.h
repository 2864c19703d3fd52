// Reads driver words as numbers, booleans and texts, strictly: a typo is an error, never a silent zero.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/FieldValue.h"
#include "session/Tokenizer.h"

class WordParser {
public:
    // Decimal only: an optional '-', digits, then for floats an optional fraction and
    // exponent. No '+', no blanks, no hex, and "nan"/"inf" are not numbers. Out-of-range
    // values give nothing rather than a saturated or rounded-to-infinity result.
    static bool IsInteger(std::string_view text);
    static bool IsNumber(std::string_view text);
    static std::optional<int32_t> Int32(std::string_view text);
    static std::optional<int64_t> Int64(std::string_view text);
    static std::optional<uint64_t> Unsigned(std::string_view text);
    static std::optional<float> Float(std::string_view text);
    static std::optional<double> Double(std::string_view text);

    // An operation argument or a value to write: integer text is an int32 (int64 when
    // larger), other numbers a float, true/false a bool, anything else or anything quoted
    // a text. False, with a message, for a number no float can hold.
    static bool Value(const Tokenizer::Word& word, pt::FieldValue& out, std::string& error);

    // "(x, y)", "(x, y, z)" or "(r, g, b, a)", as values print: a Vec2, Vec3 or Color.
    static std::optional<pt::FieldValue> Tuple(std::string_view text);
};
