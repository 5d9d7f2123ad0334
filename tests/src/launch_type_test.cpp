// --type: text typed into a field during a screenshot run.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "src/launch_options.hpp"

namespace {

// The span borrows the local vector, which stays alive until the parser has returned.
tapwise::LaunchParse parse(std::initializer_list<std::string_view> args) {
    std::vector<std::string_view> v(args);
    return tapwise::parseLaunchOptions(std::span<const std::string_view>(v));
}

TEST(LaunchType, TypedTextGoesWithAScreenshotOnly) {
    auto r = parse({"--screenshot", "gate.png", "--tap", "PrivacyButton", "--type", "1990"});
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.options.typed, std::optional<std::string>("1990"));
    // The equals form must give the same result as two separate arguments, and the space inside
    // "19 90" must survive as part of one value.
    EXPECT_EQ(parse({"--screenshot=a.png", "--type=19 90"}).options.typed,
              std::optional<std::string>("19 90"));

    struct Bad {
        std::initializer_list<std::string_view> args;
        const char* errorHas;
    };
    // Three ways to fail: no screenshot to go with the text, nothing after the equals sign, and no
    // argument left to take. Each row checks only a fragment of the message, so its wording can
    // change around that.
    for (const Bad& b :
         {Bad{{"--type", "1990"}, "--screenshot"}, Bad{{"--screenshot", "a.png", "--type="}, "empty"},
          Bad{{"--screenshot", "a.png", "--type"}, "needs a value"}}) {
        auto bad = parse(b.args);
        EXPECT_FALSE(bad.ok());
        EXPECT_NE(bad.error.find(b.errorHas), std::string::npos) << bad.error;
    }
    EXPECT_NE(tapwise::launchUsage("tapwise").find("--type TEXT"), std::string::npos);
}

}  // namespace
