#include "core/Currency.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>

#include "core/NumberText.h"

namespace {

constexpr std::uint64_t kPow10[] = {
    1ull,
    10ull,
    100ull,
    1'000ull,
    10'000ull,
    100'000ull,
    1'000'000ull,
    10'000'000ull,
    100'000'000ull,
    1'000'000'000ull,
    10'000'000'000ull,
    100'000'000'000ull,
    1'000'000'000'000ull,
    10'000'000'000'000ull,
    100'000'000'000'000ull,
    1'000'000'000'000'000ull,
    10'000'000'000'000'000ull,
    100'000'000'000'000'000ull,
    1'000'000'000'000'000'000ull,
    10'000'000'000'000'000'000ull,  // the largest power below 2^64: DecimalLength needs it
};

// Row r divides by 10^(3r); the top row has no upper limit, so 3.4e38 shows "340282300af".
constexpr std::string_view kSuffix[] = {"", "K", "M", "B", "T", "aa", "ab", "ac", "ad", "ae", "af"};
constexpr int kTopRow = 10;

// Longest result: "-340282300af" from the largest negative float.
constexpr std::size_t kBufferSize = 16;

int RowForLength(int length) {
    if (length < 4) {
        return 0;
    }
    const int row = (length - 1) / 3;
    return row < kTopRow ? row : kTopRow;
}

int DecimalLength(std::uint64_t value) {
    int length = 1;
    while (length < 20 && value >= kPow10[length]) {
        ++length;
    }
    return length;
}

// Half away from zero on a magnitude: the remainder decides, exactly.
std::uint64_t DivideRounded(std::uint64_t value, std::uint64_t divisor) {
    const std::uint64_t quotient = value / divisor;
    const std::uint64_t remainder = value % divisor;
    return remainder >= divisor - remainder ? quotient + 1 : quotient;
}

// Writes hundredths as "12.34", "12.3" or "12", then the row's suffix.
char* WriteScaled(char* out, bool negative, std::uint64_t hundredths, int row) {
    if (negative) {
        *out++ = '-';
    }
    out = std::to_chars(out, out + 20, hundredths / 100u).ptr;
    const auto decimals = static_cast<unsigned>(hundredths % 100u);
    if (decimals != 0) {
        *out++ = '.';
        *out++ = static_cast<char>('0' + decimals / 10u);
        if (decimals % 10u != 0) {
            *out++ = static_cast<char>('0' + decimals % 10u);
        }
    }
    const std::string_view suffix = kSuffix[row];
    std::memcpy(out, suffix.data(), suffix.size());
    return out + suffix.size();
}

// Characters of the whole-number text of the 7-digit value, rounded half away from zero.
int WholeLength(const NumberText::Rounded& value) {
    const int sign = value.negative ? 1 : 0;
    const int e = value.exponent;
    if (e >= 6) {
        return e + 1 + sign;  // digits beyond the seventh are written as zeros
    }
    if (e < 0) {
        return 1 + sign;  // "0" or "1"
    }
    const std::uint64_t whole = DivideRounded(value.digits, kPow10[6 - e]);
    return DecimalLength(whole) + sign;
}

std::string IntegerCurrency(std::int64_t amount) {
    char buffer[kBufferSize];
    char* end = nullptr;
    const bool negative = amount < 0;
    // Unsigned negation keeps the most negative value exact.
    const std::uint64_t magnitude =
        negative ? 0ull - static_cast<std::uint64_t>(amount) : static_cast<std::uint64_t>(amount);
    const int row = RowForLength(DecimalLength(magnitude) + (negative ? 1 : 0));
    if (row == 0) {
        end = std::to_chars(buffer, buffer + sizeof buffer, amount).ptr;
    } else {
        // A 64-bit value reaches row 6 at most, so the divisor is at most 10^16.
        const std::uint64_t hundredths = DivideRounded(magnitude, kPow10[3 * row - 2]);
        end = WriteScaled(buffer, negative, hundredths, row);
    }
    return std::string(buffer, end);
}

// The top row's hundredths fit in 64 bits up to this decimal exponent (digits x 10^12).
constexpr int kLargestScaledExponent = 3 * kTopRow + 4 + 12;

// A double's 7 significant digits, rounded to nearest by the C library from its exact value.
NumberText::Rounded RoundDouble(double value) {
    NumberText::Rounded result;
    if (std::isnan(value)) {
        result.kind = NumberText::Rounded::Kind::NaN;
        return result;
    }
    if (std::isinf(value)) {
        result.kind = value > 0 ? NumberText::Rounded::Kind::PlusInfinity : NumberText::Rounded::Kind::MinusInfinity;
        return result;
    }
    if (value == 0) return result;
    result.negative = std::signbit(value);
    char text[32];
    std::snprintf(text, sizeof text, "%.6e", std::fabs(value));  // "d.dddddde+XX"
    std::uint32_t digits = static_cast<std::uint32_t>(text[0] - '0');
    for (int i = 2; i < 8; ++i) digits = digits * 10u + static_cast<std::uint32_t>(text[i] - '0');
    result.digits = digits;
    result.exponent = static_cast<int>(std::strtol(text + 9, nullptr, 10));
    return result;
}

std::string FromRounded(const NumberText::Rounded& value) {
    static_assert(kBufferSize >= NumberText::kMaxGeneralLength);
    char buffer[kBufferSize];
    char* end = nullptr;
    const bool plain = value.kind != NumberText::Rounded::Kind::Finite || value.digits == 0;
    const int row = plain ? 0 : RowForLength(WholeLength(value));
    if (row == 0) {
        end = NumberText::WriteGeneral(buffer, value);
    } else {
        // The value is digits x 10^(exponent - 6); its hundredths after dividing by
        // 10^(3 row) are digits x 10^p. p runs from -6 (a negative amount just reaching
        // the K row) to 4 (3.4e38 in the top row), so everything fits in 64 bits.
        const int p = value.exponent - 4 - 3 * row;
        const std::uint64_t hundredths = p >= 0 ? value.digits * kPow10[p] : DivideRounded(value.digits, kPow10[-p]);
        end = WriteScaled(buffer, value.negative, hundredths, row);
    }
    return std::string(buffer, end);
}

}  // namespace

std::string Currency::ToFCurrency(float amount) { return FromRounded(NumberText::RoundTo7(amount)); }

std::string Currency::ToFCurrency(double amount) {
    // Every float is a double: through the float's own path, so both show the same text.
    constexpr double kFloatMax = std::numeric_limits<float>::max();
    if (!std::isfinite(amount) ||
        (std::fabs(amount) <= kFloatMax && static_cast<double>(static_cast<float>(amount)) == amount))
        return ToFCurrency(static_cast<float>(amount));
    const NumberText::Rounded value = RoundDouble(amount);
    if (value.exponent > kLargestScaledExponent) {
        char buffer[kBufferSize];
        return std::string(buffer, NumberText::WriteGeneral(buffer, value));
    }
    return FromRounded(value);
}

std::string Currency::ToICurrency(std::int32_t amount) { return IntegerCurrency(amount); }

std::string Currency::ToLCurrency(std::int64_t amount) { return IntegerCurrency(amount); }
