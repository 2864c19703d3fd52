// The program's command line: options, their defaults, and one clear message for anything malformed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/Engine.h"
#include "platform/HeadlessAdService.h"
#include "platform/Vec.h"

class CommandLine {
public:
    // A frame this wide is a gigabyte of pixels (a screenshot of 100000x100000 ran out of memory).
    static constexpr uint64_t kMaxScreenSide = 16384;
    // The longest script line: a script of one endless line (/dev/zero) ends with an error
    // rather than in all the memory there is.
    static constexpr size_t kMaxScriptLine = 1 << 20;
    // One line of a script into `line`, without its end: false at the end of the input, or
    // with `tooLong` set for a line beyond kMaxScriptLine bytes (what was read of it is dropped).
    static bool ReadScriptLine(std::istream& in, std::string& line, bool& tooLong);

    struct Options {
        bool help = false;
        bool headless = false;
        std::string dataDir;                     // empty: the player's data directory
        std::optional<uint64_t> seed;            // empty: from the clock
        double frameSeconds = 1.0 / 60.0;        // unscaled length of one frame
        std::optional<int64_t> clockUtcSeconds;  // --clock, already through the time zone
        bool devKeys = false;
        pt::AdFill ads = pt::AdFill::Fill;
        pt::Vec2 screen{1080, 1920};
        std::optional<pt::SafeArea> safeArea;  // empty: the whole screen
        std::string script;                    // empty: standard input
        bool transcript = false;               // each command echoed before its output
    };

    // `args` excludes the program name. Each option may be given again; the last one counts.
    // On false `error` is one line naming the option and what was wrong.
    static bool Parse(std::span<const std::string_view> args, Options& out, std::string& error);
    static std::string Usage();
    // An argument or path as an error message shows it: control bytes written as \xNN, so a
    // stray newline in it cannot split the one error line in two.
    static std::string Shown(std::string_view text);
};
