// Tests of the program's command line: every option read, and one clear line for each malformed one.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/CommandLine.h"
#include "platform/Clock.h"

namespace {

// Parses into fresh options each time, so no case inherits a value from the one before. Success
// comes back as "(accepted)", which no row of the table below expects, so a malformed argument
// that slips through fails with a readable difference.
std::string ErrorOf(std::vector<std::string_view> args) {
    CommandLine::Options options;
    std::string error;
    if (CommandLine::Parse(args, options, error)) return "(accepted)";
    return error;
}

// Passes only --headless, so each other field checked here must hold its default after a
// successful parse. A changed default shows up here even when the option itself still reads
// correctly.
TEST(CommandLine, DefaultsAreThePlayersApp) {
    CommandLine::Options o;
    std::string error;
    ASSERT_TRUE(CommandLine::Parse(std::vector<std::string_view>{"--headless"}, o, error));
    EXPECT_TRUE(o.headless);
    EXPECT_FALSE(o.help);
    EXPECT_EQ(o.dataDir, "");
    // Without the option the seed must test false. The same goes for the clock and the safe area
    // below, which have no default value to compare with.
    EXPECT_FALSE(o.seed);
    // Compared exactly, so the default has to be the double nearest to 1/60. A rounded 0.0167 or a
    // value that passed through a float would fail.
    EXPECT_EQ(o.frameSeconds, 1.0 / 60.0);
    EXPECT_FALSE(o.clockUtcSeconds);
    EXPECT_FALSE(o.devKeys);
    EXPECT_EQ(o.ads, pt::AdFill::Fill);
    EXPECT_EQ(o.screen, (pt::Vec2{1080, 1920}));
    EXPECT_FALSE(o.safeArea);
    EXPECT_EQ(o.script, "");
}

// Gives the options in a single parse with values that differ from their defaults, so an option
// that is accepted but ignored is noticed. --help is parsed separately at the end.
TEST(CommandLine, ReadsEveryOption) {
    CommandLine::Options o;
    std::string error;
    // Several values sit on an edge: the seed is the largest 64-bit unsigned number, the date is a
    // leap day one second before midnight, and the safe area is as wide as the screen. Its height
    // fits as well, since 40.5 + 1200 = 1240.5 is below 1280.
    const std::vector<std::string_view> args = {"--seed",
                                                "18446744073709551615",
                                                "--dt",
                                                "0.02",
                                                "--clock",
                                                "2024-02-29T23:59:59",
                                                "--dev-keys",
                                                "--ads",
                                                "empty",
                                                "--screen",
                                                "720x1280",
                                                "--safe-area",
                                                "0,40.5,720,1200",
                                                "--script",
                                                "play.txt",
                                                "--data-dir",
                                                "/tmp/first",
                                                "--data-dir",
                                                "/tmp/second",
                                                "--headless"};
    ASSERT_TRUE(CommandLine::Parse(args, o, error)) << error;
    EXPECT_TRUE(o.headless);
    // Reading the seed through a signed 64-bit integer or a double would lose this value. The
    // number one higher is among the rejected cases below.
    EXPECT_EQ(o.seed, UINT64_MAX);
    EXPECT_EQ(o.frameSeconds, 0.02);
    // The expected value goes through the clock's own local-time conversion instead of a fixed
    // number, so the test does not depend on the time zone of the machine it runs on.
    EXPECT_EQ(o.clockUtcSeconds, pt::Clock::LocalToUtcSeconds({2024, 2, 29, 23, 59, 59}));
    EXPECT_TRUE(o.devKeys);
    EXPECT_EQ(o.ads, pt::AdFill::Empty);
    EXPECT_EQ(o.screen, (pt::Vec2{720, 1280}));
    // Must stop the test when unset, because the next lines dereference it.
    ASSERT_TRUE(o.safeArea);
    // 40.5 has an exact float representation, so plain equality is enough.
    EXPECT_EQ(o.safeArea->y, 40.5f);
    EXPECT_EQ(o.safeArea->height, 1200.0f);
    EXPECT_EQ(o.script, "play.txt");
    EXPECT_EQ(o.dataDir, "/tmp/second");  // the last one counts

    // Reuses the options filled by the long parse above on purpose: headless is still true going
    // in, and must be false afterwards. Parse therefore has to start from the defaults rather than
    // add to what the caller hands it.
    ASSERT_TRUE(CommandLine::Parse(std::vector<std::string_view>{"--help"}, o, error));
    EXPECT_TRUE(o.help);
    EXPECT_FALSE(o.headless);
}

// Each row pairs an argument list with the complete message, so rewording an error in the parser
// means changing its rows here too.
TEST(CommandLine, RejectsMalformedArgumentsWithOneClearLine) {
    struct Case {
        std::vector<std::string_view> args;
        const char* error;
    };
    // Many rows sit just past a limit: a seed one above the 64-bit maximum, 16385 pixels on either
    // side, a safe area of 1081 on the default width of 1080, and 29 February in a year that is
    // not a leap year. "0x1920" has to be read as a width of 0, not as a hexadecimal number, and
    // 99999999999, too big for 32 bits, must still get the size message. A safe area can fail in
    // two ways: text that is not four numbers, or a rectangle that is empty or leaves the screen.
    const Case cases[] = {
        {{"--frobnicate"}, "unknown option '--frobnicate' (see --help)"},
        {{"headless"}, "unknown option 'headless' (see --help)"},
        {{"--headless", "--seed"}, "--seed needs a value"},
        {{"--script"}, "--script needs a value"},
        {{"--seed", "-1"}, "--seed: '-1' is not a whole number from 0 to 18446744073709551615"},
        {{"--seed", "18446744073709551616"},
         "--seed: '18446744073709551616' is not a whole number from 0 to 18446744073709551615"},
        {{"--seed", "1.5"}, "--seed: '1.5' is not a whole number from 0 to 18446744073709551615"},
        {{"--dt", "0"}, "--dt: '0' is not a number of seconds above 0 and at most 1"},
        {{"--dt", "-0.1"}, "--dt: '-0.1' is not a number of seconds above 0 and at most 1"},
        {{"--dt", "nan"}, "--dt: 'nan' is not a number of seconds above 0 and at most 1"},
        {{"--dt", "inf"}, "--dt: 'inf' is not a number of seconds above 0 and at most 1"},
        {{"--dt", "1e-50"}, "--dt: '1e-50' is not a number of seconds above 0 and at most 1"},  // 0 as a float
        {{"--dt", "1e300"}, "--dt: '1e300' is not a number of seconds above 0 and at most 1"},
        {{"--dt", "1/60"}, "--dt: '1/60' is not a number of seconds above 0 and at most 1"},
        {{"--clock", "2024-13-01T00:00:00"}, "--clock: '2024-13-01T00:00:00' is not a local time YYYY-MM-DDTHH:MM:SS"},
        {{"--clock", "2023-02-29T00:00:00"}, "--clock: '2023-02-29T00:00:00' is not a local time YYYY-MM-DDTHH:MM:SS"},
        {{"--clock", "2024-01-01 00:00:00"}, "--clock: '2024-01-01 00:00:00' is not a local time YYYY-MM-DDTHH:MM:SS"},
        {{"--ads", "full"}, "--ads: 'full' is not fill or empty"},
        {{"--screen", "1080"}, "--screen: '1080' is not a screen size WxH in pixels, such as 1080x1920"},
        {{"--screen", "0x1920"}, "--screen: '0x1920' is not a screen size WxH in pixels, such as 1080x1920"},
        {{"--screen", "1080x-5"}, "--screen: '1080x-5' is not a screen size WxH in pixels, such as 1080x1920"},
        {{"--screen", "10x10x10"}, "--screen: '10x10x10' is not a screen size WxH in pixels, such as 1080x1920"},
        {{"--screen", "99999999999x2"}, "--screen: '99999999999x2' is larger than 16384 pixels a side"},
        {{"--screen", "100000x100000"}, "--screen: '100000x100000' is larger than 16384 pixels a side"},
        {{"--screen", "16385x1920"}, "--screen: '16385x1920' is larger than 16384 pixels a side"},
        {{"--screen", "1080x16385"}, "--screen: '1080x16385' is larger than 16384 pixels a side"},
        {{"--safe-area", "0,0,100"}, "--safe-area: '0,0,100' is not a rectangle X,Y,W,H in pixels"},
        {{"--safe-area", "0,0,100,100,1"}, "--safe-area: '0,0,100,100,1' is not a rectangle X,Y,W,H in pixels"},
        {{"--safe-area", "0,0,nan,100"}, "--safe-area: '0,0,nan,100' is not a rectangle X,Y,W,H in pixels"},
        {{"--safe-area", "0,0,1081,1920"},
         "--safe-area: the rectangle must have a positive size and lie within the screen (1080x1920)"},
        {{"--safe-area", "0,0,0,1920"},
         "--safe-area: the rectangle must have a positive size and lie within the screen (1080x1920)"},
        // Checked against the screen once every option is read, whatever their order.
        {{"--safe-area", "0,0,1000,1000", "--screen", "800x600"},
         "--safe-area: the rectangle must have a positive size and lie within the screen (800x600)"},
        {{"--data-dir", ""}, "--data-dir: '' is not a directory"},
    };
    // Uses EXPECT so that one wrong message does not hide the rest. The first argument is printed
    // to identify the row, so every row needs at least one.
    for (const Case& c : cases) EXPECT_EQ(ErrorOf(c.args), c.error) << c.args.front();
    // Counterpart of the 1000x1000 row: an area that fills the screen exactly is inside it, even
    // when it is given before the screen size.
    EXPECT_EQ(ErrorOf({"--safe-area", "0,0,800,600", "--screen", "800x600"}), "(accepted)");
    // The limit itself is allowed; only 16385 and up is refused.
    EXPECT_EQ(ErrorOf({"--screen", "16384x16384"}), "(accepted)");
}

}  // namespace
