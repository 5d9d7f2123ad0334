/*
 * Checks how command-line arguments become launch options, by parsing short argument lists and
 * comparing the result with what is expected. A result carries the options, an error text and a
 * mark for unknown flags, so accepted input is judged by its fields and refused input by its
 * message and that mark. Tables cover the edges of the number formats and the ways to misuse a
 * flag. The last test also works on the process environment, which outlives a test, so it puts the
 * variable back before it ends.
 */
#include "src/launch_options.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <vector>

#include "engine/storage/prefs.hpp"

namespace {

// The vector only backs the span during the call and is gone on return, so the result must not
// keep the span. The characters themselves are string literals here and live on.
tapwise::LaunchParse parse(std::initializer_list<std::string_view> args) {
    std::vector<std::string_view> v(args);
    return tapwise::parseLaunchOptions(std::span<const std::string_view>(v));
}

TEST(LaunchOptions, NoFlagsLeaveEverythingUnset) {
    auto r = parse({});
    ASSERT_TRUE(r.ok());
    const auto& o = r.options;
    EXPECT_FALSE(o.help || o.version || o.mute || o.verbose);
    // fullscreen is an optional, so this asks whether it was set at all: one holding false would
    // fail here just as one holding true.
    EXPECT_FALSE(o.fullscreen || o.geometry || o.userDir || o.dataDir || o.screenshot || o.after);
}

TEST(LaunchOptions, ShortAndLongFormsSetTheSameFields) {
    for (auto [shortForm, longForm] :
         std::initializer_list<std::pair<std::string_view, std::string_view>>{{"-h", "--help"},
                                                                              {"-v", "--version"},
                                                                              {"-f", "--fullscreen"},
                                                                              {"-w", "--window"},
                                                                              {"-m", "--mute"}}) {
        SCOPED_TRACE(longForm);
        auto a = parse({shortForm});
        auto b = parse({longForm});
        ASSERT_TRUE(a.ok() && b.ok());
        EXPECT_EQ(a.options.help, b.options.help);
        EXPECT_EQ(a.options.version, b.options.version);
        EXPECT_EQ(a.options.fullscreen, b.options.fullscreen);
        EXPECT_EQ(a.options.mute, b.options.mute);
    }
    // The loop only compares two spellings with each other and would pass if both were ignored, so
    // a few flags are also checked for the value they set.
    EXPECT_TRUE(parse({"-h"}).options.help);
    EXPECT_TRUE(parse({"--mute"}).options.mute);
    EXPECT_TRUE(parse({"--verbose"}).options.verbose);
}

TEST(LaunchOptions, TheLastOfFullscreenAndWindowWins) {
    // -w stores false rather than clearing the field, which keeps "asked for a window" apart from
    // "said nothing".
    EXPECT_EQ(parse({"-f", "-w"}).options.fullscreen, std::optional<bool>(false));
    EXPECT_EQ(parse({"-w", "--fullscreen"}).options.fullscreen, std::optional<bool>(true));
}

TEST(LaunchOptions, ValuesComeNextOrAfterAnEqualsSign) {
    auto r = parse({"-g", "800x600", "--userdir", "/tmp/u", "--datadir=/opt/d", "--screenshot", "out.png",
                    "--after=2.5"});
    ASSERT_TRUE(r.ok()) << r.error;
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(r.options.geometry, (tapwise::LaunchOptions::Size{800, 600}));
    EXPECT_EQ(r.options.userDir, std::filesystem::path("/tmp/u"));
    EXPECT_EQ(r.options.dataDir, std::filesystem::path("/opt/d"));
    EXPECT_EQ(r.options.screenshot, std::filesystem::path("out.png"));
    EXPECT_DOUBLE_EQ(*r.options.after, 2.5);
    // A capital X separates the two numbers as well.
    EXPECT_EQ(parse({"--geometry=1920X1080"}).options.geometry, (tapwise::LaunchOptions::Size{1920, 1080}));
    // --screenshot is here because --tap without it is refused. Repeated taps add up, unlike -f
    // and -w, where the later one replaces the earlier.
    auto walk = parse({"--tap", "PlayButton", "--screenshot", "q.png", "--tap=Category4"});
    ASSERT_TRUE(walk.ok()) << walk.error;
    EXPECT_EQ(walk.options.taps, (std::vector<std::string>{"PlayButton", "Category4"}))
        << "in the order given";
    // A value that looks like a flag is still the value: folders may start with '-'.
    EXPECT_EQ(parse({"--userdir", "-odd"}).options.userDir, std::filesystem::path("-odd"));
}

TEST(LaunchOptions, GeometryAcceptsOnlyPositiveSizesInRange) {
    struct Case {
        std::string_view text;
        bool ok;
    };
    // Each side may run from 1 to 8192, both included, and is checked by itself: 8193x100 fails on
    // width, 100x8193 on height. The whole text must match, so a leading space, a fraction or a
    // third number is refused.
    for (auto c : std::initializer_list<Case>{{"1024x768", true},
                                              {"1x1", true},
                                              {"8192x8192", true},
                                              {"8193x100", false},
                                              {"100x8193", false},
                                              {"16384x16384", false},
                                              {"0x768", false},
                                              {"-5x768", false},
                                              {"1024", false},
                                              {"x768", false},
                                              {"1024x", false},
                                              {"1024x768x2", false},
                                              {"10.5x7", false},
                                              {" 1024x768", false},
                                              {"99999999999x1", false},
                                              {"", false}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(tapwise::parseGeometry(c.text).has_value(), c.ok);
        // The value goes in as its own argument, so "-5x768" is read as a size and not as a flag,
        // and "" reaches the parser as an empty value.
        auto r = parse({"--geometry", c.text});
        EXPECT_EQ(r.ok(), c.ok);
        if (!c.ok) {
            EXPECT_NE(r.error.find("--geometry"), std::string::npos) << r.error;
            // The flag is known and only its value is bad, so the unknown mark must stay off.
            EXPECT_FALSE(r.unknownFlag);
        }
    }
}

TEST(LaunchOptions, AfterTakesAFiniteNonNegativeNumberOfSeconds) {
    struct Case {
        std::string_view text;
        bool ok;
    };
    // Both ends count: 0 and 3600 pass, 3600.5 does not. 1e999 is too large for a double, and a
    // sign or a unit such as "2s" is refused too.
    for (auto c : std::initializer_list<Case>{{"2", true},
                                              {"0", true},
                                              {"0.25", true},
                                              {"3600", true},
                                              {"3600.5", false},
                                              {"-1", false},
                                              {"+1", false},
                                              {"nan", false},
                                              {"inf", false},
                                              {"1e999", false},
                                              {"2s", false},
                                              {"", false}}) {
        SCOPED_TRACE(c.text);
        // Without --screenshot every row would be refused, even the good ones, since --after needs
        // it.
        auto r = parse({"--screenshot", "x.png", "--after", c.text});
        EXPECT_EQ(r.ok(), c.ok) << r.error;
        if (!c.ok) {
            EXPECT_NE(r.error.find("--after"), std::string::npos) << r.error;
        }
    }
}

TEST(LaunchOptions, MistakesNameTheFlagAndTell) {
    struct Case {
        std::vector<std::string_view> args;
        std::string_view mentions;
        // True when the argument itself is not recognised, stray words such as "play" included;
        // false when a known flag is misused.
        bool unknown;
    };
    const std::vector<Case> cases = {
        {{"--fly"}, "--fly", true},
        {{"-x"}, "-x", true},
        {{"-fm"}, "-fm", true},  // short switches do not combine
        {{"play"}, "play", true},
        {{"--geometry"}, "needs a value", false},
        {{"-g"}, "-g", false},
        {{"--userdir"}, "--userdir", false},
        {{"--userdir="}, "empty", false},
        {{"--datadir", ""}, "--datadir", false},
        {{"--screenshot"}, "--screenshot", false},
        {{"--after", "2"}, "--screenshot", false},  // --after alone does nothing: say so
        {{"--mute=yes"}, "takes no value", false},
        {{"--tap", "PlayButton"}, "--screenshot", false},
        {{"--screenshot", "a.png", "--tap="}, "empty", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "" : c.args.front());
        auto r = tapwise::parseLaunchOptions(std::span<const std::string_view>(c.args));
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error.find(c.mentions), std::string::npos) << r.error;
        EXPECT_EQ(r.unknownFlag, c.unknown);
    }
}

TEST(LaunchOptions, ArgvFormSkipsTheProgramNameAndSurvivesNulls) {
    const char* argv[] = {"tapwise", "--mute", nullptr};
    auto r = tapwise::parseLaunchOptions(2, argv);
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.options.mute);
    // The count says two but the second pointer is null, so the parser has to check it before
    // reading text from it.
    const char* odd[] = {"tapwise", nullptr};
    EXPECT_FALSE(tapwise::parseLaunchOptions(2, odd).ok());  // an empty argument is not a flag
}

TEST(LaunchOptions, UsageListsEveryFlag) {
    std::string u = tapwise::launchUsage("tapwise");
    // The comma in "-h," matters: a bare "-h" would already be found inside "--help", and "-g"
    // inside "--geometry".
    for (std::string_view flag :
         {"--help", "--version", "--fullscreen", "--window", "--geometry", "--mute", "--userdir", "--datadir",
          "--verbose", "--screenshot", "--after", "--tap", "-h,", "-g,"})
        EXPECT_NE(u.find(flag), std::string::npos) << flag;
    // Where the app keeps its files, with and without --userdir.
    EXPECT_NE(u.find("DIR/data"), std::string::npos) << u;
    EXPECT_NE(u.find("~/.local/share/tapwise"), std::string::npos) << u;
}

}  // namespace

namespace {

TEST(LaunchOptions, TheUserFolderComesFromTheFlagThenTheEnvironmentThenTheDesktop) {
    const char* old = std::getenv("TAPWISE_USER_DIR");
    // Copied now because setenv may invalidate the pointer getenv returned.
    const std::string kept = old ? old : "";
    ::setenv("TAPWISE_USER_DIR", "/tmp/tw-user", 1);
    // The variable is set at this point too, so this shows the flag winning over it.
    EXPECT_EQ(tapwise::chooseUserDir(parse({"--userdir", "/tmp/flag"}).options, "tapwise"),
              std::filesystem::path("/tmp/flag"));
    EXPECT_EQ(tapwise::chooseUserDir(parse({}).options, "tapwise"), std::filesystem::path("/tmp/tw-user"));
    ::setenv("TAPWISE_USER_DIR", "", 1);  // set but empty counts as unset
    EXPECT_EQ(tapwise::chooseUserDir(parse({}).options, "tapwise"), tw::Prefs::defaultDir("tapwise"));
    // The old pointer is only tested for null, never read. A variable that was unset is removed
    // again, not left empty.
    if (old)
        ::setenv("TAPWISE_USER_DIR", kept.c_str(), 1);
    else
        ::unsetenv("TAPWISE_USER_DIR");
}

}  // namespace
