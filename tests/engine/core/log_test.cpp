// The log's warnings: lines a person at the machine sees without --verbose, once each.
#include <gtest/gtest.h>

#include "engine/core/log.hpp"

using namespace tw;

namespace {

// These tests flip the log's static switches, log while stderr is captured, and compare that text
// with what LogCapture kept. The switches and the warned keys outlive a test, so the tests that
// change them reset them before checking. The escaping test only calls a function and compares its
// result.
TEST(LogWarnings, GoToStderrOnlyWhenTurnedOnAndOnlyOnce) {
    struct Case {
        bool toStderr, echo;
        const char* stderrText;
    };
    // With both switches on, the warning comes out once and without the "app: " prefix.
    const Case cases[] = {
        {false, false, ""},  // the default: tests and tools keep their stderr
        {true, false,
         "app: Picture x is gone\n"},  // the app's stderr, after its prefix; plain lines stay out
        {true, true, "plain line\nPicture x is gone\n"},  // --verbose echoes everything, warnings once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.toStderr) + std::to_string(c.echo));
        Log::setWarningsToStderr(c.toStderr, "app: ");
        Log::setEcho(c.echo);
        // Made anew for each case, so the lines compared below are this pass's two.
        LogCapture capture;
        ::testing::internal::CaptureStderr();
        log("plain line");
        warn("Picture x is gone");
        const std::string err = ::testing::internal::GetCapturedStderr();
        Log::setEcho(false);
        Log::setWarningsToStderr(false);
        EXPECT_EQ(err, c.stderrText);
        EXPECT_EQ(capture.lines(), (std::vector<std::string>{"plain line", "Picture x is gone"}))
            << "the log has both, whatever reaches stderr";
    }
}

}  // namespace

namespace {

TEST(LogWarnings, WarnOnceSaysEachKeyOnceOnStderrButLogsEveryTime) {
    // A key already warned about earlier in the process would keep the first warning off stderr.
    Log::resetWarnedKeys();
    Log::setWarningsToStderr(true, "app: ");
    LogCapture capture;
    ::testing::internal::CaptureStderr();
    warnOnce("prefs.json", "prefs.json is not a regular file");
    // The repeated key adds a second log line but nothing on stderr.
    warnOnce("prefs.json", "prefs.json is not a regular file");
    warnOnce("settings.json", "settings.json is too large");
    const std::string err = ::testing::internal::GetCapturedStderr();
    Log::setWarningsToStderr(false);
    Log::resetWarnedKeys();
    EXPECT_EQ(err, "app: prefs.json is not a regular file\napp: settings.json is too large\n");
    EXPECT_EQ(capture.count("prefs.json is not a regular file"), 2);
}

TEST(LogEscape, OutsideTextShowsControlAndNonAsciiBytesAsHex) {
    struct Case {
        std::string in;
        std::string out;
    };
    // The backslash is escaped too, so literal text such as \x1b cannot pass for an escaped byte.
    // The explicit length 5 carries the string past its embedded null.
    const Case cases[] = {
        {"https://www.example.com/app?id=1", "https://www.example.com/app?id=1"},
        {"\x1b[31mred\x1b[0m", "\\x1b[31mred\\x1b[0m"},
        {"line\nbreak\ttab\r", "line\\x0abreak\\x09tab\\x0d"},
        {"caf\xc3\xa9", "caf\\xc3\\xa9"},
        {"back\\slash", "back\\x5cslash"},
        {std::string("nul\0x", 5), "nul\\x00x"},
        {"\x7f", "\\x7f"},
    };
    for (const Case& c : cases) EXPECT_EQ(escapeForLog(c.in), c.out) << c.out;
    // The limit leaves out the dots: 10 kept characters give 13.
    EXPECT_EQ(escapeForLog(std::string(300, 'a'), 10), "aaaaaaaaaa...");
    // Text exactly at the limit is not cut.
    EXPECT_EQ(escapeForLog("abc", 3), "abc");
}

}  // namespace
