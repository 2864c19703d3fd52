/*
 * Turns the words of a script line into typed values in two stages: a grammar check written out
 * here decides whether the text has the shape of a number, and only then does a standard
 * conversion compute it and refuse what does not fit. The typed readers wrap two templates, one
 * for whole numbers and one for reals. Value and Tuple build on those readers, so every number
 * passes the same grammar.
 */
#include "session/WordParser.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Length of a run of digits starting at `i`.
size_t Digits(std::string_view t, size_t i) {
    size_t n = 0;
    while (i + n < t.size() && IsDigit(t[i + n])) ++n;
    return n;
}

template <class T>
std::optional<T> WholeNumber(std::string_view text, bool allowMinus) {
    // IsInteger has already ruled out empty text, which is what makes front() valid here. Without
    // allowMinus even "-0" is refused.
    if (!WordParser::IsInteger(text) || (!allowMinus && text.front() == '-')) return std::nullopt;
    T value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Digits alone do not prove a fit: "2147483648" passes IsInteger but is one too large for an
    // int32.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

template <class T>
std::optional<T> Real(std::string_view text) {
    // The grammar goes first because strtod by itself would also take leading blanks, "+5", "0x10"
    // and "nan".
    if (!WordParser::IsNumber(text)) return std::nullopt;
    // strtod, not from_chars: the browser build's C++ library has no float from_chars. Both
    // round correctly; as with from_chars, a tiny number that rounds to zero is refused and a
    // subnormal one is kept (strtod flags both ERANGE).
    const std::string copy(text);
    char* end = nullptr;
    // strtod sets errno on a range error but never clears it; a leftover ERANGE would make a plain
    // "0" look like an underflow below.
    errno = 0;
    const T value = std::is_same_v<T, float> ? static_cast<T>(std::strtof(copy.c_str(), &end))
                                             : static_cast<T>(std::strtod(copy.c_str(), &end));
    if ((errno == ERANGE && value == 0) || end != copy.c_str() + copy.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string_view Trim(std::string_view t) {
    while (!t.empty() && Tokenizer::IsBlank(t.front())) t.remove_prefix(1);
    while (!t.empty() && Tokenizer::IsBlank(t.back())) t.remove_suffix(1);
    return t;
}

}  // namespace

bool WordParser::IsInteger(std::string_view t) {
    const size_t start = !t.empty() && t[0] == '-' ? 1 : 0;
    const size_t digits = Digits(t, start);
    // A lone "-" has no digits and fails; "12a" fails because the run ends at 2 of 3 characters.
    return digits > 0 && start + digits == t.size();
}

bool WordParser::IsNumber(std::string_view t) {
    size_t i = !t.empty() && t[0] == '-' ? 1 : 0;
    const size_t whole = Digits(t, i);
    i += whole;
    size_t fraction = 0;
    if (i < t.size() && t[i] == '.') {
        fraction = Digits(t, i + 1);
        i += 1 + fraction;
    }
    // Digits on one side of the point are enough: "5." and ".5" pass, "." does not.
    if (whole == 0 && fraction == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        const size_t exponent = Digits(t, i);
        // Once an e is written its digits are required, so "1e" and "1e+" are not numbers.
        if (exponent == 0) return false;
        i += exponent;
    }
    return i == t.size();
}

std::optional<int32_t> WordParser::Int32(std::string_view text) { return WholeNumber<int32_t>(text, true); }
std::optional<int64_t> WordParser::Int64(std::string_view text) { return WholeNumber<int64_t>(text, true); }
std::optional<uint64_t> WordParser::Unsigned(std::string_view text) { return WholeNumber<uint64_t>(text, false); }
std::optional<float> WordParser::Float(std::string_view text) { return Real<float>(text); }
std::optional<double> WordParser::Double(std::string_view text) { return Real<double>(text); }

bool WordParser::Value(const Tokenizer::Word& word, pt::FieldValue& out, std::string& error) {
    const std::string& t = word.text;
    if (word.quoted || !IsNumber(t)) {
        if (!word.quoted && t == "true")
            out = true;
        else if (!word.quoted && t == "false")
            out = false;
        else
            out = t;
        return true;
    }
    if (IsInteger(t)) {
        // The narrowest type wins: "7" becomes an int32, "3000000000" an int64, and an integer too
        // large for both goes on to be read as a double.
        if (auto i = Int32(t)) return out = *i, true;
        if (auto l = Int64(t)) return out = *l, true;
    }
    // Read as a double, so a gold amount is set to the very figure written; the float range
    // still bounds what a word may be, as every float field expects.
    if (Float(t)) {
        if (auto d = Double(t)) return out = *d, true;
    }
    // Reached by "1e39", which a double could hold but a float cannot, and by "1e-50", which a
    // float rounds to zero.
    error = "number out of range: " + t;
    return false;
}

std::optional<pt::FieldValue> WordParser::Tuple(std::string_view text) {
    text = Trim(text);
    // The size test comes first because front() and back() need at least one character.
    if (text.size() < 2 || text.front() != '(' || text.back() != ')') return std::nullopt;
    text = text.substr(1, text.size() - 2);
    std::vector<float> parts;
    while (true) {
        const size_t comma = text.find(',');
        auto part = Float(Trim(text.substr(0, comma)));
        // An empty part, as in "(1,,2)" or "()", fails in Float. The count is tested before the
        // push, so a fifth part ends the parse.
        if (!part || parts.size() == 4) return std::nullopt;
        parts.push_back(*part);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    switch (parts.size()) {
        case 2:
            return pt::FieldValue(pt::Vec2{parts[0], parts[1]});
        case 3:
            return pt::FieldValue(pt::Vec3{parts[0], parts[1], parts[2]});
        case 4:
            return pt::FieldValue(pt::Color{parts[0], parts[1], parts[2], parts[3]});
        // A single part, as in "(5)", is no tuple.
        default:
            return std::nullopt;
    }
}
