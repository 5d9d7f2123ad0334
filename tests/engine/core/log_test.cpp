// The log's warnings: lines a person at the machine sees without --verbose, once each.
#include <gtest/gtest.h>

#include "engine/core/log.hpp"

using namespace tw;

namespace {

TEST(LogWarnings, GoToStderrOnlyWhenTurnedOnAndOnlyOnce) {
    struct Case {
        bool toStderr, echo;
        const char* stderrText;
    };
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
