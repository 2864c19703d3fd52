// The exported save: every key of the store as plain, versioned text that reads back to exactly the same values.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/StoredValue.h"

// pizza-tower-save 1
// float "Gold" 1234.5
// int "SHAFTS_COUNT" 3
// string "SHAFT0" "10_5_1_12_0_2_1_12_12"
// end 3
//
// One key a line, in key order: its type, the key and the value, one space apart. Keys and
// texts are quoted; inside the quotes \\ \" \n \t \r and \xHH (one byte) are the only escapes,
// other control bytes are always escaped, and UTF-8 text is written as it is (bytes that are
// not UTF-8 are escaped, so any text comes back byte for byte). Floats are the shortest
// decimal that reads back to the same 32-bit float ("-0", "1e-45", "3.4028235e+38"), "inf" or
// "-inf"; a NaN keeps its exact bits as nan(0x7fc00000). The last line counts the keys, so a
// file cut short anywhere is told from a whole one; every line ends with a newline.
//
// The count is no checksum: the file is meant to be readable and can be edited by hand.
class SaveFile {
public:
    static constexpr std::string_view kMagic = "pizza-tower-save";
    static constexpr int kVersion = 1;

    // A file that begins with a UTF-8 byte-order mark (as some editors save) reads as without it.
    static constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";

    static std::string Write(const pt::StoredValues& values);
    // The pieces of Write, for a file written a line at a time.
    static std::string Header();
    static std::string Line(const std::string& key, const pt::StoredValue& value);
    static std::string End(size_t count);

    // The pieces of Parse, for a file read a line at a time (SaveFileReader); each takes a line
    // without its newline and gives `message` without the line number.
    static bool ParseHeader(std::string_view firstLine, std::string& message);
    enum class LineKind { Entry, End, Bad };
    // An entry line fills `key` and `value`; the end line, `count`.
    static LineKind ParseLine(std::string_view line, std::string& key, pt::StoredValue& value, size_t& count,
                              std::string& message);
    static std::string_view WithoutMark(std::string_view firstLine);
    static std::string QuotedKey(std::string_view key);

    // Where each key and the end line stood in a parsed file, for messages about its values.
    struct Lines {
        std::map<std::string, size_t, std::less<>> keys;
        size_t end = 0;
    };

    // Checks the whole text before it gives anything: on false `out` is empty and `error` is
    // one line, "line N: what is wrong" (or about the file as a whole).
    static bool Parse(std::string_view text, pt::StoredValues& out, std::string& error, Lines* lines = nullptr);

    // Whether parsed values can be a game: at least one key the game reads, and every amount
    // of gold a finite float not below 0 (an int is read as that number). On false `error` is
    // one line, "line N: what is wrong".
    static bool CheckForGame(const pt::StoredValues& values, const Lines& lines, std::string& error);
};
