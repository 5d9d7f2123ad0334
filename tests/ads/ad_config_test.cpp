// The ad configuration document against a real server on 127.0.0.1: the member rules, the first and
// the second start, a server that is down, documents that are not usable, the cached copy and the
// stamp under the ad document's own preference key.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "ads/cross_promo_files.hpp"
#include "engine/net/http.hpp"
#include "engine/storage/prefs.hpp"
#include "tests/ads/ads_world.hpp"
#include "tests/support/loopback_server.hpp"

namespace adstest {
namespace {

using nettest::LoopbackServer;
using tapwise::AdConfig;
using tapwise::AdManager;

// Shared by the address setting, the served replies and the hit counts, which have to agree on it.
const std::string kPath = "/ads/config.json";

// Each argument is pasted in as raw JSON, so the caller supplies the quotes: "\"7\"" makes a
// string and "7" a number. That lets a case put a value of the wrong type, or null, in one place.
std::string document(const std::string& update, const std::string& admob, const std::string& saVideo,
                     const std::string& saIntertitial, const std::string& admobBanner,
                     const std::string& saBanner) {
    return "{\"update\": " + update + ", \"interstitial\": {\"admob\": " + admob +
           ", \"saVideo\": " + saVideo + ", \"saIntertitial\": " + saIntertitial +
           "}, \"banners\": {\"admobBanner\": " + admobBanner + ", \"saBanner\": " + saBanner + "}}";
}

// Weights may be whole numbers or strings holding one, with spaces or a sign: " -2 " gives -2. A
// banner is on only for true or the string "True"; "true", "yes", 1, {} and [] read as off. The
// stamp is kept as text, so 7.5 becomes "7.5" and true becomes "True". The last case drops the
// first 15 characters of a built document, {"update": "7", with its comma, to put an unknown
// member in front of the rest, which must be ignored.
TEST(AdConfigDocument, MemberRules) {
    struct Case {
        std::string text;
        std::string update;
        int admob, saVideo, saIntertitial;
        bool admobBanner, saBanner;
    } cases[] = {
        {document("\"7\"", "40", "29", "30", "true", "false"), "7", 40, 29, 30, true, false},
        {document("7", "\"30\"", "\" -2 \"", "\"+5\"", "\"True\"", "\"true\""), "7", 30, -2, 5, true, false},
        {document("true", "0", "0", "99", "false", "true"), "True", 0, 0, 99, false, true},
        {document("7.5", "30.0", "1", "2", "1", "\"yes\""), "7.5", 30, 1, 2, false, false},
        {document("\"\"", "1", "2", "3", "{}", "[]"), "", 1, 2, 3, false, false},
        {"{\"update\": \"7\", \"extra\": 1, " + document("\"7\"", "1", "2", "3", "true", "true").substr(15),
         "7", 1, 2, 3, true, true},
    };
    for (const auto& c : cases) {
        auto config = AdConfig::read(c.text);
        ASSERT_TRUE(config.has_value()) << c.text;
        EXPECT_EQ(config->update, c.update) << c.text;
        EXPECT_EQ(config->admob, c.admob) << c.text;
        EXPECT_EQ(config->saVideo, c.saVideo) << c.text;
        EXPECT_EQ(config->saIntertitial, c.saIntertitial) << c.text;
        EXPECT_EQ(config->admobBanner, c.admobBanner) << c.text;
        EXPECT_EQ(config->saBanner, c.saBanner) << c.text;
    }

    // Not usable: the document is read whole or not at all.
    const std::string unusable[] = {
        "not json",
        "[1, 2]",
        document("null", "1", "2", "3", "true", "true"),
        document("{}", "1", "2", "3", "true", "true"),
        document("\"7\"", "\"30.5\"", "2", "3", "true", "true"),
        document("\"7\"", "1", "99999999999", "3", "true", "true"),
        document("\"7\"", "1", "2", "true", "true", "true"),
        document("\"7\"", "1", "2", "null", "true", "true"),
        document("\"7\"", "1", "2", "3", "null", "true"),
        "{\"update\": \"7\", \"interstitial\": {\"admob\": 1, \"saVideo\": 2, \"saIntertitial\": 3}}",
        "{\"update\": \"7\", \"interstitial\": {\"admob\": 1, \"saVideo\": 2}, "
        "\"banners\": {\"admobBanner\": true, \"saBanner\": true}}",
    };
    // One bad or absent member spoils the whole document, and a reason must be given each time.
    // The line is fine in places: the number 30.0 is a weight but the string "30.5" is not, and {}
    // turns a banner off while null is refused.
    for (const auto& text : unusable) {
        std::string why;
        EXPECT_FALSE(AdConfig::read(text, &why).has_value()) << text;
        EXPECT_FALSE(why.empty()) << text;
    }
}

// Runs the app's title scene against a local server. The tests serve a document, start the app one
// or more times, and then compare three places that have to agree: the cached file, the stamp in
// the preferences and the values on the ad manager.
class AdConfigTest : public AdsWorld {
  protected:
    // The test framework builds a new fixture for each test, so hit counts start afresh there, but
    // they add up over several starts within one test.
    LoopbackServer server;

    // The address has to be in place before a test opens the title, since that is when the
    // download is made.
    void SetUp() override {
        AdsWorld::SetUp();
        tw::Settings::set("adConfigAddress", server.url(kPath));
    }

    fs::path cacheFile() const { return dataDir / "JsonFile.json"; }
    // Read in binary so that the comparison with the served body is byte for byte. A missing file
    // gives an empty string, not an error.
    std::string cached() const {
        std::ifstream in(cacheFile(), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    /** When the last download of the start was handed over. */
    double fetchedAt = 0;

    /** A start of the app: the title, its downloads, then frames until the set-up has run its course. */
    void start() {
        openTitle();
        auto& client = engine().system<tw::HttpClient>();
        // The time is taken once no request is left, and the banner checks measure from it. The
        // further 1.2 seconds leave room for the banner, which is due one second after that
        // moment.
        ASSERT_TRUE(nettest::stepUntil(*run, [&] { return client.inFlight() == 0; }));
        fetchedAt = run->time();
        ASSERT_TRUE(nettest::stepUntil(*run, [&] { return run->time() > fetchedAt + 1.2; }));
    }
    /** The start with the time the document was applied: steps until its "added to load " line. */
    double startUntilApplied() {
        openTitle();
        // EXPECT and not ASSERT, because ASSERT can only be used in functions that return nothing.
        EXPECT_TRUE(nettest::stepUntil(*run, [&] { return run->logs().contains("added to load "); }));
        const double at = run->time();
        EXPECT_TRUE(nettest::stepUntil(*run, [&] { return run->time() > at + 1.2; }));
        return at;
    }
    // The values in force when no document has been applied. They differ from the 30, 20 and 49
    // that most tests serve, so a document applied by mistake shows up.
    void expectSceneValues() {
        EXPECT_EQ(ads().AdmobWeight, 40);
        EXPECT_EQ(ads().SuperAIntertitialWeight, 30);
        EXPECT_EQ(ads().SuperAVideoWeight, 29);
        EXPECT_TRUE(ads().admobBanner);
        EXPECT_FALSE(ads().saBanner);
    }
    /** The banner-and-interstitial network's banner was started one second after the downloads. */
    void expectBannerStartedAfterASecond() {
        // Needs a preceding start(), which sets fetchedAt. The tolerance, 0.5 / 30, is about 0.017
        // seconds, so a first show from roughly 0.983 to 1.017 seconds after the downloads passes.
        auto shows = bannerNet().calls("banner.show");
        ASSERT_FALSE(shows.empty());
        EXPECT_NEAR(shows.front().time - fetchedAt, 1.0, 0.5 / 30);
    }
};

TEST_F(AdConfigTest, AFirstStartCachesTheDocumentAndItsStampAndStartsTheBannerASecondLater) {
    // Mixes the accepted forms on purpose: one weight is a string, and the two banner members
    // differ only in that "true" is quoted for the first. The quoted one reads as off and the
    // plain one as on, so just the child-directed network may act.
    const std::string body = document("\"7\"", "\"30\"", "20", "49", "\"true\"", "true");
    server.serve(kPath, body, "application/json");
    const double applied = startUntilApplied();
    EXPECT_EQ(tw::Prefs::getString(AdManager::kStampKey), "7");
    EXPECT_EQ(cached(), body);
    EXPECT_EQ(ads().AdmobWeight, 30) << "a string holding 30";
    EXPECT_EQ(ads().SuperAVideoWeight, 20);
    EXPECT_EQ(ads().SuperAIntertitialWeight, 49);
    EXPECT_FALSE(ads().admobBanner) << "\"true\" in lower case is off";
    EXPECT_TRUE(ads().saBanner);
    EXPECT_EQ(ads().jsonVersion, "7");
    // The lines are matched as written, including the two spaces after "load".
    for (const char* line : {"good", "added to load  Admob - False SA - True", "Admob Banner : False",
                             "SA Banner : True", "Admob Weight : 30", "SA Video Weight : 20",
                             "SA Intertitial Weight : 49", "Admanager SA Start Banners"})
        EXPECT_TRUE(run->logs().contains(line)) << line;
    auto loads = childNet().calls("banner.load");
    // Exactly one load, timed from the moment the document was applied, and no show on the other
    // network.
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_NEAR(loads[0].time - applied, 1.0, 0.5 / 30) << "the child-directed banner, a second later";
    EXPECT_TRUE(bannerNet().calls("banner.show").empty());
    EXPECT_EQ(server.hits(kPath), 1);
    // No temporary file may be left beside the finished cache.
    EXPECT_FALSE(fs::exists(dataDir / "JsonFile.json.tmp"));
}

// The first start fills the cache with weights 30, 20 and 49. The file is then replaced by one
// with 10, 10 and 79 under the same stamp, while the server goes on sending the first document. A
// weight of 10 after the second start can therefore only come from the copy.
TEST_F(AdConfigTest, ASecondStartWithTheSameStampWritesNothingAndAppliesTheCachedCopy) {
    server.serve(kPath, document("\"7\"", "30", "20", "49", "true", "false"), "application/json");
    start();
    ASSERT_EQ(tw::Prefs::getString(AdManager::kStampKey), "7");

    // The cached copy now says something else under the same stamp: a start that used it shows.
    const std::string copy = document("\"7\"", "10", "10", "79", "false", "false");
    { std::ofstream(cacheFile(), std::ios::binary | std::ios::trunc) << copy; }
    // Taken after the replacement and before the second start. Comparing the time as well as the
    // content also catches a rewrite with identical bytes.
    const auto written = fs::last_write_time(cacheFile());
    start();
    EXPECT_EQ(cached(), copy);
    EXPECT_EQ(fs::last_write_time(cacheFile()), written);
    EXPECT_EQ(tw::Prefs::getString(AdManager::kStampKey), "7");
    EXPECT_EQ(ads().AdmobWeight, 10);
    EXPECT_EQ(ads().SuperAIntertitialWeight, 79);
    // The copy has both banners off, yet the first one must end up on: with neither chosen, that
    // network is the fallback.
    EXPECT_TRUE(ads().admobBanner) << "both off: the banner-and-interstitial network's";
    expectBannerStartedAfterASecond();
    EXPECT_EQ(server.hits(kPath), 2) << "one download per start";
}

// The 404 case carries a complete, readable document, so it shows that the status decides and the
// body of a failed reply is not applied.
TEST_F(AdConfigTest, AServerThatIsDownOrFailsLeavesTheSceneValuesAndTheBanner) {
    struct Case {
        std::string what;
        nettest::Reply reply;
        bool closedPort;
    } cases[] = {
        {"closed port", {}, true},
        {"404", nettest::withStatus(404, document("\"7\"", "1", "2", "3", "true", "true")), false},
        {"500", nettest::withStatus(500, "oops"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Nothing listens at this address, so the case's reply is not used.
        if (c.closedPort)
            tw::Settings::set("adConfigAddress", LoopbackServer::closedPortUrl(kPath));
        else
            server.serve(kPath, c.reply);
        start();
        expectSceneValues();
        expectBannerStartedAfterASecond();
        // A failed download must leave neither a cache file nor a stamp; a stamp without its
        // document would make a later start take the document for unchanged.
        EXPECT_FALSE(fs::exists(cacheFile()));
        EXPECT_FALSE(tw::Prefs::hasKey(AdManager::kStampKey));
        EXPECT_FALSE(run->logs().contains("good"));
        EXPECT_TRUE(
            run->logs().contains("The ad configuration could not be downloaded from http://127.0.0.1:"))
            << "said, with the address and the reason, not only with --verbose";
        // Undoes the closed-port address so that the next case reaches the server again.
        tw::Settings::set("adConfigAddress", server.url(kPath));
    }
}

TEST_F(AdConfigTest, ADocumentThatIsNotUsableChangesNothing) {
    // A cached copy from an earlier start stays as it is.
    const std::string earlier = document("\"6\"", "1", "1", "97", "false", "true");
    { std::ofstream(cacheFile(), std::ios::binary) << earlier; }
    tw::Prefs::setString(AdManager::kStampKey, "6");
    // Two bodies that are not valid JSON, then two that are but have an unusable member: a weight
    // that is no number and a banner that is null. A pass leaves the stored state as it found it,
    // which is why the four can run in a row.
    for (const std::string& body : {std::string("{\"update\": \"7\""), std::string("<html>busy</html>"),
                                    document("\"7\"", "\"lots\"", "2", "3", "true", "true"),
                                    document("\"7\"", "1", "2", "3", "true", "null")}) {
        SCOPED_TRACE(body);
        server.serve(kPath, body, "application/json");
        start();
        // The scene's 40, 30 and 29 are expected and not the 1, 97 and 1 of the stored copy: an
        // unusable download does not fall back to the cache.
        expectSceneValues();
        expectBannerStartedAfterASecond();
        EXPECT_TRUE(run->logs().contains("The ad configuration is not usable"));
        EXPECT_EQ(cached(), earlier);
        EXPECT_EQ(tw::Prefs::getString(AdManager::kStampKey), "6");
    }
}

// The stored stamp equals the served one, so the start turns to the cached copy, finds it cut off
// in the middle and has to download again. That accounts for two hits in a single start, after
// which the file holds the served body and its weight of 30 is in use.
TEST_F(AdConfigTest, ACachedCopyThatCannotBeReadIsRemovedAndFetchedOnceMore) {
    const std::string body = document("\"7\"", "30", "20", "49", "true", "false");
    server.serve(kPath, body, "application/json");
    tw::Prefs::setString(AdManager::kStampKey, "7");
    { std::ofstream(cacheFile(), std::ios::binary) << "{\"update\": \"7\", \"interst"; }
    start();
    EXPECT_TRUE(run->logs().contains("The cached ad configuration cannot be read"));
    EXPECT_EQ(server.hits(kPath), 2);
    EXPECT_EQ(cached(), body);
    EXPECT_EQ(ads().AdmobWeight, 30);
    expectBannerStartedAfterASecond();
}

// Tells which stamp is compared: the served one against the ad document's own preference. The
// cached file always says "old" inside, yet the last case still counts as unchanged, because the
// preference holds "7". The second case needs an absent key to be told apart from a stored empty
// stamp.
TEST_F(AdConfigTest, TheStampIsTheAdDocumentsOwnAndAMissingOneCountsAsChanged) {
    struct Case {
        std::string update;
        bool stored;           // our key holds the stamp before the start
        std::string storedAs;  // ... this one
        bool written;          // the start rewrites the cache
    } cases[] = {
        {"\"7\"", false, "", true},   // nothing stored: changed
        {"\"\"", false, "", true},    // an empty stamp with no key is changed too
        {"\"7\"", true, "6", true},   // another stamp
        {"\"7\"", true, "7", false},  // the same stamp
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.update + (c.stored ? " over " + c.storedAs : " with no key"));
        // Clears the stamp that an earlier case stored; the two neighbouring keys are planted
        // again after it. Both hold "7", so reading either by mistake would make the first case
        // look unchanged.
        tw::Prefs::deleteAll();
        // The cross-promotion document's stamp, and the key both documents once shared: neither is ours.
        tw::Prefs::setString(tapwise::crosspromo::kVersionKey, "7");
        tw::Prefs::setString("jsonversion", "7");
        if (c.stored) tw::Prefs::setString(AdManager::kStampKey, c.storedAs);
        const std::string previous = document("\"old\"", "1", "1", "1", "true", "false");
        { std::ofstream(cacheFile(), std::ios::binary | std::ios::trunc) << previous; }
        const std::string body = document(c.update, "30", "20", "49", "true", "false");
        server.serve(kPath, body, "application/json");
        start();
        // The served document and the old copy differ in their weight, 30 against 1, so the file
        // and the applied value each show which of the two was used.
        EXPECT_EQ(cached(), c.written ? body : previous);
        EXPECT_EQ(ads().AdmobWeight, c.written ? 30 : 1);
        // The keys that belong to others must come through the start untouched.
        EXPECT_EQ(tw::Prefs::getString(tapwise::crosspromo::kVersionKey), "7");
        EXPECT_EQ(tw::Prefs::getString("jsonversion"), "7");
        if (c.written) {
            EXPECT_EQ(tw::Prefs::getString(AdManager::kStampKey), ads().jsonVersion);
        }
    }
}

// The stamp says unchanged but there is no copy to apply, so the document is needed a second time
// within the same start. The two passes differ only in how that second download ends.
TEST_F(AdConfigTest, WithTheStampStoredAndNoCopyTheDocumentIsFetchedAgainAndMustArriveWhole) {
    for (bool secondFails : {false, true}) {
        SCOPED_TRACE(secondFails ? "second download fails" : "second download arrives");
        // With an error code, remove() does not throw when something goes wrong.
        std::error_code ec;
        fs::remove(cacheFile(), ec);
        tw::Prefs::setString(AdManager::kStampKey, "7");
        const std::string body = document("\"7\"", "30", "20", "49", "true", "false");
        server.serve(kPath, body, "application/json");
        // The server counts across both passes, so each one measures from its own starting count.
        const int hits = server.hits(kPath);
        // Opens the title directly instead of calling start(), because the reply has to change
        // between the two downloads of one start.
        openTitle();
        ASSERT_TRUE(server.waitForHits(kPath, hits + 1));
        // Swapped once the first request has been counted, so it is the second that meets the 404.
        // Its body is again the full document, which must not be used.
        if (secondFails) server.serve(kPath, nettest::withStatus(404, body));
        ASSERT_TRUE(nettest::stepUntil(*run, [&] { return run->time() > 2.0; }));
        // Exactly two requests: a failed second download is not followed by a third.
        EXPECT_EQ(server.hits(kPath), hits + 2);
        if (secondFails) {
            // Differs from a failure of the first download, after which the scene's values are
            // kept and the banner still starts.
            EXPECT_FALSE(fs::exists(cacheFile()));
            expectSceneValues();
            EXPECT_TRUE(bannerNet().calls("banner.show").empty()) << "set-up ends there, without a banner";
            EXPECT_TRUE(run->logs().contains("The ad configuration could not be fetched again"));
        } else {
            EXPECT_EQ(cached(), body);
            EXPECT_EQ(ads().AdmobWeight, 30);
            EXPECT_FALSE(bannerNet().calls("banner.show").empty());
        }
    }
}

TEST_F(AdConfigTest, NoAddressMeansNoRequestAndTheSceneValues) {
    tw::Settings::set("adConfigAddress", "");
    // With no request in flight the first wait in start() ends at once, and the banner's one
    // second is counted from there.
    start();
    EXPECT_EQ(server.totalHits(), 0);
    expectSceneValues();
    expectBannerStartedAfterASecond();
    EXPECT_FALSE(fs::exists(cacheFile()));
}

}  // namespace
}  // namespace adstest
