// Reads a save file from a descriptor a line at a time, so the memory it takes is one line's.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "platform/StoredValue.h"

// The checks of SaveFile::Parse, line by line: the header, every entry (handed over in file
// order, with its line number), nothing after the end line, and the end line's count. Which
// keys came before is the caller's to keep (a million keys need not be in memory to be told
// apart). A line longer than kLongestLine is refused: the game never writes one.
class SaveFileReader {
public:
    static constexpr size_t kLongestLine = 1 << 20;

    // False stops the reading with `error` (without the line number, which the reader adds).
    using Entry = std::function<bool(std::string& key, pt::StoredValue& value, size_t line, std::string& error)>;

    // On false `error` is one line, "line N: what is wrong" or about the file as a whole.
    // `endLine` is the end line's number on success.
    static bool Read(int fd, const Entry& entry, std::string& error, size_t& endLine);
};
