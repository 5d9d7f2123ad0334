// The escaping of the feedback mail's parts, byte by byte.
#include <gtest/gtest.h>

#include <string>

#include "parent/setting_controller.hpp"

namespace {

using tapwise::SettingController;

TEST(MyEscapeURL, GoldenStrings) {
    struct Case {
        std::string text;
        const char* escaped;
    };
    const Case cases[] = {
        {"Your Message:", "Your%20Message%3a"},
        {"Feedback for Tap&cc=x Gplay", "Feedback%20for%20Tap%26cc%3dx%20Gplay"},
        {"caf\xc3\xa9", "caf%c3%a9"},
        {"a+b c", "a%2bb%20c"},  // a plus of the text stays a plus; only spaces become %20
        {"@&;:<>=?\"'/\\!#%+$,{}|^[]`",
         "%40%26%3b%3a%3c%3e%3d%3f%22%27%2f%5c%21%23%25%2b%24%2c%7b%7d%7c%5e%5b%5d%60"},
        {"AZaz09-_.~*()", "AZaz09-_.~*()"},
        {"tab\there\x01\x7f", "tab%09here%01%7f"},
        {"\xe2\x82\xac 5", "%e2%82%ac%205"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SettingController::MyEscapeURL(c.text), c.escaped);
    }
}

}  // namespace
