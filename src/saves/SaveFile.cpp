/*
 * Turns stored key/value pairs into a text of one line per key and reads that text back. Writing
 * puts a versioned header first, then a typed line for each pair, then an end line with the number
 * of keys; Parse walks the same order, giving the header to ParseHeader and the later lines to
 * ParseLine. The quoting and float helpers come in writer and reader pairs, so a change to one
 * side needs its match in the other. Parse can also record on which line each key stood, and
 * CheckForGame, run after it, uses that record to point its errors at a line. No state is kept
 * between calls.
 */
#include "saves/SaveFile.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <system_error>
#include <utility>

#include "core/GameKeys.h"
#include "session/RoundTripFloat.h"
#include "session/WordParser.h"

namespace {

constexpr char kHex[] = "0123456789abcdef";

bool Between(int c, int low, int high) { return c >= low && c <= high; }

// Length of the well-formed UTF-8 sequence of two to four bytes at `i`, or 0: no overlong
// forms, no surrogates, nothing above U+10FFFF.
size_t Utf8Length(std::string_view t, size_t i) {
    // Past the end this yields 0, which lies in none of the ranges tested below, so a sequence cut
    // off by the end of the text fails without a separate bounds check.
    const auto at = [&](size_t k) -> int { return i + k < t.size() ? static_cast<unsigned char>(t[i + k]) : 0; };
    const int b0 = at(0);
    const auto tail = [&](size_t k) { return Between(at(k), 0x80, 0xbf); };
    // Starts at 0xc2 because 0xc0 and 0xc1 could only begin overlong forms of ASCII.
    if (Between(b0, 0xc2, 0xdf)) return tail(1) ? 2 : 0;
    // After 0xe0 a second byte below 0xa0 would encode a value under U+0800, which fits in two
    // bytes.
    if (b0 == 0xe0) return Between(at(1), 0xa0, 0xbf) && tail(2) ? 3 : 0;
    // After 0xed a second byte from 0xa0 up would be a surrogate: ed a0 80 is U+D800. This test
    // must stay ahead of the next one, whose range includes 0xed.
    if (b0 == 0xed) return Between(at(1), 0x80, 0x9f) && tail(2) ? 3 : 0;
    if (Between(b0, 0xe1, 0xef)) return tail(1) && tail(2) ? 3 : 0;
    if (b0 == 0xf0) return Between(at(1), 0x90, 0xbf) && tail(2) && tail(3) ? 4 : 0;
    // The highest code point, U+10FFFF, is f4 8f bf bf, hence the limit of 0x8f on the second
    // byte.
    if (b0 == 0xf4) return Between(at(1), 0x80, 0x8f) && tail(2) && tail(3) ? 4 : 0;
    if (Between(b0, 0xf1, 0xf3)) return tail(1) && tail(2) && tail(3) ? 4 : 0;
    return 0;
}

// Writes exactly two digits, so byte 7 becomes \x07. ReadQuoted counts on that fixed width to know
// where the escape stops.
void AppendByteEscape(std::string& out, unsigned char byte) {
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xf];
}

// The result never holds a raw newline, which keeps an entry on one line; Parse splits the text at
// newlines before it looks at quotes. Well-formed UTF-8 stays readable, and other bytes survive as
// escapes, so ReadQuoted gets back the same bytes.
std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\' || c == '"') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (byte < 0x20 || byte == 0x7f) {
            AppendByteEscape(out, byte);
        } else if (byte >= 0x80) {
            if (const size_t n = Utf8Length(text, i)) {
                out.append(text.substr(i, n));
                i += n;
                continue;
            }
            // Only this one byte is escaped and the scan resumes at the next. For c3 41 the output
            // is \xc3 followed by a plain A.
            AppendByteEscape(out, byte);
        } else {
            out += c;
        }
        ++i;
    }
    out += '"';
    return out;
}

std::string FloatText(float value) {
    const auto bits = std::bit_cast<uint32_t>(value);
    if (value != value) {
        std::string out = "nan(0x";
        // Eight digits with leading zeros kept, from the top four bits down: 0x7fc00000 gives
        // nan(0x7fc00000). ReadFloat accepts no other length.
        for (int shift = 28; shift >= 0; shift -= 4) out += kHex[(bits >> shift) & 0xf];
        return out + ")";
    }
    // "inf" and "-inf" come out of to_chars as they are; a NaN's sign and payload would not.
    return RoundTripFloat::Text(value);
}

// Takes both cases although the writer uses lower case; -1 marks a character that is no hex digit.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A word of the file as an error shows it: short, and no byte that could break the line.
std::string Shown(std::string_view word) {
    // Counts bytes of the word, not characters shown: an escaped byte takes four, so the result
    // can reach 24 * 4 + 3 = 99 characters.
    constexpr size_t kLongest = 24;
    std::string shown;
    for (size_t i = 0; i < word.size() && i < kLongest; ++i) {
        const auto byte = static_cast<unsigned char>(word[i]);
        if (byte < 0x20 || byte >= 0x7f)
            AppendByteEscape(shown, byte);
        else
            shown += word[i];
    }
    if (word.size() > kLongest) shown += "...";
    return shown;
}

std::string Hex(unsigned char byte) {
    std::string out = "0x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xf];
    return out;
}

// A quoted text at the start of `line`; on success `line` is what follows the closing quote.
bool ReadQuoted(std::string_view& line, std::string& out, std::string& error) {
    out.clear();
    if (line.empty() || line.front() != '"') {
        error = "expected a quoted text";
        return false;
    }
    for (size_t i = 1; i < line.size();) {
        const char c = line[i];
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"') {
            line.remove_prefix(i + 1);
            return true;
        }
        if (c == '\\') {
            // A backslash as the last character gives '\0' here, which matches no known escape and
            // ends in the unknown escape error.
            const char e = i + 1 < line.size() ? line[i + 1] : '\0';
            if (e == '\\' || e == '"')
                out += e;
            else if (e == 'n')
                out += '\n';
            else if (e == 't')
                out += '\t';
            else if (e == 'r')
                out += '\r';
            else if (e == 'x') {
                const int high = i + 2 < line.size() ? HexDigit(line[i + 2]) : -1;
                const int low = i + 3 < line.size() ? HexDigit(line[i + 3]) : -1;
                if (high < 0 || low < 0) {
                    error = "\\x must be followed by two hex digits";
                    return false;
                }
                // For \xc3 this is 12 * 16 + 3 = 195. The decoded byte is not checked as UTF-8,
                // since escapes are how stray bytes are carried.
                out += static_cast<char>(high * 16 + low);
                i += 4;
                continue;
            } else {
                error = "unknown escape \\" + Shown(line.substr(i + 1, 1));
                return false;
            }
            i += 2;
        } else if (byte < 0x20 || byte == 0x7f) {
            error = "control byte " + Hex(byte) + " inside a quoted text (it must be escaped)";
            return false;
        } else if (byte >= 0x80) {
            const size_t n = Utf8Length(line, i);
            // Stricter than it needs to be for decoding: Quoted would have escaped such a byte, so
            // a raw one means the text was altered or stored in another encoding.
            if (n == 0) {
                error = "byte " + Hex(byte) + " is not UTF-8 text (it must be escaped)";
                return false;
            }
            out.append(line.substr(i, n));
            i += n;
        } else {
            out += c;
            ++i;
        }
    }
    error = "a quoted text without its closing quote";
    return false;
}

// `out` is meaningful only when this returns true; the NaN branch can write it and still fail.
bool ReadFloat(std::string_view text, float& out) {
    if (text == "inf" || text == "-inf") {
        // The bit patterns of positive and negative infinity in a 32-bit IEEE float.
        out = std::bit_cast<float>(text == "inf" ? 0x7f800000u : 0xff800000u);
        return true;
    }
    // The 15 characters are the 6 of "nan(0x", 8 digits and the closing bracket, so the digits sit
    // at 6 to 13.
    if (text.starts_with("nan(0x") && text.size() == 15 && text.back() == ')') {
        uint32_t bits = 0;
        for (size_t i = 6; i < 14; ++i) {
            const int digit = HexDigit(text[i]);
            if (digit < 0) return false;
            bits = bits << 4 | static_cast<uint32_t>(digit);
        }
        out = std::bit_cast<float>(bits);
        // Refuses bits that are not a NaN: nan(0x3f800000) would otherwise slip in as 1.0.
        return out != out;
    }
    const auto value = WordParser::Float(text);
    if (!value) return false;
    out = *value;
    return true;
}

bool ReadCount(std::string_view text, size_t& out) {
    // Eighteen digits stay below 10^18, which a 64-bit size_t holds, so the result of from_chars
    // needs no check. Signs and spaces are refused by the loop; leading zeros pass.
    if (text.empty() || text.size() > 18) return false;
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    std::from_chars(text.data(), text.data() + text.size(), out);
    return true;
}

// Returns false so that a caller can set the error and leave in one statement.
bool Fail(std::string& error, size_t line, const std::string& message) {
    error = "line " + std::to_string(line) + ": " + message;
    return false;
}

}  // namespace

std::string SaveFile::Header() { return std::string(kMagic) + " " + std::to_string(kVersion) + "\n"; }

// Produces what ParseLine reads, for example int "Gold" 5. The last branch dereferences FloatIf,
// so it relies on a value that is neither text nor integer being a float.
std::string SaveFile::Line(const std::string& key, const pt::StoredValue& value) {
    std::string out;
    if (const std::string* text = value.TextIf())
        out = "string " + Quoted(key) + " " + Quoted(*text);
    else if (const int32_t* number = value.IntIf())
        out = "int " + Quoted(key) + " " + std::to_string(*number);
    else
        out = "float " + Quoted(key) + " " + FloatText(*value.FloatIf());
    out += '\n';
    return out;
}

// The count lets Parse notice when whole lines have gone missing, which the line ends alone would
// not show.
std::string SaveFile::End(size_t count) { return "end " + std::to_string(count) + "\n"; }

std::string SaveFile::QuotedKey(std::string_view key) { return Quoted(key); }

std::string_view SaveFile::WithoutMark(std::string_view first) {
    if (first.starts_with(kByteOrderMark)) first.remove_prefix(kByteOrderMark.size());
    return first;
}

bool SaveFile::ParseHeader(std::string_view line, std::string& message) {
    line = WithoutMark(line);
    const std::string head = std::string(kMagic) + " ";
    // Set before the checks, so the early returns share it. It is filled on success too; callers
    // should look at it only after false.
    message = "not a Pizza Tower save file";
    if (!line.starts_with(head)) return false;
    size_t version = 0;
    std::string_view rest = line.substr(head.size());
    // Lets a header with a Windows line end pass here, so that Parse can report the carriage
    // return instead of calling the file foreign.
    if (rest.ends_with('\r')) rest.remove_suffix(1);
    if (!ReadCount(rest, version) || version == 0) return false;
    if (version > static_cast<size_t>(kVersion)) {
        message = "save format " + std::to_string(version) + " is newer than this game reads (" +
                  std::to_string(kVersion) + "); import it with a newer game";
        return false;
    }
    return true;
}

// Expects a line without its newline. An Entry fills `key` and `value`, an End fills `count`, and
// Bad fills `message`.
SaveFile::LineKind SaveFile::ParseLine(std::string_view line, std::string& key, pt::StoredValue& value, size_t& count,
                                       std::string& message) {
    const size_t space = line.find(' ');
    // Without a space, npos makes this the whole line, so an empty line is reported as the unknown
    // type ''.
    const std::string_view type = line.substr(0, space);
    if (type == "end") {
        if (space == std::string_view::npos || !ReadCount(line.substr(space + 1), count)) {
            message = "the end line must be 'end' and the number of keys";
            return LineKind::Bad;
        }
        return LineKind::End;
    }
    if (type != "string" && type != "int" && type != "float") {
        message = "unknown type '" + Shown(type) + "' (string, int or float)";
        return LineKind::Bad;
    }
    if (space == std::string_view::npos) {
        message = "a key must follow the type";
        return LineKind::Bad;
    }
    line.remove_prefix(space + 1);
    std::string detail;
    if (!ReadQuoted(line, key, detail)) {
        message = "the key: " + detail;
        return LineKind::Bad;
    }
    // One space separates key and value, and a line that stops right after that space has no value
    // either.
    if (!line.starts_with(' ') || line.size() == 1) {
        message = "a value must follow the key";
        return LineKind::Bad;
    }
    line.remove_prefix(1);
    if (type == "string") {
        std::string textValue;
        if (!ReadQuoted(line, textValue, detail)) {
            message = "the value: " + detail;
            return LineKind::Bad;
        }
        // ReadQuoted stops at the closing quote, so leftovers must be looked for here. The number
        // branches hand over the whole rest of the line instead.
        if (!line.empty()) {
            message = "text after the value";
            return LineKind::Bad;
        }
        value = pt::StoredValue::Text(std::move(textValue));
    } else if (type == "int") {
        const auto parsed = WordParser::Int32(line);
        if (!parsed) {
            message = "'" + Shown(line) + "' is not a 32-bit integer";
            return LineKind::Bad;
        }
        value = pt::StoredValue::Int(*parsed);
    } else {
        float parsed = 0;
        if (!ReadFloat(line, parsed)) {
            message = "'" + Shown(line) + "' is not a 32-bit float";
            return LineKind::Bad;
        }
        value = pt::StoredValue::Float(parsed);
    }
    return LineKind::Entry;
}

std::string SaveFile::Write(const pt::StoredValues& values) {
    std::string out = Header();
    for (const auto& [key, value] : values) out += Line(key, value);
    out += End(values.size());
    return out;
}

// On failure `out` is left empty, never half filled. `lines` may be null; its keys are filled only
// on success.
bool SaveFile::Parse(std::string_view text, pt::StoredValues& out, std::string& error, Lines* lines) {
    out.clear();
    if (lines) *lines = Lines();
    const auto fail = [&](size_t line, const std::string& message) {
        out.clear();
        return Fail(error, line, message);
    };
    if (text.empty()) {
        error = "the file is empty";
        return false;
    }
    std::map<std::string, size_t, std::less<>> firstLine;
    size_t number = 0;
    bool ended = false;
    for (size_t start = 0; start < text.size();) {
        ++number;
        const size_t newline = text.find('\n', start);
        const bool whole = newline != std::string_view::npos;
        std::string_view line = text.substr(start, whole ? newline - start : std::string_view::npos);
        start = whole ? newline + 1 : text.size();

        if (number == 1) {
            // The header is judged before the line-end checks below, so a file of another kind is
            // named as such rather than as one with bad line ends.
            std::string message;
            if (!ParseHeader(line, message)) return fail(1, message);
        }
        if (line.ends_with('\r')) return fail(number, "the line ends in a carriage return (Windows line ends?)");
        // Applies to the end line as well: without its newline the file counts as cut short.
        if (!whole) return fail(number, "the file is cut short in this line");
        if (number == 1) continue;
        if (ended) return fail(number, "text after the end line");

        std::string key, message;
        pt::StoredValue value;
        size_t count = 0;
        switch (ParseLine(line, key, value, count, message)) {
            case LineKind::Bad:
                return fail(number, message);
            case LineKind::End:
                // Duplicates have already been refused, so out.size() equals the number of entry
                // lines read so far.
                if (count != out.size())
                    return fail(number, "the end line says " + std::to_string(count) + " but the file has " +
                                            std::to_string(out.size()) + " keys");
                ended = true;
                if (lines) lines->end = number;
                continue;
            case LineKind::Entry:
                break;
        }
        // Copies the key, because it is still needed for the error text and is moved into `out`
        // afterwards. When the key is already there, `seen` points at the earlier entry with its
        // line number.
        const auto [seen, inserted] = firstLine.emplace(key, number);
        if (!inserted)
            return fail(number,
                        "the key " + Quoted(key) + " again (first on line " + std::to_string(seen->second) + ")");
        out.emplace(std::move(key), std::move(value));
    }
    // Reached when the text stops after a complete line, such as a header with nothing behind it.
    if (!ended) {
        out.clear();
        error = "the file ends without its end line: it was cut short";
        return false;
    }
    if (lines) lines->keys = std::move(firstLine);
    return true;
}

bool SaveFile::CheckForGame(const pt::StoredValues& values, const Lines& lines, std::string& error) {
    const auto lineOf = [&](const std::string& key) {
        const auto it = lines.keys.find(key);
        return it == lines.keys.end() ? size_t{0} : it->second;
    };
    bool any = false;
    for (const auto& [key, value] : values) {
        if (!GameKeys::IsRead(key)) continue;
        any = true;
        if (!GameKeys::IsAmount(key)) continue;
        // A double holds each 32-bit integer and float exactly, so one check serves both types.
        double amount = 0;
        if (const float* real = value.FloatIf())
            amount = *real;
        else if (const int32_t* whole = value.IntIf())
            amount = *whole;
        else
            continue;  // a text where a number belongs reads as the default, which the game says
        // Refuses NaN, the infinities and negative amounts; zero passes.
        if (!std::isfinite(amount) || amount < 0)
            return Fail(error, lineOf(key),
                        "the amount of gold under " + Quoted(key) + " must be finite and not negative");
    }
    // No single entry is at fault here, so the error points at the end line. One key the game
    // reads is enough to get past this, whether or not it is an amount.
    if (!any)
        return Fail(error, lines.end,
                    "the file holds no key the game reads (such as \"Gold\" or \"SHAFTS_COUNT\"): not a saved game");
    return true;
}
