#include "core/NumberText.h"

#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <limits>

namespace {

// The slower path, for magnitudes outside the fast one: std::to_chars gives the correctly
// rounded 7 digits ("d.dddddde+XX"). It breaks exact halves to even, but none occur out
// here: a float exactly halfway is D x 10^q with D an 8-digit number ending in 5, so D
// is odd, and for q > 0 the float's odd part D x 5^q would exceed 2^24, while for
// q < -11 its binary fraction would need 5^-q > 10^8 to divide D. Every such float lies
// between 10^-4 and 2^24, inside the fast path.
void RoundThroughToChars(float magnitude, std::uint32_t& digits, int& exponent) {
    char buffer[24];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 6);
    digits = static_cast<std::uint32_t>(buffer[0] - '0');
    for (int i = 2; i < 8; ++i) {
        digits = digits * 10u + static_cast<std::uint32_t>(buffer[i] - '0');
    }
    exponent = 0;
    for (const char* p = buffer + 10; p < written.ptr; ++p) {
        exponent = exponent * 10 + (*p - '0');
    }
    if (buffer[9] == '-') {
        exponent = -exponent;
    }
}

constexpr std::uint64_t kPow10U[] = {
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
    10'000'000'000'000'000'000ull,
};
constexpr std::uint64_t kPow5[] = {
    1ull,
    5ull,
    25ull,
    125ull,
    625ull,
    3'125ull,
    15'625ull,
    78'125ull,
    390'625ull,
    1'953'125ull,
    9'765'625ull,
    48'828'125ull,
    244'140'625ull,
    1'220'703'125ull,
    6'103'515'625ull,
    30'517'578'125ull,
    152'587'890'625ull,
    762'939'453'125ull,
};

// mantissa x 2^power2 / 10^power10, rounded half away from zero, when numerator and
// denominator both fit in 64 bits; false otherwise.
bool DivideExactly(std::uint32_t mantissa, int power2, int power10, std::uint64_t& quotient) {
    std::uint64_t numerator = mantissa;
    std::uint64_t denominator = 1;
    if (power10 >= 0) {
        if (power10 >= static_cast<int>(std::size(kPow10U))) {
            return false;
        }
        denominator = kPow10U[power10];
    } else {
        // 10^t = 5^t x 2^t: the five goes into the numerator, the two into power2.
        const int t = -power10;
        if (t >= static_cast<int>(std::size(kPow5))) {
            return false;
        }
        numerator *= kPow5[t];  // below 2^24 x 5^17 < 2^64
        power2 += t;
    }
    if (power2 >= 0) {
        if (static_cast<int>(std::bit_width(numerator)) + power2 > 64) {
            return false;
        }
        numerator <<= power2;
    } else {
        if (static_cast<int>(std::bit_width(denominator)) - power2 > 64) {
            return false;
        }
        denominator <<= -power2;
    }
    const std::uint64_t whole = numerator / denominator;
    const std::uint64_t remainder = numerator % denominator;
    quotient = remainder >= denominator - remainder ? whole + 1 : whole;
    return true;
}

// The fast path, exact in 64-bit integers for magnitudes from about 10^-11 to 2^64, which
// holds every figure the game shows; false outside, where the slower path takes over.
bool RoundInIntegers(float magnitude, std::uint32_t& digits, int& exponent) {
    const auto bits = std::bit_cast<std::uint32_t>(magnitude);
    const std::uint32_t biased = bits >> 23;
    std::uint32_t mantissa = bits & 0x7fffffu;
    int power2 = -149;  // subnormal
    if (biased != 0) {
        mantissa |= 0x800000u;
        power2 = static_cast<int>(biased) - 150;
    }
    // 2^b <= magnitude < 2^(b+1), so the decimal exponent is floor(b log10 2) or one more;
    // 78913 / 2^18 is log10 2 closely enough for every float's b.
    const int b = power2 + static_cast<int>(std::bit_width(mantissa)) - 1;
    int k = (b * 78913) >> 18;
    std::uint64_t scaled = 0;
    if (!DivideExactly(mantissa, power2, k - 6, scaled)) {
        return false;
    }
    if (scaled > 10'000'000u) {
        ++k;  // the estimate was one short
        if (!DivideExactly(mantissa, power2, k - 6, scaled)) {
            return false;
        }
    }
    if (scaled == 10'000'000u) {
        scaled = 1'000'000u;  // 9999999.5 and the like carry into the next decade
        ++k;
    }
    digits = static_cast<std::uint32_t>(scaled);
    exponent = k;
    return true;
}

char* Copy(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

char Digit(std::uint32_t value) { return static_cast<char>('0' + value); }

template <typename Int>
std::optional<Int> ParseInteger(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    Int value{};
    const char* first = text.data();
    const char* last = first + text.size();
    const auto [ptr, ec] = std::from_chars(first, last, value);
    if (ec != std::errc{} || ptr != last) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

NumberText::Rounded NumberText::RoundTo7(float value) {
    Rounded result;
    if (std::isnan(value)) {
        result.kind = Rounded::Kind::NaN;
        return result;
    }
    if (std::isinf(value)) {
        result.kind = value > 0 ? Rounded::Kind::PlusInfinity : Rounded::Kind::MinusInfinity;
        return result;
    }
    if (value == 0.0f) {
        return result;  // -0 as well: zero is always written "0"
    }
    result.negative = std::signbit(value);
    const float magnitude = std::fabs(value);
    if (!RoundInIntegers(magnitude, result.digits, result.exponent)) {
        RoundThroughToChars(magnitude, result.digits, result.exponent);
    }
    return result;
}

char* NumberText::WriteGeneral(char* out, const Rounded& value) {
    switch (value.kind) {
        case Rounded::Kind::NaN:
            return Copy(out, kNaNText);
        case Rounded::Kind::PlusInfinity:
            return Copy(out, kPlusInfinityText);
        case Rounded::Kind::MinusInfinity:
            return Copy(out, kMinusInfinityText);
        case Rounded::Kind::Finite:
            break;
    }
    if (value.digits == 0) {
        *out++ = '0';
        return out;
    }
    if (value.negative) {
        *out++ = '-';
    }
    char digits[7];
    std::uint32_t rest = value.digits;
    for (int i = 6; i >= 0; --i) {
        digits[i] = Digit(rest % 10u);
        rest /= 10u;
    }
    int count = 7;
    while (count > 1 && digits[count - 1] == '0') {
        --count;
    }

    const int e = value.exponent;
    if (e >= -4 && e <= 6) {
        if (e >= 0) {
            for (int i = 0; i <= e; ++i) {
                *out++ = i < count ? digits[i] : '0';
            }
            if (count > e + 1) {
                *out++ = '.';
                out = Copy(out, std::string_view(digits + e + 1, static_cast<std::size_t>(count - e - 1)));
            }
        } else {
            *out++ = '0';
            *out++ = '.';
            for (int i = 0; i < -e - 1; ++i) {
                *out++ = '0';
            }
            out = Copy(out, std::string_view(digits, static_cast<std::size_t>(count)));
        }
        return out;
    }

    *out++ = digits[0];
    if (count > 1) {
        *out++ = '.';
        out = Copy(out, std::string_view(digits + 1, static_cast<std::size_t>(count - 1)));
    }
    *out++ = 'E';
    *out++ = e < 0 ? '-' : '+';
    // A float's decimal exponent lies in -45..38: always two digits.
    const auto magnitude = static_cast<std::uint32_t>(e < 0 ? -e : e);
    *out++ = Digit(magnitude / 10u);
    *out++ = Digit(magnitude % 10u);
    return out;
}

std::string NumberText::FormatFloat(float value) {
    char buffer[kMaxGeneralLength];
    char* end = WriteGeneral(buffer, RoundTo7(value));
    return std::string(buffer, end);
}

std::string NumberText::FormatInt(std::int64_t value) {
    char buffer[24];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, written.ptr);
}

std::optional<float> NumberText::ParseFloat(std::string_view text) {
    if (text == kNaNText) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    if (text == kPlusInfinityText) {
        return std::numeric_limits<float>::infinity();
    }
    if (text == kMinusInfinityText) {
        return -std::numeric_limits<float>::infinity();
    }
    if (text.empty() || text.front() == '+') {
        return std::nullopt;
    }
    // strtof also reads blanks, hex floats and "inf"/"nan" spellings that no record holds;
    // keeping to plain decimal characters makes a damaged field fail instead.
    for (const char c : text) {
        const bool allowed = (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
        if (!allowed) {
            return std::nullopt;
        }
    }

    // strtof needs a terminated string; fields are short, so the copy stays on the stack.
    char small[64];
    std::string large;
    const char* text0 = small;
    if (text.size() < sizeof small) {
        std::memcpy(small, text.data(), text.size());
        small[text.size()] = '\0';
    } else {
        large.assign(text);
        text0 = large.c_str();
    }

    errno = 0;
    char* end = nullptr;
    const float value = std::strtof(text0, &end);
    if (end != text0 + text.size()) {
        return std::nullopt;
    }
    // ERANGE also flags a tiny value read as a subnormal or zero; those are kept, since
    // FormatFloat writes subnormals too. Only an overflow is out of range.
    if (errno == ERANGE && std::isinf(value)) {
        return std::nullopt;
    }
    return value;
}

std::optional<std::int32_t> NumberText::ParseInt32(std::string_view text) { return ParseInteger<std::int32_t>(text); }

std::optional<std::int64_t> NumberText::ParseInt64(std::string_view text) { return ParseInteger<std::int64_t>(text); }

bool NumberText::SplitFields(std::string_view text, std::span<std::string_view> fields) {
    std::size_t count = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find(kFieldSeparator, start);
        if (count == fields.size()) {
            return false;  // more fields than the record has
        }
        fields[count++] = text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (end == std::string_view::npos) {
            return count == fields.size();
        }
        start = end + 1;
    }
}

std::string NumberText::JoinFields(std::span<const std::string> fields) {
    std::size_t length = fields.empty() ? 0 : fields.size() - 1;
    for (const std::string& field : fields) {
        length += field.size();
    }
    std::string text;
    text.reserve(length);
    for (const std::string& field : fields) {
        if (!text.empty()) {
            text += kFieldSeparator;
        }
        text += field;
    }
    return text;
}
