/*
 * Splits a descriptor's bytes into lines and takes them in order: header, entries, end line. Each
 * line goes through SaveFile's per-line parsers, and each good entry goes to the caller's callback
 * at once. Entries are therefore handed over before the end line has confirmed the count, so a
 * caller must hold back their effect until Read returns true, as Import does with its staging
 * table.
 */
#include "saves/SaveFileReader.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

#include "saves/SaveFile.h"

namespace {

bool Fail(std::string& error, size_t line, const std::string& message) {
    error = "line " + std::to_string(line) + ": " + message;
    return false;
}

}  // namespace

bool SaveFileReader::Read(int fd, const Entry& entry, std::string& error, size_t& endLine) {
    constexpr size_t kChunk = size_t{64} << 10;
    std::string pending;  // the line being read, up to its newline
    char buffer[kChunk];
    size_t number = 0, count = 0;
    bool ended = false, eof = false, any = false;
    size_t start = 0;
    for (;;) {
        // Whole lines in `pending` from `start` on; more is read when none is left.
        size_t newline = pending.find('\n', start);
        while (newline == std::string::npos && !eof) {
            // Finished lines are dropped only when no whole line is left, so one block holding
            // many short lines costs a single erase.
            if (start > 0) {
                pending.erase(0, start);
                start = 0;
            }
            // Stops a file without newlines from growing `pending` past the limit plus one chunk.
            // The line is not counted yet, hence `number + 1`.
            if (pending.size() > kLongestLine)
                return Fail(error, number + 1, "longer than " + std::to_string(kLongestLine) + " bytes");
            const ssize_t got = read(fd, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) {
                error = std::string("cannot read the file: ") + std::strerror(errno);
                return false;
            }
            if (got == 0) {
                eof = true;
                break;
            }
            any = true;
            const size_t from = pending.size();
            pending.append(buffer, static_cast<size_t>(got));
            // Only the new bytes are searched, as the older ones are known to hold no newline.
            newline = pending.find('\n', from);
        }
        if (start >= pending.size() && eof) break;
        const bool whole = newline != std::string::npos;
        const std::string_view line =
            std::string_view(pending).substr(start, whole ? newline - start : std::string_view::npos);
        start = whole ? newline + 1 : pending.size();
        ++number;
        // Still needed here: the newline may arrive in the same chunk that takes the line over the
        // limit.
        if (line.size() > kLongestLine)
            return Fail(error, number, "longer than " + std::to_string(kLongestLine) + " bytes");
        std::string message;
        if (number == 1 && !SaveFile::ParseHeader(line, message)) return Fail(error, 1, message);
        if (line.ends_with('\r')) return Fail(error, number, "the line ends in a carriage return (Windows line ends?)");
        // Even a complete-looking "end 3" is refused without its newline.
        if (!whole) return Fail(error, number, "the file is cut short in this line");
        if (number == 1) continue;
        if (ended) return Fail(error, number, "text after the end line");
        std::string key;
        pt::StoredValue value;
        size_t said = 0;
        switch (SaveFile::ParseLine(line, key, value, said, message)) {
            case SaveFile::LineKind::Bad:
                return Fail(error, number, message);
            case SaveFile::LineKind::End:
                // With two entries read, "end 3" fails as 3 against 2.
                if (said != count)
                    return Fail(error, number,
                                "the end line says " + std::to_string(said) + " but the file has " +
                                    std::to_string(count) + " keys");
                ended = true;
                endLine = number;
                // Reads on, so that even an empty line after the end line is found.
                continue;
            case SaveFile::LineKind::Entry:
                break;
        }
        if (!entry(key, value, number, message)) return Fail(error, number, message);
        ++count;
    }
    if (!any) {
        error = "the file is empty";
        return false;
    }
    if (!ended) {
        error = "the file ends without its end line: it was cut short";
        return false;
    }
    return true;
}
