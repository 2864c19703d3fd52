// The one text form of numbers in stored records, and the 7-digit float rounding the short format shares.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The game fixes the invariant number culture (point, hyphen-minus) for both writing and
// reading, so a record written on one device always parses on another. The program never
// calls setlocale, so the C library's '.' is the culture the parsers see as well.
class NumberText {
public:
    // A float brought to at most 7 significant decimal digits, rounded half away from zero
    // from the float's exact binary value. The value is digits x 10^(exponent - 6).
    struct Rounded {
        enum class Kind : std::uint8_t { Finite, NaN, PlusInfinity, MinusInfinity };
        Kind kind = Kind::Finite;
        bool negative = false;     // never set for zero: zero has no sign in any of our texts
        std::uint32_t digits = 0;  // 0 for zero, otherwise in [1'000'000, 9'999'999]
        int exponent = 0;          // decimal exponent of the first digit
    };

    // Longest text WriteGeneral produces: "-1.234567E-45", "-0.0001234567".
    static constexpr std::size_t kMaxGeneralLength = 13;

    static Rounded RoundTo7(float value);

    // The general form of a rounded float: fixed notation for decimal exponents -4..6,
    // otherwise "d.ddddddE+XX"; trailing zeros dropped; "NaN", "Infinity", "-Infinity".
    // Writes at most kMaxGeneralLength chars at `out` and returns one past the last.
    static char* WriteGeneral(char* out, const Rounded& value);

    static std::string FormatFloat(float value);
    static std::string FormatInt(std::int64_t value);

    // Strict parsers: the whole text must be one number of the kind, with no blanks, no
    // leading '+' and nothing after it; out-of-range values are rejected. Floats also take
    // the three texts FormatFloat writes for NaN and the infinities, spelled exactly so.
    static std::optional<float> ParseFloat(std::string_view text);
    static std::optional<std::int32_t> ParseInt32(std::string_view text);
    static std::optional<std::int64_t> ParseInt64(std::string_view text);

    // Stored records are numbers joined by this; no number text contains it.
    static constexpr char kFieldSeparator = '_';
    // Splits a record at every separator; true only when it holds exactly fields.size()
    // fields. The views point into `text`.
    static bool SplitFields(std::string_view text, std::span<std::string_view> fields);
    static std::string JoinFields(std::span<const std::string> fields);

    static constexpr std::string_view kNaNText = "NaN";
    static constexpr std::string_view kPlusInfinityText = "Infinity";
    static constexpr std::string_view kMinusInfinityText = "-Infinity";
};
