// The one URL opener: which addresses pass, which are refused and why, and
// the recorder that stands in for the system everywhere but the window.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/net/url_opener.hpp"

using namespace tw;

namespace {

TEST(UrlOpener, OnlyWellFormedWebAddressesPass) {
    const std::string longest = "https://www.example.com/" + std::string(UrlOpener::kMaxLength - 24, 'a');
    ASSERT_EQ(longest.size(), UrlOpener::kMaxLength);
    struct Case {
        std::string url;
        UrlProblem problem;
    };
    const Case cases[] = {
        {"https://www.example.com/privacy", UrlProblem::None},
        {"http://example.org", UrlProblem::None},
        {"HTTPS://store.example.com/store/apps/details?id=a.b#top", UrlProblem::None},
        {longest, UrlProblem::None},
        {longest + "a", UrlProblem::TooLong},
        {"", UrlProblem::Empty},
        {"file:///etc/passwd", UrlProblem::BadScheme},
        {"javascript:alert(1)", UrlProblem::BadScheme},
        {"tapwise://open", UrlProblem::BadScheme},
        {"mailto:support@example.com", UrlProblem::BadScheme},  // mail goes through openMail only
        {"www.example.com", UrlProblem::BadScheme},
        {"-https://www.example.com", UrlProblem::BadScheme},
        {"https:www.example.com", UrlProblem::NoHost},
        {"https:///path", UrlProblem::NoHost},
        {"https://www.example.com/a\nb", UrlProblem::BadCharacter},
        {"https://www.example.com/a\rb", UrlProblem::BadCharacter},
        {std::string("https://www.example.com/a") + '\0' + "b", UrlProblem::BadCharacter},
        {"https://www.example.com/a b", UrlProblem::BadCharacter},
        {"https://www.example.com/\t", UrlProblem::BadCharacter},
        {"https://www.example.com/\x7f", UrlProblem::BadCharacter},
        {"https://www.example.com/caf\xc3\xa9", UrlProblem::BadCharacter},
        // Hosts: names, IPv4, bracketed IPv6, ports.
        {"https://127.0.0.1:8080/a", UrlProblem::None},
        {"http://[::1]:80/", UrlProblem::None},
        {"http://[2001:db8::1]", UrlProblem::None},
        {"https://www.example.com:443", UrlProblem::None},
        {"https://www.example.com:", UrlProblem::BadHost},
        {"https://www.example.com:0", UrlProblem::BadHost},
        {"https://www.example.com:65536", UrlProblem::BadHost},
        {"https://www.example.com:80x", UrlProblem::BadHost},
        {"https://256.1.1.1/", UrlProblem::BadHost},
        {"https://1.2.3/", UrlProblem::BadHost},
        {"https://-bad.example.com/", UrlProblem::BadHost},
        {"https://a..example.com/", UrlProblem::BadHost},
        {"https://[::1/", UrlProblem::BadHost},
        {"https://[zz::1]/", UrlProblem::BadHost},
        // Userinfo: what a reader takes for the host is not where the browser goes.
        {"https://user:pass@evil.example\\@www.example.com/", UrlProblem::UserInfo},
        {"https://www.example.com@evil.example/", UrlProblem::UserInfo},
        {"https://@www.example.com/", UrlProblem::UserInfo},
        // Only the characters RFC 3986 allows, every escape whole.
        {"https://www.example.com/a%20b?q=%3F#frag", UrlProblem::None},
        {"https://www.example.com/a?b=c?d", UrlProblem::None},  // "?" may stand in a web query
        {"https://www.example.com/a%2", UrlProblem::BadEscape},
        {"https://www.example.com/a%zz", UrlProblem::BadEscape},
        {"https://www.example.com/100%", UrlProblem::BadEscape},
        {"https://www.example.com/\"onmouseover=x", UrlProblem::NotUrlCharacter},
        {"https://www.example.com/'a'", UrlProblem::NotUrlCharacter},
        {"https://www.example.com/`id`", UrlProblem::NotUrlCharacter},
        {"https://www.example.com/<script>", UrlProblem::NotUrlCharacter},
        {"https://www.example.com/{a}", UrlProblem::NotUrlCharacter},
        {"https://www.example.com/a|b", UrlProblem::NotUrlCharacter},
        {"https://www.example.com/a\\b", UrlProblem::NotUrlCharacter},
        {"https://www.example.com\\evil.example/", UrlProblem::NotUrlCharacter},
        {"https://www.example.com/a^b", UrlProblem::NotUrlCharacter},
        {"https://www.example.com/[x]", UrlProblem::NotUrlCharacter},
        {"https://www.example.com/a#b#c", UrlProblem::NotUrlCharacter},
        {"https://www.exa<mple.com/", UrlProblem::NotUrlCharacter},
        {"https://www.example.com/ a", UrlProblem::BadCharacter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.substr(0, 60));
        EXPECT_EQ(UrlOpener::checkWeb(c.url), c.problem);
    }
}

TEST(UrlOpener, MailLinksNeedOneAddressAndTheMailScheme) {
    struct Case {
        std::string link;
        UrlProblem problem;
    };
    const Case cases[] = {
        {"mailto:support@example.com?subject=Feedback%20for%20Tapwise&body=Your%20Message%3a",
         UrlProblem::None},
        {"MAILTO:support@example.com", UrlProblem::None},
        {"mailto:", UrlProblem::BadMailAddress},
        {"mailto:?subject=x", UrlProblem::BadMailAddress},
        {"mailto:support.example.com", UrlProblem::BadMailAddress},
        {"mailto:a@example.com,b@example.org", UrlProblem::BadMailAddress},
        {"mailto:a@b@example.com", UrlProblem::BadMailAddress},
        {"mailto:@example.com", UrlProblem::BadMailAddress},
        {"mailto:a@example.com&cc=b@example.org", UrlProblem::BadMailAddress},
        {"mailto:a@example.com?subject=two words", UrlProblem::BadCharacter},
        {"mailto:a@b.c?cc=x@evil.example&bcc=y@evil.example", UrlProblem::HeaderField},
        {"mailto:a@b.c?subject=x&bcc=y@evil.example", UrlProblem::HeaderField},
        {"mailto:a@b.c?to=y@evil.example", UrlProblem::HeaderField},
        {"mailto:a@b.c?subject=x&subject=y", UrlProblem::HeaderField},
        {"mailto:a@b.c?subject", UrlProblem::HeaderField},
        {"mailto:a@b.c?cc=x@evil.example?subject=Hi&body=Yo", UrlProblem::SecondQuery},
        {"mailto:a@b.c?subject=a%2", UrlProblem::BadEscape},
        {"mailto:a@b.c?subject=`id`", UrlProblem::NotUrlCharacter},
        {"mailto:a@b.c?body=x#y", UrlProblem::NotUrlCharacter},
        {"mailto:\"a\"@b.c", UrlProblem::BadMailAddress},
        {"mailto:a`id`@b.c", UrlProblem::BadMailAddress},
        {"mailto:<a@b.c>", UrlProblem::BadMailAddress},
        {"mailto:a@b.c\\", UrlProblem::BadMailAddress},
        {"mailto:a{}|^@b.c", UrlProblem::BadMailAddress},
        {"mailto:a@b", UrlProblem::BadMailAddress},
        {"mailto:a@1.2.3.4", UrlProblem::BadMailAddress},
        {"mailto:first.last+tag@mail.example.org?body=Hi", UrlProblem::None},
        {"https://www.example.com", UrlProblem::BadScheme},
        {"javascript:a@b", UrlProblem::BadScheme},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(UrlOpener::checkMail(c.link), c.problem);
    }
}

TEST(UrlOpener, AConfiguredMailAddressIsOneAddressAndNothingElse) {
    struct Case {
        std::string address;
        UrlProblem problem;
    };
    const Case cases[] = {
        {"support@example.com", UrlProblem::None},
        {"", UrlProblem::Empty},
        {"a@b.c?cc=x@evil.example&bcc=y@evil.example", UrlProblem::HeaderField},
        {"a@b.c?subject=mine", UrlProblem::HeaderField},
        {"a@b.c?x?y", UrlProblem::HeaderField},
        {"a@b.c,x@evil.example", UrlProblem::BadMailAddress},
        {"\"a\"@b.c", UrlProblem::BadMailAddress},
        {"a@b.c d@e.f", UrlProblem::BadCharacter},
        {"a@b.c\n", UrlProblem::BadCharacter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(UrlOpener::checkMailAddress(c.address), c.problem);
        EXPECT_NE(describe(c.problem), "unknown");
    }
}

TEST(UrlOpener, TheRecorderKeepsWhatWouldOpenAndRefusalsAreLogged) {
    Engine engine;
    auto& urls = engine.system<UrlOpener>();
    ASSERT_NE(urls.recorder(), nullptr) << "nothing opens for real until the window installs its launcher";
    LogCapture logs;
    EXPECT_TRUE(urls.openWeb("https://www.example.com/privacy"));
    EXPECT_FALSE(urls.openWeb("javascript:alert(1)"));
    // The hex escape ends at the letter x, which is no hex digit, so the path is byte 1 followed
    // by x.
    EXPECT_FALSE(urls.openWeb("https://www.example.com/\x01x"));
    // Each entry point takes its own scheme only; a good web address is refused here.
    EXPECT_FALSE(urls.openMail("https://www.example.com"));
    EXPECT_TRUE(urls.openMail("mailto:support@example.com?subject=Hi"));
    const std::vector<std::string> expected{"https://www.example.com/privacy",
                                            "mailto:support@example.com?subject=Hi"};
    // Accepted addresses are kept in call order, web and mail in one list, and the three refused
    // ones leave no trace in it.
    EXPECT_EQ(urls.opened(), expected);
    EXPECT_EQ(urls.recorder()->urls, expected);
    EXPECT_TRUE(logs.contains("URL refused (not an address this app opens): javascript:alert(1)"));
    EXPECT_TRUE(
        logs.contains("URL refused (a control character, a space or a byte outside printable ASCII): "
                      "https://www.example.com/\\x01x"))
        << "the log shows a control character, never writes it";
    EXPECT_TRUE(logs.contains("URL recorded (not opened here): https://www.example.com/privacy"));

    const std::string huge(100000, 'x');
    EXPECT_FALSE(urls.openWeb("https://www.example.com/" + huge));
    // The address has 24 + 100000 = 100024 bytes; the log line keeps 160 of them and then states
    // the full length. back() reads the newest line, so no other logging may come between the call
    // and this check.
    EXPECT_EQ(logs.lines().back().size(), std::string("URL refused (longer than 2048 bytes): ").size() + 160 +
                                              std::string("... (100024 bytes)").size())
        << "a long address is cut in the log";
}

/** A system that says no, and counts what it was given. */
class RefusingLauncher : public UrlLauncher {
  public:
    explicit RefusingLauncher(int& calls) : calls_(calls) {}
    // False tells the opener that the system did not open the address.
    bool launch(const std::string&) override {
        ++calls_;
        return false;
    }

  private:
    // Refers to the test's own counter, since the opener takes ownership of the launcher. The
    // counter must be alive whenever launch() can run.
    int& calls_;
};

TEST(UrlOpener, ALauncherThatFailsIsReportedAndARefusedAddressNeverReachesIt) {
    Engine engine;
    auto& urls = engine.system<UrlOpener>();
    int calls = 0;
    urls.setLauncher(std::make_unique<RefusingLauncher>(calls));
    // Installing a launcher takes the recorder away, so code that asks for it has to expect null.
    EXPECT_EQ(urls.recorder(), nullptr);
    LogCapture logs;
    // The address is well formed, so it reaches the launcher, and the launcher's refusal becomes
    // the result.
    EXPECT_FALSE(urls.openWeb("https://www.example.com"));
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(logs.contains("URL could not be opened: https://www.example.com"));
    EXPECT_FALSE(urls.openWeb("file:///x"));
    // The count stays at 1: the scheme check turned the address down before the launcher was
    // called.
    EXPECT_EQ(calls, 1);
    urls.setLauncher(nullptr);
    ASSERT_NE(urls.recorder(), nullptr) << "no launcher means the recorder again";
    EXPECT_TRUE(urls.openWeb("https://www.example.com"));
}

}  // namespace
