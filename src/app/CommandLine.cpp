/*
 * Turns the program's arguments into an Options value, reads script lines with a length cap, and
 * holds the help text. Parse walks the arguments once from left to right, handing the screen size
 * and the safe area to two local helpers and numbers to WordParser. The first bad argument ends
 * the walk with a message in `error`. One check waits until after the walk, because it compares
 * two options that may come in either order. Nothing here keeps state between calls.
 */
#include "app/CommandLine.h"

#include <cmath>

#include "platform/Clock.h"
#include "platform/ShownText.h"
#include "session/WordParser.h"

namespace {

// Reads "1080x1920" by splitting at the first 'x': 1080 before it, 1920 after it. A zero side is
// malformed. `tooLarge` is written only once both numbers have parsed, so the caller must set it
// to false first to tell a malformed size from an oversized one.
bool ParseScreen(std::string_view text, pt::Vec2& out, bool& tooLarge) {
    const size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    const auto w = WordParser::Unsigned(text.substr(0, x));
    const auto h = WordParser::Unsigned(text.substr(x + 1));
    if (!w || !h || *w == 0 || *h == 0) return false;
    tooLarge = *w > CommandLine::kMaxScreenSide || *h > CommandLine::kMaxScreenSide;
    out = {static_cast<float>(*w), static_cast<float>(*h)};
    return !tooLarge;
}

// Takes four numbers from "0,60,1080,1800" as x, y, width and height, cutting each from the front
// of the view. `out` is written only when all four parse; whether the rectangle fits is checked by
// Parse.
bool ParseSafeArea(std::string_view text, pt::SafeArea& out) {
    float parts[4];
    for (int i = 0; i < 4; ++i) {
        const size_t comma = text.find(',');
        // The first three numbers must be followed by a comma and the fourth must not, so "1,2,3"
        // fails at the third number and "1,2,3,4,5" at the fourth.
        if ((comma == std::string_view::npos) != (i == 3)) return false;
        const auto v = WordParser::Float(text.substr(0, comma));
        if (!v) return false;
        parts[i] = *v;
        if (comma != std::string_view::npos) text.remove_prefix(comma + 1);
    }
    out = {parts[0], parts[1], parts[2], parts[3]};
    return true;
}

}  // namespace

// Options left from an earlier call are reset first. On false, `out` may hold the arguments read
// before the bad one, so callers must not use it.
bool CommandLine::Parse(std::span<const std::string_view> args, Options& out, std::string& error) {
    out = Options{};
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view option = args[i];
        // Parsing goes on after --help, so a bad argument later in the line still makes the call
        // fail.
        if (option == "--help" || option == "-h") {
            out.help = true;
            continue;
        }
        if (option == "--headless") {
            out.headless = true;
            continue;
        }
        if (option == "--dev-keys") {
            out.devKeys = true;
            continue;
        }
        if (option == "--transcript") {
            out.transcript = true;
            continue;
        }
        // A new option with a value needs its name here and its own branch below; with the name
        // alone it would fall into the last else and be read as a safe area.
        const bool takesValue = option == "--data-dir" || option == "--seed" || option == "--dt" ||
                                option == "--clock" || option == "--ads" || option == "--screen" ||
                                option == "--safe-area" || option == "--script";
        if (!takesValue) {
            error = "unknown option '" + Shown(option) + "' (see --help)";
            return false;
        }
        if (i + 1 == args.size()) {
            // `option` has matched a known name by now, so it is printed as it is; text that
            // matched nothing goes through Shown.
            error = std::string(option) + " needs a value";
            return false;
        }
        // The next argument is the value whatever it looks like: "--data-dir --headless" names a
        // directory "--headless" and does not turn headless on.
        const std::string_view value = args[++i];
        const auto bad = [&](const char* expected) {
            error = std::string(option) + ": '" + Shown(value) + "' is not " + expected;
            return false;
        };
        if (option == "--data-dir") {
            if (value.empty()) return bad("a directory");
            out.dataDir = std::string(value);
        } else if (option == "--script") {
            if (value.empty()) return bad("a file");
            out.script = std::string(value);
        } else if (option == "--seed") {
            out.seed = WordParser::Unsigned(value);
            // Tests whether a number was read, not its value, so 0 is a valid seed.
            if (!out.seed) return bad("a whole number from 0 to 18446744073709551615");
        } else if (option == "--dt") {
            const auto dt = WordParser::Double(value);
            // The engine keeps a float: the value must stay positive as one. Past a second a
            // frame is no frame (1e9 overflowed the drawer's frame count, 1e30 wrapped the
            // clock to the year -290252), and the simulator stops at 1 s too.
            const float asFloat = dt && *dt <= 1 ? static_cast<float>(*dt) : 0.0f;
            // The float test catches what the double test lets through: 1e-60 is above 0 as a
            // double but becomes 0 as a float. A NaN fails as well, since every comparison with it
            // is false.
            if (!dt || !(*dt > 0) || !(asFloat > 0)) return bad("a number of seconds above 0 and at most 1");
            out.frameSeconds = *dt;
        } else if (option == "--clock") {
            const auto local = pt::Clock::ParseLocal(value);
            if (!local) return bad("a local time YYYY-MM-DDTHH:MM:SS");
            // A well-formed time can still have no UTC equivalent, such as one inside the hour
            // skipped when daylight saving starts, hence a message of its own.
            out.clockUtcSeconds = pt::Clock::LocalToUtcSeconds(*local);
            if (!out.clockUtcSeconds) {
                error = "--clock: " + Shown(value) + " does not exist in the local time zone";
                return false;
            }
        } else if (option == "--ads") {
            if (value == "fill")
                out.ads = pt::AdFill::Fill;
            else if (value == "empty")
                out.ads = pt::AdFill::Empty;
            else
                return bad("fill or empty");
        } else if (option == "--screen") {
            bool tooLarge = false;
            if (!ParseScreen(value, out.screen, tooLarge)) {
                if (!tooLarge) return bad("a screen size WxH in pixels, such as 1080x1920");
                error = "--screen: '" + Shown(value) + "' is larger than " + std::to_string(kMaxScreenSide) +
                        " pixels a side";
                return false;
            }
        } else {
            pt::SafeArea area;
            if (!ParseSafeArea(value, area)) return bad("a rectangle X,Y,W,H in pixels");
            out.safeArea = area;
        }
    }
    // Checked after the loop so that --screen may follow --safe-area. Touching the edge is
    // allowed: on a 1920-pixel-high screen, y 60 with height 1860 ends exactly at 1920 and passes.
    if (out.safeArea) {
        const pt::SafeArea& a = *out.safeArea;
        if (a.x < 0 || a.y < 0 || !(a.width > 0) || !(a.height > 0) || a.x + a.width > out.screen.x ||
            a.y + a.height > out.screen.y) {
            error = "--safe-area: the rectangle must have a positive size and lie within the screen (" +
                    std::to_string(static_cast<int>(out.screen.x)) + "x" +
                    std::to_string(static_cast<int>(out.screen.y)) + ")";
            return false;
        }
    }
    return true;
}

// False means the input ended with nothing more to give. An empty line returns true, and so does a
// last line without a newline.
bool CommandLine::ReadScriptLine(std::istream& in, std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
    // Reads the buffer directly, so the stream's own eof and fail flags are not set here; callers
    // must go by the return value.
    std::streambuf* buffer = in.rdbuf();
    for (;;) {
        const int c = buffer ? buffer->sbumpc() : std::char_traits<char>::eof();
        if (c == std::char_traits<char>::eof()) return !line.empty();
        if (c == '\n') return true;
        // A line of exactly kMaxScriptLine characters still passes if a newline or the end
        // follows; one more character makes it too long. The rest of that line stays unread, so
        // another call would return its tail as if it were a new line.
        if (line.size() == kMaxScriptLine) {
            tooLong = true;
            line.clear();
            return true;
        }
        line += static_cast<char>(c);
    }
}

std::string CommandLine::Shown(std::string_view text) { return ShownText::Of(text); }

// The limits and defaults are plain text here, so a change to kMaxScreenSide, kMaxScriptLine or
// the --dt bound must be repeated by hand.
std::string CommandLine::Usage() {
    return R"(usage: pizza-tower [--headless] [options]
       pizza-tower simulate --hours H [...]    (see pizza-tower simulate --help)
       pizza-tower sweep --hours H [...]       (see pizza-tower sweep --help)
       pizza-tower saves list|restore N|export FILE|import FILE    (see pizza-tower saves --help)

Opens the game's window, or with --headless runs the game without one and reads
driver commands, one per line, from --script FILE or standard input.

options:
  --headless             run without a window, driven by commands
  --data-dir DIR         where the settings store lives (created if missing);
                         default: the player's data directory
  --seed N               seed of every random draw; default: from the clock
  --dt SECONDS           unscaled length of one frame, at most 1; default 1/60
  --clock YYYY-MM-DDTHH:MM:SS
                         local time the game's clock shows at start, then moving
                         only with simulated time; default: the current time
  --dev-keys             enable the developer keys (space, s) and the F1 inspector
  --ads fill|empty       every advertisement loads (default), or none does
  --screen WxH           screen size in pixels, at most 16384 a side; default 1080x1920
  --safe-area X,Y,W,H    safe area in pixels from the bottom-left; default the screen
  --script FILE          read commands from FILE instead of standard input (lines of
                         at most 1 MiB)
  --transcript           print each command, after "> ", before what it prints
  --help                 print this and exit

driver commands beyond the common ones (frames, seconds, until, get, set, call, ...):
  pause                  the app goes to the background, as a minimised window or a
                         hidden tab: the last-play time is written and the store saved;
                         no frames run until resume
  resume                 the app is back: a time away of more than 5 s is offered on
                         the offline panel, as at a start
)";
}
