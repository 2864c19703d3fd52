// Tests of reading a save a line at a time: the same verdicts as reading it whole, in one line's memory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <string>

#include "common/ProcessRunner.h"
#include "saves/SaveFile.h"
#include "saves/SaveFileReader.h"

namespace {

// What one streamed read gave, in the same three parts that SaveFile::Parse reports (verdict,
// message, values), so the two readers can be compared part by part.
struct Outcome {
    bool ok = false;
    std::string error;
    pt::StoredValues values;
};

// The reader takes a file descriptor, so the text first goes through a scratch file, written in
// binary mode to keep its bytes as given. The temporary stream is destroyed at the end of its
// statement, which flushes the text before `open` reads it.
Outcome ReadStreamed(const std::string& text) {
    ScratchDir dir;
    const std::string path = dir.Path() + "/save.txt";
    std::ofstream(path, std::ios::binary) << text;
    const int fd = open(path.c_str(), O_RDONLY);
    Outcome out;
    std::map<std::string, size_t> lines;
    size_t endLine = 0;
    out.ok = SaveFileReader::Read(
        fd,
        [&](std::string& key, pt::StoredValue& value, size_t line, std::string& error) {
            if (const auto [seen, added] = lines.emplace(key, line); !added) {
                error = "the key " + SaveFile::QuotedKey(key) + " again (first on line " +
                        std::to_string(seen->second) + ")";
                return false;
            }
            out.values.emplace(key, value);
            return true;
        },
        out.error, endLine);
    close(fd);
    // The callback has already stored the entries before a bad line. They are dropped here, so
    // that a refused read compares equal to the values left by a refused Parse.
    if (!out.ok) out.values.clear();
    return out;
}

// Every verdict and message of the whole-text reader, line by line.
TEST(SaveFileReader, GivesTheVerdictsOfTheWholeTextReader) {
    const std::string good = "pizza-tower-save 1\nfloat \"Gold\" 1234.5\nint \"SHAFTS_COUNT\" 3\nend 2\n";
    const std::string cases[] = {
        good,
        std::string(SaveFile::kByteOrderMark) + good,
        "",
        "pizza-tower-save 1\n",
        "pizza-tower-save 2\nend 0\n",
        "not a save\n",
        "pizza-tower-save 1\nfloat \"Gold\" 1\nfloat \"Gold\" 2\nend 2\n",
        "pizza-tower-save 1\nfloat \"Gold\" 1\nend 3\n",
        "pizza-tower-save 1\nfloat \"Gold\" 1\nend 1\nint \"x\" 1\n",
        "pizza-tower-save 1\nfloat \"Gold\" 1\nend 1",
        "pizza-tower-save 1\r\nend 0\r\n",
        "pizza-tower-save 1\nstring \"a\" \"\\q\"\nend 1\n",
        "pizza-tower-save 1\nstring \"a\" \"\xff\"\nend 1\n",
        "pizza-tower-save 1\nfloat \"Odd\" nan(0x7fc00001)\nstring \"t\" \"line\\nbreak\"\nend 2\n",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE(text);
        pt::StoredValues whole;
        std::string error;
        const bool ok = SaveFile::Parse(text, whole, error);
        const Outcome streamed = ReadStreamed(text);
        EXPECT_EQ(streamed.ok, ok);
        // On success the message must be empty, whatever Parse left in `error`.
        EXPECT_EQ(streamed.error, ok ? "" : error);
        EXPECT_TRUE(streamed.values == whole);
    }
    // The mark an editor puts first is accepted.
    EXPECT_TRUE(ReadStreamed(std::string(SaveFile::kByteOrderMark) + good).ok);
}

TEST(SaveFileReader, ALineLongerThanTheLimitIsRefusedWithItsNumber) {
    const std::string text =
        "pizza-tower-save 1\nstring \"a\" \"" + std::string(SaveFileReader::kLongestLine, 'v') + "\"\nend 1\n";
    const Outcome streamed = ReadStreamed(text);
    EXPECT_FALSE(streamed.ok);
    EXPECT_EQ(streamed.error, "line 2: longer than " + std::to_string(SaveFileReader::kLongestLine) + " bytes");
}

}  // namespace
