// Tests of the driver's commands in process: what each prints, what it changes, and its error texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <string>

#include "common/ProbeWorld.h"
#include "common/ProcessRunner.h"
#include "core/Currency.h"
#include "driver/Driver.h"
#include "platform/Input.h"

namespace {

// FramesFor turns a span of seconds into whole frames, rounding a partial frame up but ignoring
// the tiny error of a floating-point division. The two needs pull against each other: 1e-12 s is
// only 6e-11 of a frame at 1/60 s and must still give 1, while near 2592000 frames a single
// rounding step of a double is already about 4.7e-10. One fixed tolerance small enough for the
// first would not cover the second.
TEST(DriverFrames, SecondsRoundUpToWholeFramesWithoutFloatNoise) {
    struct Case {
        double seconds, frameSeconds;
        uint64_t frames;
    };
    // Exact multiples must not gain a frame: 0.05 s at 1/60 s is 3, and 10 s at 0.1 s is 100. Real
    // fractions go up: 0.01 s is 0.6 of a frame and gives 1, and 1.2 / 0.5 = 2.4 gives 3. Zero
    // seconds runs nothing.
    const Case cases[] = {
        {1, 1.0 / 60, 60},
        {0.5, 1.0 / 60, 30},
        {0.05, 1.0 / 60, 3},
        {0.01, 1.0 / 60, 1},
        {1e-12, 1.0 / 60, 1},
        {0, 1.0 / 60, 0},
        {1.4, 0.7, 2},
        {1.2, 0.5, 3},
        {10, 0.1, 100},
        {3600, 1.0 / 60, 216000},
        {86400, 1.0 / 30, 2592000},
    };
    for (const Case& c : cases) {
        uint64_t frames = 0;
        ASSERT_TRUE(Driver::FramesFor(pt::RealSeconds(c.seconds), pt::RealSeconds(c.frameSeconds), frames))
            << c.seconds;
        EXPECT_EQ(frames, c.frames) << c.seconds << " / " << c.frameSeconds;
    }
    uint64_t frames = 0;
    EXPECT_FALSE(Driver::FramesFor(pt::RealSeconds(-1), pt::RealSeconds(1.0 / 60), frames));
    // NaN compares false with everything, so a plain "less than zero" check would let it through.
    EXPECT_FALSE(Driver::FramesFor(pt::RealSeconds(std::nan("")), pt::RealSeconds(1.0 / 60), frames));
    // The quotient is far beyond uint64_t, and converting such a double to an integer is
    // undefined, so it has to be refused before the conversion.
    EXPECT_FALSE(Driver::FramesFor(pt::RealSeconds(1e300), pt::RealSeconds(1.0 / 60), frames));
    // 1e9 s at 60 frames a second is 6e10 frames; the command errors further down give the limit
    // as 1000000000.
    EXPECT_FALSE(Driver::FramesFor(pt::RealSeconds(1e9), pt::RealSeconds(1.0 / 60), frames));  // beyond the frame limit
}

// Each test gets a fresh world and a driver that prints into a temporary file. Tests send command
// lines through Run, compare the text that comes back, and look into the world directly for
// effects that print nothing.
class DriverTest : public ::testing::Test {
protected:
    // The driver's frame is 1/60 s, which every conversion from seconds in these tests relies on:
    // "seconds 0.5" is 30 frames, "max 0.05" is 3.
    DriverTest() : out(std::tmpfile()), driver(*world.session, pt::RealSeconds(1.0 / 60), out) {}
    ~DriverTest() override { std::fclose(out); }

    // Runs the lines, stopping at the first error; returns what was printed, then
    // "error: MESSAGE" if a line failed.
    std::string Run(std::initializer_list<std::string> lines) {
        // The file keeps the output of all earlier calls in the same test, so the start is
        // remembered and only what this call adds is returned.
        const long start = std::ftell(out);
        std::string error;
        std::string failure;
        for (const std::string& line : lines) {
            // Stopping here means the lines after a refused one never run. Tests use this: in a
            // set followed by a get, an error text proves that the get printed nothing.
            if (!driver.Run(line, error)) {
                failure = "error: " + error;
                break;
            }
        }
        std::string printed;
        // C requires a positioning call between writing and reading the same stream; this one also
        // brings the buffered output within reach of fread.
        std::fseek(out, start, SEEK_SET);
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, out)) > 0) printed.append(buffer, n);
        // Back to the end, so that the next command appends and the next call's ftell marks the
        // right start.
        std::fseek(out, 0, SEEK_END);
        // The error text has no newline of its own, so expected strings for failures end without
        // one.
        return printed + failure;
    }

    // The order of these members matters: driver is built from world's session and from out, so
    // both must be declared before it. Destruction runs the other way and ends the driver before
    // the world.
    ProbeWorld world;
    std::FILE* out;
    Driver driver;
};

TEST_F(DriverTest, OnlyPrintingCommandsPrint) {
    EXPECT_EQ(Run({"# a comment", "", "frames 2", "seconds 0.5", "set Probe.count 5", "call Probe.Add 2", "tap Probe",
                   "pointer down 10 20", "pointer move 30 40", "pointer up", "key down space", "key up space",
                   "store set k int 1", "store delete k", "store save", "clock advance 1"}),
              "");
    // 2 frames from "frames 2" and 30 from "seconds 0.5"; the input, store, tap and clock commands
    // run none.
    EXPECT_EQ(world.engine.FrameIndex(), 32u);
    // Set to 5, then Add 2. The tap below has also arrived without another frame being run.
    EXPECT_EQ(world.First().count, 7);
    EXPECT_EQ(world.First().taps, 1);
    // A missing key prints <absent>, which tells it apart from a key that holds an empty text.
    EXPECT_EQ(Run({"get Probe.count", "scene", "call Probe.Twice 2.25", "call Probe.Range 3", "store get k"}),
              "7\n0\n4.5\n[0, 1, 2]\n<absent>\n");
}

TEST_F(DriverTest, SetTakesTheWordAsTheFieldNeedsIt) {
    // The field's type decides how a word is read: 12 stays text in label, 0 becomes false in
    // ready, and 5000000000 needs the 64-bit total. Probe without an index means Probe[0], so
    // after Probe[1].next is set, Probe[1].next.label leads back to the "two words" written
    // earlier. Writing position.y leaves the other two parts of (1, 2, 3) alone.
    EXPECT_EQ(Run({"set Probe.label 12",
                   "get Probe.label",
                   "set Probe.label \"two words\"",
                   "get Probe.label",
                   "set Probe.speed 3",
                   "get Probe.speed",
                   "set Probe.ready 0",
                   "get Probe.ready",
                   "set Probe.total 5000000000",
                   "get Probe.total",
                   "set Probe.anchor \"(1, 2)\"",
                   "get Probe.anchor",
                   "set Probe[1].next Probe[0]",
                   "get Probe[1].next.label",
                   "set Probe.next null",
                   "get Probe.next",
                   "set Probe.marker Probe[1]",
                   "get Probe.marker",
                   "set Probe[1].position.y -4",
                   "get Probe[1].position"}),
              "12\ntwo words\n3\nfalse\n5000000000\n(1, 2)\ntwo words\nnull\nB\n(1, -4, 3)\n");
}

// A float field keeps the float range (no infinity, no figure that becomes 0); a double field,
// like the wallet, takes any finite double, by `set` and as an operation's argument.
TEST_F(DriverTest, OnlyDoublesTakeNumbersBeyondTheFloatRange) {
    struct Case {
        const char* line;
        const char* read;  // the value read back afterwards
        const char* printed;
    };
    // The figures sit around the limits: the largest float is about 3.4028e38 and the smallest
    // above zero about 1.4e-45, so 1e39 would become infinity and 1e-60 would become 0. A double
    // holds both and ends near 1.797e308, so 1e309 is refused there too. A text field takes 1e39
    // as it is written.
    const Case cases[] = {
        {"set Probe.speed 3.4e38", "Probe.speed", "3.4e+38\n"},
        {"set Probe.speed -3.4e38", "Probe.speed", "-3.4e+38\n"},
        {"set Probe.speed 1e39", "Probe.speed", "error: number out of range: 1e39"},
        {"set Probe.speed 1e-60", "Probe.speed", "error: number out of range: 1e-60"},
        {"set Probe.wallet 1e39", "Probe.wallet", "1e+39\n"},
        {"set Probe.wallet 1.7e308", "Probe.wallet", "1.7e+308\n"},
        {"set Probe.wallet -1.7976931348623157e308", "Probe.wallet", "-1.7976931348623157e+308\n"},
        {"set Probe.wallet 1e-60", "Probe.wallet", "1e-60\n"},
        {"set Probe.wallet 123456789012345678901234567890", "Probe.wallet", "1.2345678901234568e+29\n"},
        {"set Probe.wallet 1e309", "Probe.wallet", "error: number out of range: 1e309"},
        {"set Probe.wallet inf", "Probe.wallet", "error: cannot write 'inf' into Probe[0].wallet (double)"},
        {"set Probe.wallet -inf", "Probe.wallet", "error: cannot write '-inf' into Probe[0].wallet (double)"},
        {"set Probe.wallet nan", "Probe.wallet", "error: cannot write 'nan' into Probe[0].wallet (double)"},
        {"set Probe.count 1e39", "Probe.count", "error: number out of range: 1e39"},
        {"set Probe.label 1e39", "Probe.label", "1e39\n"},
        {"call Probe.Pay 1e39", "Probe.wallet", "1e+39\n"},
        {"call Probe.Pay 1e309", "Probe.wallet", "error: number out of range: 1e309"},
        {"call Probe.Twice 1e39", "Probe.speed", "error: number out of range: 1e39"},
        {"call Probe.Twice 1e-60", "Probe.speed", "error: number out of range: 1e-60"},
    };
    for (const Case& c : cases) {
        Probe& p = world.First();
        // All rows share one world, so the fields are put back first; otherwise a row could pass
        // or fail because of what an earlier one left.
        p.speed = 1.5f;
        p.wallet = 0;
        p.count = 3;
        p.label = "hello";
        // The get runs only if the first line succeeded, so the result is either the value read
        // back or the error alone.
        const std::string printed = Run({c.line, std::string("get ") + c.read});
        EXPECT_EQ(printed, c.printed) << c.line;
        // A refused word changes nothing.
        if (printed.starts_with("error: ")) {
            EXPECT_EQ(p.speed, 1.5f) << c.line;
            EXPECT_EQ(p.wallet, 0.0) << c.line;
            EXPECT_EQ(p.count, 3) << c.line;
        }
    }
}

TEST_F(DriverTest, UntilCountsTheFramesRunAndChecksBeforeEachFrame) {
    // The count starts at 3, so the condition holds before any frame and the answer is 0.
    EXPECT_EQ(Run({"until Probe.count == 3"}), "0\n");
    // Growth adds 2 a frame: 3 + 5 * 2 = 13, reached after 5 frames. The frame index of 5 below
    // also confirms that the first until ran none.
    EXPECT_EQ(Run({"set Probe.growth 2", "until Probe.count >= 13", "get Probe.count"}), "5\n13\n");
    EXPECT_EQ(world.engine.FrameIndex(), 5u);
    // Floats compare at float precision, texts as text.
    EXPECT_EQ(Run({"set Probe.speed 0.1", "until Probe.speed == 0.1", "until Probe.label != hullo",
                   "until Probe.label < help", "until Probe.ready == true"}),
              "0\n0\n0\n0\n");
    // 0.05 s is 3 frames, and growth is still 2, so the count goes from 13 to 19 before the wait
    // gives up.
    EXPECT_EQ(Run({"until Probe.count < 0 max 0.05"}),
              "error: until: Probe.count < 0 did not hold within 0.05 s (3 frames); it is 19");
    // Something that does not exist yet is waited for like any other value.
    EXPECT_EQ(Run({"until Probe[5].count > 0 max 0.1"}),
              "error: until: Probe[5].count > 0 did not hold within 0.1 s (6 frames); no live instance Probe[5] "
              "(there are 2)");
}

TEST_F(DriverTest, StoreCommandsReadAndWriteEveryKind) {
    // Deleting everything first leaves only these keys in the dump, which lists them sorted
    // although b was set before a. JSON has no NaN, so d is dumped as null while "store get d"
    // still prints nan.
    EXPECT_EQ(Run({"store delete-all", "store set b int -7", "store set a string \"x y\"", "store set c float 0.1",
                   "store set d float nan", "store get a", "store get b", "store get c", "store get d",
                   "store get none", "store dump", "store delete a", "store dump"}),
              "x y\n-7\n0.1\nnan\n<absent>\n{\"a\":\"x y\",\"b\":-7,\"c\":0.1,\"d\":null}\n"
              "{\"b\":-7,\"c\":0.1,\"d\":null}\n");
    EXPECT_EQ(world.store.GetFloat("c"), 0.1f);
}

TEST_F(DriverTest, ClockAdvancesWithFramesAndOnCommand) {
    const int64_t start = world.clock.NowUtcMicros();
    EXPECT_EQ(Run({"clock advance 3600", "seconds 1", "clock advance -0.5"}), "");
    // 3600 + 1 - 0.5 s. The margin of 10 microseconds allows for rounding but not for a loss on
    // every frame: cutting each step of 16666.67 microseconds to 16666 would fall 40 short over
    // the 60 frames.
    EXPECT_NEAR(static_cast<double>(world.clock.NowUtcMicros() - start), 3600.5e6, 10);
    EXPECT_EQ(Run({"clock get"}), pt::Clock::FormatLocal(world.clock.LocalNow()) + "\n");
}

TEST_F(DriverTest, AdsStatusAndFinishDriveTheServiceShowingNow) {
    pt::HeadlessAdService& service = world.Ads();
    const pt::AdId ad = service.CreateRewarded("unit", "reward");
    bool rewarded = false;
    service.OnRewardEarned(ad, [&] { rewarded = true; });
    // Loading does not finish at once: the status reads loading until a frame has run, so the
    // frame below has to come before Show.
    service.Load(ad);
    EXPECT_EQ(Run({"ads status"}), "banner none\ninterstitial none\nreward loading\nrewardBoost none\nreward2X none\n");
    EXPECT_EQ(Run({"frames 1"}), "");
    service.Show(ad);
    EXPECT_EQ(Run({"ads status"}), "banner none\ninterstitial none\nreward showing\nrewardBoost none\nreward2X none\n");
    // The frame after the finish gives the service its turn to deliver the reward before the flag
    // is checked.
    EXPECT_EQ(Run({"ads finish reward", "frames 1"}), "");
    EXPECT_TRUE(rewarded);
    EXPECT_EQ(Run({"ads finish close"}), "error: ads finish: no advertisement is showing");
}

TEST_F(DriverTest, RestartRebuildsTheSceneKeepsTheStoreAndForgetsOldAds) {
    world.Ads().CreateBanner("unit", "banner");
    // The id is written out instead of taken from CreateBanner, so this counts on the first
    // advertisement of a fresh world having id 1.
    world.Ads().Load(pt::AdId{1});
    // The count returns to the scene's own 3 instead of 99, while the stored text survives. The
    // banner created above is gone from the status.
    EXPECT_EQ(Run({"set Probe.count 99", "store set kept string yes", "pointer down 5 5", "key down s", "frames 1",
                   "restart", "get Probe.count", "store get kept", "ads status", "scene"}),
              "3\nyes\nbanner none\ninterstitial none\nreward none\nrewardBoost none\nreward2X none\n0\n");
    // The pointer and the key were pressed before the restart and never released by a command, so
    // the restart itself must let go of them.
    EXPECT_FALSE(world.engine.GetInput().PointerHeld());
    EXPECT_FALSE(world.engine.GetInput().KeyHeld(pt::Key::S));
}

TEST_F(DriverTest, DumpWritesTheWorldAsOneLineOfJson) {
    const std::string line = Run({"dump"});
    // The first newline must be the last character. An empty text would pass as well, since both
    // sides become npos, but it then fails the parse below.
    ASSERT_EQ(line.find('\n'), line.size() - 1);
    // The last argument turns exceptions off: bad JSON gives a discarded value, which the next
    // check reports together with the text.
    const auto json = nlohmann::json::parse(line, nullptr, false);
    ASSERT_FALSE(json.is_discarded()) << line;
    EXPECT_EQ(json["scene"], 0);
    ASSERT_EQ(json["objects"].size(), 3u);  // A, B, Marker: never the template
    const auto& b = json["objects"][1];
    EXPECT_EQ(b["name"], "B");
    // The parent is given as a number that matches A's place in the objects list, just as "object"
    // does for Probe[1] further down.
    EXPECT_EQ(b["parent"], 0);
    EXPECT_EQ(b["position"], nlohmann::json::parse("[1.0, 2.0, 3.0]"));
    const auto& probe = json["objects"][0]["behaviours"][0];
    EXPECT_EQ(probe["type"], "Probe");
    EXPECT_EQ(probe["index"], 0);
    EXPECT_EQ(probe["fields"]["next"], "Probe[1]");
    EXPECT_EQ(probe["fields"]["marker"], "Marker");
    // References are written as names, not as nested objects. The first probe is among its own
    // friends, so nesting them would never end.
    EXPECT_EQ(probe["fields"]["friends"], nlohmann::json::parse(R"(["Probe[1]", "Probe[0]"])"));
    EXPECT_EQ(json["objects"][1]["behaviours"][0]["fields"]["next"], nullptr);
    // Floats by their shortest text: 0.1f is written 0.1.
    EXPECT_EQ(Run({"set Probe.speed 0.1", "dump Probe.speed", "dump Probe.anchor", "dump Probe.label"}),
              "0.1\n[0.25,1.0]\n\"hello\"\n");
    const auto one = nlohmann::json::parse(Run({"dump Probe[1]"}), nullptr, false);
    EXPECT_EQ(one["type"], "Probe");
    EXPECT_EQ(one["index"], 1);
    EXPECT_EQ(one["object"], 1);
    EXPECT_EQ(one["fields"]["label"], "second");
    EXPECT_EQ(nlohmann::json::parse(Run({"dump Probe.marker"}), nullptr, false)["tag"], "Spot");
}

TEST_F(DriverTest, FormatUsesTheGamesShortNumbers) {
    // The limits show that no digit is lost on the way: INT32_MIN has no positive counterpart in
    // 32 bits, and INT64_MAX does not fit a double exactly. The expected text comes from Currency
    // itself, so this checks the hand-over, not the look of the numbers.
    EXPECT_EQ(Run({"format f 1234.5", "format i -2147483648", "format l 9223372036854775807"}),
              Currency::ToFCurrency(1234.5f) + "\n" + Currency::ToICurrency(INT32_MIN) + "\n" +
                  Currency::ToLCurrency(INT64_MAX) + "\n");
}

TEST_F(DriverTest, ScreenshotWritesAPng) {
    ScratchDir dir;
    const std::string path = dir.Path() + "/frame.png";
    EXPECT_EQ(Run({"frames 1", "screenshot " + path}), "");
    const std::string png = ProcessRunner::ReadFile(path);
    ASSERT_GE(png.size(), 8u);
    // The eight-byte signature that starts every PNG file. The \x89 escape ends before the P
    // because P is not a hex digit.
    EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
}

TEST_F(DriverTest, BadCommandsSayWhatIsWrong) {
    struct Case {
        const char* line;
        const char* error;
    };
    // Some rows pin an order of checks. "until Probe.count == 3 max" already holds at the start,
    // yet its syntax is refused first. "Probe..count" fails at once as malformed, while the
    // missing Probe[5] of the earlier test is waited for. Others sit one step past a limit, such
    // as 1000000001 frames or 2147483648 for a 32-bit integer.
    const Case cases[] = {
        {"bogus", "unknown command 'bogus'"},
        {"get", "usage: get EXPR"},
        {"get Probe.count extra", "usage: get EXPR"},
        {"get \"Probe", "unterminated quote"},
        {"get Nobody.x", "no live instance Nobody[0]"},
        {"frames -1", "frames: '-1' is not a whole number of frames"},
        {"frames 1e3", "frames: '1e3' is not a whole number of frames"},
        {"frames 1000000001", "frames: at most 1000000000 at once"},
        {"seconds nan", "seconds: 'nan' is not a number of seconds from 0 to 1000000000 frames"},
        {"seconds -1", "seconds: '-1' is not a number of seconds from 0 to 1000000000 frames"},
        {"until Probe.count = 3", "until: '=' is not one of == != < <= > >="},
        {"until Probe.count == 3 max", "usage: until EXPR OP VALUE [max S]"},
        {"until Probe.count == 3 within 5", "usage: until EXPR OP VALUE [max S]"},
        {"until Probe.count == 4 max -1", "until: max -1 is not a number of seconds from 0 to 1000000000 frames"},
        {"until Probe..count == 3", "missing field name after '.' in 'Probe..count'"},
        {"set Probe.count many", "cannot write 'many' into Probe[0].count (int)"},
        {"set Probe.count 2.5", "cannot write '2.5' into Probe[0].count (int)"},
        {"set Probe.count 99999999999", "cannot write '99999999999' into Probe[0].count (int)"},
        {"set Probe.speed 1e39", "number out of range: 1e39"},
        {"set Probe.speed nan", "cannot write 'nan' into Probe[0].speed (float)"},
        {"set Probe.next Marker", "cannot write 'Marker' into Probe[0].next (reference)"},
        {"set Probe.friends.Count 1", "Probe[0].friends.Count is read-only"},
        {"call Probe", "call: name the operation as EXPR.Operation, not 'Probe'"},
        {"call Probe.", "call: name the operation as EXPR.Operation, not 'Probe.'"},
        {"call Probe.Twice abc", "call: the arguments do not fit Probe[0].Twice"},
        {"call Probe.Add 1e39", "number out of range: 1e39"},
        {"call Probe.Add", "Probe.Add takes 1 argument, not 0"},
        {"call Probe.Fly", "Probe has no operation 'Fly'"},
        {"tap Probe.speed", "Probe[0].speed (float) is not an object"},
        {"tap Probe[1].next", "Probe[1].next is null"},
        {"pointer down 1", "usage: pointer down X Y | pointer move X Y | pointer up"},
        {"pointer press 1 2", "usage: pointer down X Y | pointer move X Y | pointer up"},
        {"pointer down a b", "pointer: 'a b' is not a screen position in pixels"},
        {"key down q", "key: 'q' is not one of space, s, escape, left, right, a, d"},
        {"key hold space", "usage: key down|up space|s|escape|left|right|a|d"},
        {"store get",
         "usage: store get KEY | store set KEY string|int|float VALUE | store delete KEY | "
         "store delete-all | store save | store dump"},
        {"store set k int 1.5", "store set: '1.5' is not a 32-bit integer"},
        {"store set k float 1e39", "store set: '1e39' is not a 32-bit float"},
        {"store set k bool true", "store set: the kind is string, int or float, not 'bool'"},
        {"clock advance soon", "clock advance: 'soon' is not a number of seconds"},
        {"clock advance 1e12", "clock advance: the clock would leave the years 0001 to 9999"},
        {"clock set 0", "usage: clock get | clock advance S"},
        {"ads finish reward", "ads finish: no advertisement is showing"},
        {"ads finish maybe", "usage: ads status | ads finish reward|close"},
        {"scene 1", "usage: scene"},
        {"dump Probe Probe", "usage: dump [EXPR]"},
        {"format f abc", "format f: 'abc' is not a 32-bit float"},
        {"format f 1e39", "format f: '1e39' is not a 32-bit float"},
        {"format i 2147483648", "format i: '2147483648' is not a 32-bit integer"},
        {"format l 1.0", "format l: '1.0' is not a 64-bit integer"},
        {"format d 1", "usage: format f|i|l VALUE"},
        {"screenshot", "usage: screenshot FILE"},
        {"screenshot /nonexistent-dir/shot.png", "screenshot: cannot write /nonexistent-dir/shot.png"},
    };
    // The whole text is compared, so a refused command must also have printed nothing before its
    // error.
    for (const Case& c : cases) EXPECT_EQ(Run({c.line}), std::string("error: ") + c.error) << c.line;
    // None of them changed anything.
    EXPECT_EQ(world.First().count, 3);
    // The refused until and seconds lines must not have run even one frame.
    EXPECT_EQ(world.engine.FrameIndex(), 0u);
}

}  // namespace
