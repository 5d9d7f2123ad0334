// The cross-promotion panel against a real server on 127.0.0.1: the document
// and its 31 pictures downloaded and cached by stamp, later starts from the
// cache, restarts after image errors, cache names that stay in the data
// folder, and the panel's display and its store links behind the gate.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "ads/canvas_cross_promo.hpp"
#include "engine/backend/headless/runner.hpp"
#include "engine/messages/dispatcher.hpp"
#include "engine/net/http.hpp"
#include "engine/net/picture_worker.hpp"
#include "engine/net/url_opener.hpp"
#include "engine/render/sprite.hpp"
#include "engine/storage/app_data.hpp"
#include "engine/storage/atomic_file.hpp"
#include "engine/storage/prefs.hpp"
#include "parent/parent_lock.hpp"
#include "scenes/cross_promo_panel.hpp"
#include "scenes/parent_panels.hpp"
#include "scenes/scene_kit.hpp"
#include "tests/app/app_test_support.hpp"
#include "tests/support/loopback_server.hpp"
#include "tests/support/test_images.hpp"

namespace {

namespace fs = std::filesystem;
using tapwise::CanvasCrossPromo;
namespace crosspromo = tapwise::crosspromo;
// Image numbers run from 1 to `kImages`, while the panel's arrays count from 0: image n sits in
// `UIObj[n - 1]` and `AppName[n - 1]`. The literal indices in the tests follow this, so image 19
// is read as `UIObj[18]`.
constexpr int kImages = crosspromo::kImages;

// Reads in binary so the result can be compared byte for byte. A file that is missing or cannot be
// opened gives an empty string instead of an exception, and the comparison in the test then fails.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Replaces whatever the file held. The stream is a temporary that closes at the end of the
// statement, so the bytes are written out before the next `open()` reads them.
void writeFile(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

/** The tile backgrounds come as JPEG, everything else as PNG. */
bool servedAsJpeg(int n) {
    // Images 1 to 7 are the panel's fixed parts. From 8 on, each tile takes an even number for its
    // background and the next odd one for its icon, so 8 and 30 are JPEG while 9 and 31 are PNG.
    return n >= 8 && n % 2 == 0;
}

/** What the test server serves: a document for one app and its 31 pictures, each a little different. */
struct PromoSite {
    std::string appId = "A1";
    // Written as `lastNetworkUpdate` and found again at the end of the cache file names, as in
    // `_v1.png`. The server holds finished text, so a new value has no effect until
    // `serveDocument()` is called again.
    std::string stamp = "1";
    // One element longer than the number of images, so that an image number can be the index
    // directly. Element 0 stays unused.
    std::array<std::string, kImages + 1> names;  // by image number; "Pic<N>" unless a test renames it
    std::map<int, std::string> links;            // link keys by image number
    PromoSite() {
        for (int n = 1; n <= kImages; ++n) names[static_cast<size_t>(n)] = "Pic" + std::to_string(n);
        links[4] = "https://store.example.com/store/apps/details?id=com.example.app1";
        // Only image 4 and the tile icons get a link. The numbers go on from `app1` without a gap:
        // icon 9 gives (9 - 5) / 2 = 2, icon 11 gives 3, and icon 31 gives 13.
        for (int n = 9; n <= kImages; n += 2)
            links[n] = "https://store.example.com/store/apps/details?id=com.example.app" +
                       std::to_string((n - 5) / 2);
    }

    // The path depends on the image number alone, not on stamp or name. A test can therefore
    // rename a picture or raise the stamp and still count its downloads under the same path.
    static std::string imagePath(int n) {
        return "/img/" + std::to_string(n) + (servedAsJpeg(n) ? ".jpg" : ".png");
    }
    // Gives the same bytes for the same number on every call, so a test can call it again to get
    // what the server sent. Sizes vary with the number: image 12 is 3 + 2 = 5 wide and 2 + 0 = 2
    // high.
    static std::string bytes(int n) {
        const tw::Image img =
            nettest::patternImage(3 + n % 5, 2 + n % 3, static_cast<uint8_t>(n), servedAsJpeg(n));
        return servedAsJpeg(n) ? nettest::jpegBytes(img) : nettest::pngBytes(img);
    }

    // Built anew from the current fields at each call and used both as the served text and as the
    // expected content of the cached file. The two match only while `site` is unchanged since the
    // last `serveDocument()`.
    [[nodiscard]] std::string document(const nettest::LoopbackServer& server) const {
        nlohmann::json app = nlohmann::json::object();
        for (int n = 1; n <= kImages; ++n) {
            app[crosspromo::nameKey(n)] = names[static_cast<size_t>(n)];
            app[crosspromo::downloadKey(n)] = server.url(imagePath(n));
        }
        for (const auto& [n, link] : links) app[crosspromo::linkKey(n)] = link;
        // A second app's object stands beside the wanted one, so the panel has to choose by app
        // id. The JSON library sorts keys, which puts "A1" first and `lastNetworkUpdate` last in
        // the text; the cut-off body in a later test depends on that.
        nlohmann::json doc = {
            {"lastNetworkUpdate", stamp}, {appId, app}, {"OtherApp", {{"image1Background", "x"}}}};
        return doc.dump(2);
    }
};

// Each test gets its own server, data folder and empty preferences, and may then live through
// several starts on them. The usual order is to serve replies, call `open()`, which builds the
// scene, and then `settle()`, which runs the start and waits for the work it sets off. Server
// hits, files and preferences last through all the starts of a test, while the engine and the
// panel are new at each `open()`.
class CrossPromoTest : public ::testing::Test {
  protected:
    apptest::RealData data;
    nettest::LoopbackServer server;
    PromoSite site;
    fs::path root;    // holds the data folder, so a file that escaped it would show here
    fs::path folder;  // the app data folder
    std::unique_ptr<tw::HeadlessRunner> run;
    // Called from the scene builder, right after the panel is added. It stays set, so every later
    // `open()` in the same test applies it again.
    std::function<void(CanvasCrossPromo&)> configure;  // scene tweaks before the panel starts

    void SetUp() override {
        tw::Prefs::close();
        tw::Prefs::deleteAll();
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The process id and the test name make the folder unique, so test processes running side
        // by side do not share a cache.
        root =
            fs::temp_directory_path() / ("tapwise-promo-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(root);
        folder = root / "data";
        fs::create_directories(folder);
        tw::AppData::setFolder(folder);
    }
    void TearDown() override {
        // The engine goes first, while the data folder still exists, and only then is the folder
        // setting cleared and the folder deleted.
        run.reset();
        tw::AppData::setFolder({});
        std::error_code ec;
        // The overload with an error code does not throw, so a folder that cannot be removed does
        // not end the test run.
        fs::remove_all(root, ec);
    }

    std::string docUrl() const { return server.url("/promo.json"); }
    // Renders the document at this moment. Changes to `site` made later are not served until this
    // is called again.
    void serveDocument() { server.serve("/promo.json", site.document(server), "application/json"); }
    void serveAll() {
        serveDocument();
        for (int n = 1; n <= kImages; ++n)
            server.serve(PromoSite::imagePath(n), PromoSite::bytes(n),
                         servedAsJpeg(n) ? "image/jpeg" : "image/png");
    }

    /** A new life of the panel: a fresh engine on the same data folder and preferences. */
    CanvasCrossPromo* open(std::string url, std::string appId) {
        // Ends the previous life before the next engine is made; a plain assignment would keep
        // both alive for a moment. Panel and gate pointers from the earlier `open()` are dangling
        // from here on, which is why tests take the new return value.
        run.reset();
        run = std::make_unique<tw::HeadlessRunner>();
        auto& client = run->engine().system<tw::HttpClient>();
        // Set before the scene is loaded, so that the limits already hold for the panel's first
        // requests.
        for (tw::HttpOptions* o : {&client.documentOptions, &client.imageOptions}) {
            o->totalTimeout = 5;
            o->connectTimeout = 5;
        }
        // The address and app id are captured by value because the builder is stored in the engine
        // and outlives this call's parameters. `this` is needed to reach `configure`.
        run->engine().registerScene("Promo", [url, appId, this](tw::Engine& e) {
            tapwise::scenekit::addCamera(e);
            auto* p = tapwise::promokit::addCrossPromo(e, url, appId);
            if (configure) configure(*p);
            tapwise::parentkit::addParentGate(e);
        });
        // Loading builds the scene, but the panel's start waits for the first frame. Right after
        // `open()` a test can thus still look at a panel that has requested nothing.
        run->load("Promo");
        return promo();
    }
    CanvasCrossPromo* open() { return open(docUrl(), site.appId); }
    CanvasCrossPromo* promo() { return run->engine().findObjectOfType<CanvasCrossPromo>(); }
    tapwise::ParentLock* gate() { return run->engine().findObjectOfType<tapwise::ParentLock>(); }
    tw::HttpClient& client() { return run->engine().system<tw::HttpClient>(); }
    const std::vector<std::string>& opened() { return run->engine().system<tw::UrlOpener>().opened(); }

    tw::PictureWorker& pictures() { return run->engine().system<tw::PictureWorker>(); }

    /** Runs the start, then frames until no request is in flight and no picture is being made. */
    void settle(double maxWallSeconds = 30) {
        // Without this frame the wait below would end at once, since nothing is in flight before
        // the start has run.
        run->frames(1);
        // Both conditions are needed: a finished download leaves the client's count but may still
        // be waiting for the picture thread. The limit is real time, not simulated time. A timeout
        // leaves only this helper, so the test itself goes on. The pause before a restart also
        // counts as idle, which is why the tests of restarts wait for a log line or for
        // `restarts()` instead.
        ASSERT_TRUE(nettest::stepUntil(
            *run, [&] { return client().inFlight() == 0 && pictures().pending() == 0; }, maxWallSeconds));
        run->frames(1);  // the readiness step after the last slot
    }
    /** A first start that downloads everything. */
    /**
     * Opens the panel and settles it with the log's warnings on stderr, as a run without --verbose says
     * them (each once); what went to stderr in `err`.
     */
    CanvasCrossPromo* openSaying(std::string& err) {
        // A warning is said once per key, so the keys are cleared to let this start say again what
        // an earlier one may have said.
        tw::Log::resetWarnedKeys();
        tw::Log::setWarningsToStderr(true, "tapwise: ");
        ::testing::internal::CaptureStderr();
        // Opening and settling both belong inside the capture, because the panel's start, and with
        // it the warnings about the cache, runs in the first frame of `settle()`.
        auto* p = open();
        settle();
        err = ::testing::internal::GetCapturedStderr();
        tw::Log::setWarningsToStderr(false);
        return p;
    }
    // Serves everything, then runs one complete first start. Afterwards the folder holds the
    // document and all pictures, the document has been asked for twice and each picture once; the
    // hit counts in the tests build on these numbers. Edits to `site` must come before the call to
    // be part of what is cached.
    CanvasCrossPromo* readyPanel() {
        serveAll();
        auto* p = open();
        settle();
        EXPECT_TRUE(p->IsReady);
        return p;
    }

    // Adds up every picture request since the test began, over all its starts. A second full
    // download therefore shows as `2 * kImages`, and a start served from the cache leaves the sum
    // as it was.
    int imageHits() const {
        int n = 0;
        for (int i = 1; i <= kImages; ++i) n += server.hits(PromoSite::imagePath(i));
        return n;
    }
    // Looks only at the top level of the data folder and only at `.png` files, so
    // `crosspromo.json` is left out. Pictures served as JPEG are included, since they too are
    // cached as PNG.
    std::set<std::string> cachedPictures() const {
        std::set<std::string> out;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".png") out.insert(entry.path().filename().string());
        return out;
    }
    // Builds names such as `A1_Pic9_v2.png`. Nothing is escaped here, so it suits only names
    // without special characters, and being a set it counts equal names once.
    std::set<std::string> expectedPictures(const std::string& stamp) const {
        std::set<std::string> out;
        for (int n = 1; n <= kImages; ++n)
            out.insert(site.appId + "_" + site.names[static_cast<size_t>(n)] + "_v" + stamp + ".png");
        return out;
    }
    // Checks slots 0 to `kImages - 1` only. `UIObj` has one more slot that stays empty, so
    // including it would make this false for good.
    bool allSlotsFilled(const CanvasCrossPromo& p) const {
        for (int k = 0; k < kImages; ++k)
            if (!p.UIObj[static_cast<size_t>(k)]) return false;
        return true;
    }
    bool readyButtonShown() { return run->find("CrossPromoButton") != nullptr; }
};

TEST_F(CrossPromoTest, FirstStartDownloadsTheDocumentTwiceAndCachesEveryPictureByStamp) {
    serveAll();
    auto* p = open();
    settle();

    EXPECT_EQ(server.hits("/promo.json"), 2) << "the update check and the load";
    EXPECT_EQ(imageHits(), kImages);
    for (int n = 1; n <= kImages; ++n) EXPECT_EQ(server.hits(PromoSite::imagePath(n)), 1) << n;
    EXPECT_EQ(cachedPictures(), expectedPictures("1"));
    // Compared as text, not as parsed JSON: the cache has to hold the document exactly as it was
    // served.
    EXPECT_EQ(readFile(folder / "crosspromo.json"), site.document(server));
    EXPECT_EQ(tw::Prefs::getString(crosspromo::kVersionKey), "1");
    EXPECT_FALSE(tw::Prefs::hasKey("jsonversion")) << "the ad configuration's key is left alone";

    EXPECT_TRUE(p->IsReady);
    EXPECT_TRUE(readyButtonShown());
    EXPECT_EQ(p->jsonVersion, "1");
    // Joining with an empty name gives the folder with a separator at its end, which is the form
    // expected of `saveImage`.
    EXPECT_EQ(p->saveImage, (folder / "").string());
    EXPECT_FALSE(p->UIObj[kImages]) << "the last slot is never filled";
    for (int n = 1; n <= kImages; ++n)
        EXPECT_EQ(p->AppName[static_cast<size_t>(n - 1)], "Pic" + std::to_string(n));

    // Every cached file is a PNG holding exactly what was decoded, JPEG downloads included.
    for (int n : {1, 8, 9, 30, 31}) {
        // The sample covers both formats and the ends of the number range: 1, 9 and 31 are served
        // as PNG, 8 and 30 as JPEG.
        SCOPED_TRACE(n);
        const std::string file = readFile(folder / ("A1_Pic" + std::to_string(n) + "_v1.png"));
        ASSERT_GE(file.size(), 8u);
        EXPECT_EQ(file.substr(0, 8), "\x89PNG\r\n\x1a\n");
        const tw::DecodedImage cached = tw::decodeImage(file);
        const tw::DecodedImage served = tw::decodeImage(PromoSite::bytes(n));
        ASSERT_TRUE(cached && served);
        // JPEG loses detail, so the expected pixels come from decoding the served bytes, not from
        // the pattern they were made of. This also shows that storing the picture as PNG loses
        // nothing more.
        EXPECT_EQ(cached.image->rgba, served.image->rgba);
        EXPECT_EQ(p->UIObj[static_cast<size_t>(n - 1)]->rgba, served.image->rgba);
    }
}

// Walks through a cached start frame by frame: the first reads the files, the second fills the
// slots, the third sets readiness. The exact frame counts are the point here, so `settle()` is not
// used until the order has been checked.
TEST_F(CrossPromoTest, AnUnchangedDocumentFillsEverySlotFromTheCacheOneFrameAfterTheStart) {
    readyPanel();
    const int docHits = server.hits("/promo.json");

    auto* p = open();
    EXPECT_FALSE(allSlotsFilled(*p));
    run->frames(1);  // start: every cached file read and handed to the picture thread
    EXPECT_FALSE(allSlotsFilled(*p)) << "decoding is no work of the main thread";
    run->frames(1);
    EXPECT_TRUE(allSlotsFilled(*p)) << "every slot filled from its file in the next frame";
    EXPECT_FALSE(p->IsReady);
    run->frames(1);
    EXPECT_TRUE(p->IsReady);
    EXPECT_TRUE(readyButtonShown());
    // The update check may still be in flight although the panel is ready, because readiness comes
    // from the cache alone. It has to finish before the document hits are counted.
    ASSERT_TRUE(nettest::stepUntil(*run, [&] { return client().inFlight() == 0; }));
    EXPECT_EQ(server.hits("/promo.json"), docHits + 1) << "the update check only";
    EXPECT_EQ(imageHits(), kImages) << "no picture downloaded again";
    EXPECT_EQ(cachedPictures(), expectedPictures("1"));
}

// Two starts are needed for a new stamp. The first still fills its slots from the cached document
// while its update check stores the new one; the second reads that document and finds no file
// named with the new stamp, so it downloads everything.
TEST_F(CrossPromoTest, ANewStampTakesEffectAtTheNextStartAndKeepsTheOldFiles) {
    readyPanel();
    site.stamp = "2";
    // The document alone is served again, as the picture addresses do not depend on the stamp.
    serveDocument();

    // This life shows the cached document; the update check stores the new one.
    auto* p = open();
    settle();
    EXPECT_EQ(p->jsonVersion, "1");
    EXPECT_TRUE(p->IsReady);
    EXPECT_EQ(imageHits(), kImages);
    EXPECT_EQ(tw::Prefs::getString(crosspromo::kVersionKey), "2");
    EXPECT_EQ(readFile(folder / "crosspromo.json"), site.document(server));

    // The next life downloads all 31 again under the new stamp.
    p = open();
    settle();
    EXPECT_EQ(p->jsonVersion, "2");
    EXPECT_TRUE(p->IsReady);
    EXPECT_EQ(imageHits(), 2 * kImages);
    std::set<std::string> both = expectedPictures("1");
    // The expectation becomes the union of both stamps, two files for every picture.
    both.merge(expectedPictures("2"));
    EXPECT_EQ(cachedPictures(), both) << "files of the old stamp stay";
}

TEST_F(CrossPromoTest, TheUpdateCheckStoresOnlyACompleteDocumentWithAStamp) {
    readyPanel();
    const std::string cached = readFile(folder / "crosspromo.json");
    // Raised before the replies are built, because their bodies are rendered in the table. If one
    // of them were stored by mistake, the version key would read "2" and the cached text would
    // differ.
    site.stamp = "2";
    struct Case {
        const char* what;
        nettest::Reply reply;
    } cases[] = {
        {"an error answer with a document body", nettest::withStatus(404, site.document(server))},
        {"a server error", nettest::withStatus(500, site.document(server))},
        {"not JSON", nettest::withStatus(200, "<html>maintenance</html>")},
        {"JSON without a stamp", nettest::withStatus(200, R"({"A1": {"image1Background": "x"}})")},
        {"a stamp that is no text", nettest::withStatus(200, R"({"lastNetworkUpdate": {"v": 2}})")},
        {"a cut-off body", nettest::withStatus(200, site.document(server).substr(0, 200))},
    };
    // The first two replies carry a complete document, so only the status can rule them out. The
    // cut-off one ends within the first app's entries, before the stamp at the end of the text.
    // Every round starts from the same good cache.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.serve("/promo.json", c.reply);
        auto* p = open();
        settle();
        EXPECT_TRUE(p->IsReady) << "the cached document still serves";
        EXPECT_EQ(readFile(folder / "crosspromo.json"), cached);
        EXPECT_EQ(tw::Prefs::getString(crosspromo::kVersionKey), "1");
    }
    // Nothing answering at all changes nothing either.
    auto* p = open(nettest::LoopbackServer::closedPortUrl("/promo.json"), site.appId);
    settle();
    EXPECT_TRUE(p->IsReady);
    EXPECT_EQ(readFile(folder / "crosspromo.json"), cached);
}

TEST_F(CrossPromoTest, ACachedDocumentThatIsNoDocumentIsDownloadedAgain) {
    readyPanel();
    // The stored version key still says "1", the stamp the server also has. The panel therefore
    // has to notice from the text itself that the cached copy is unusable.
    writeFile(folder / "crosspromo.json", "{\"lastNetworkUpdate\": ");  // a run cut off while writing it
    const int docHits = server.hits("/promo.json");
    std::string err;
    auto* p = openSaying(err);
    EXPECT_EQ(
        err,
        "tapwise: CanvasCrossPromo: the cached crosspromo.json is not JSON with a \"lastNetworkUpdate\"; "
        "downloading the document again\n")
        << "said once without --verbose";
    // Two more requests, as on a first start: one by the update check and one by the load, which
    // has no usable copy.
    EXPECT_EQ(server.hits("/promo.json"), docHits + 2);
    EXPECT_EQ(readFile(folder / "crosspromo.json"), site.document(server));
    EXPECT_TRUE(p->IsReady);
    EXPECT_EQ(imageHits(), kImages) << "the pictures of the same stamp still come from their files";
}

TEST_F(CrossPromoTest, ACachedDocumentThatCannotBeReadIsReplacedByOneThatCan) {
    readyPanel();
    // Broken and closed to everyone: a process not run as root cannot even read it, root reads the broken
    // text.
    const fs::path doc = folder / "crosspromo.json";
    writeFile(doc, "not a document");
    // Removes every permission, so a process that is not root fails at reading while root gets as
    // far as the broken text. Both ways have to end in the same fresh download.
    fs::permissions(doc, fs::perms::none);
    auto* p = open();
    settle();
    EXPECT_TRUE(p->IsReady);
    // Only the owner's bits are compared; those of the group and of others are left open.
    EXPECT_EQ((fs::status(doc).permissions() & fs::perms::owner_all),
              fs::perms::owner_read | fs::perms::owner_write)
        << "the fresh copy can be read back and written again";
    EXPECT_EQ(readFile(doc), site.document(server));

    // The next start takes it from the cache: only the update check asks the server.
    const int docHits = server.hits("/promo.json");
    p = open();
    settle();
    EXPECT_TRUE(p->IsReady);
    EXPECT_EQ(server.hits("/promo.json"), docHits + 1);
}

TEST_F(CrossPromoTest, APictureThatCannotBeCachedIsShownAndSaidOnceWithTheReason) {
    serveAll();
    tw::testhooks::setWriteErrorForTests(ENOSPC);  // a full disk
    std::string err;
    auto* p = openSaying(err);
    // The hook is global and outlasts the engine, so it is taken back as soon as the start is
    // over. The second start below needs working writes.
    tw::testhooks::setWriteErrorForTests(0);
    EXPECT_TRUE(p->IsReady) << "shown all the same";
    EXPECT_TRUE(cachedPictures().empty());
    const std::string said = "could not be cached in ";
    size_t lines = 0;
    // Counts the occurrences by searching on from one character after the last match, until `find`
    // returns `npos`.
    for (size_t at = err.find(said); at != std::string::npos; at = err.find(said, at + 1)) ++lines;
    EXPECT_EQ(lines, 1u) << "one line for one reason, not one a picture: " << err;
    EXPECT_NE(err.find("(No space left on device); it is downloaded again at the next start\n"),
              std::string::npos)
        << err;
    // The same text is counted in two places with different results: once on stderr, where a
    // warning is said once per key, and once per picture in the log.
    EXPECT_EQ(run->logs().count(said), kImages) << "the log keeps every picture";

    // With room again, the next start downloads and caches them.
    open();
    settle();
    EXPECT_EQ(cachedPictures(), expectedPictures("1"));
}

TEST_F(CrossPromoTest, AFailedFirstDownloadLeavesThePanelEmptyAndWritesNothing) {
    struct Case {
        const char* what;
        nettest::Reply reply;
    } cases[] = {
        {"not found", nettest::withStatus(404, "{\"lastNetworkUpdate\": \"1\"}")},
        {"not JSON", nettest::withStatus(200, "hello")},
        {"no stamp", nettest::withStatus(200, "{\"A1\": {}}")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No round stores anything, so the folder is still empty and each case is a first start of
        // its own. The 404 reply has a body with a valid stamp, which leaves the status as the
        // only reason to refuse it.
        server.serve("/promo.json", c.reply);
        auto* p = open();
        settle();
        // Runs past the 2 s that a restart after an image error would take, so a late second
        // attempt would show up in the checks below.
        run->advance(3);
        EXPECT_FALSE(p->IsReady);
        EXPECT_FALSE(readyButtonShown());
        EXPECT_FALSE(fs::exists(folder / "crosspromo.json"));
        EXPECT_EQ(imageHits(), 0);
    }
}

TEST_F(CrossPromoTest, WithoutAnAddressOrAnAppIdNothingIsRequested) {
    serveAll();
    struct Case {
        std::string url, appId;
        const char* line;
    } cases[] = {
        {docUrl(), "", "no app id is set"},
        {"", site.appId, "no document address is set"},
        {"", "", "no document address is set"},
    };
    // With both values missing the line names the address, so the address is checked before the
    // app id. The hit count is never reset between the rounds, so a single request in any of them
    // would fail the rest too.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        auto* p = open(c.url, c.appId);
        run->advance(5);
        EXPECT_EQ(server.totalHits(), 0);
        EXPECT_EQ(client().inFlight(), 0u);
        EXPECT_FALSE(p->IsReady);
        EXPECT_FALSE(readyButtonShown());
        EXPECT_TRUE(run->logs().contains(c.line));
    }
}

TEST_F(CrossPromoTest, ADocumentWithoutThisAppsObjectFillsNothing) {
    // The document files its pictures under this id while the panel is opened as "A1". The
    // document itself is valid, so it is asked for twice as on any first start, and only the app's
    // part is missing.
    site.appId = "SomeoneElse";
    serveAll();
    auto* p = open(docUrl(), "A1");
    settle();
    run->advance(3);
    EXPECT_EQ(server.hits("/promo.json"), 2);
    EXPECT_EQ(imageHits(), 0);
    EXPECT_FALSE(p->IsReady);
    EXPECT_TRUE(run->logs().contains("the document has nothing under \"A1\""));
}

TEST_F(CrossPromoTest, AnImageErrorRestartsTheLoadThreeTimesThenThePanelStaysNotReady) {
    serveAll();
    const std::string broken = PromoSite::imagePath(7);
    server.serve(broken, nettest::withStatus(404, "gone"));
    auto* p = open();
    run->frames(1);
    ASSERT_TRUE(
        nettest::stepUntil(*run, [&] { return run->logs().contains("failed again after 3 new starts"); }));
    // The last error stops nothing: the other pictures still arrive.
    ASSERT_TRUE(nettest::stepUntil(*run, [&] { return client().inFlight() == 0; }));
    // Long enough for three more pauses of 2 s, so a restart beyond the limit would raise the
    // counts below.
    run->advance(6);

    // One request from the first load and one from each restart: 1 + 3 = 4.
    EXPECT_EQ(server.hits(broken), 1 + CanvasCrossPromo::kMaxRestarts);
    EXPECT_EQ(p->restarts(), CanvasCrossPromo::kMaxRestarts);
    const std::string errorLine = " A1 " + server.url(broken);
    int lines = 0;
    // The address alone could stand in other lines too, so a line counts only if it also holds the
    // status. The leading space in `errorLine` requires that something, the error text, comes
    // before the app id.
    for (const std::string& l : run->logs().lines())
        if (l.find(errorLine) != std::string::npos && l.find("404") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1 + CanvasCrossPromo::kMaxRestarts) << "error text, app id and address, once per error";
    EXPECT_FALSE(p->IsReady);
    EXPECT_FALSE(readyButtonShown());
    // Index 6 is image 7, the broken one. All other slots are filled, although the earlier errors
    // cancelled their loads on the way.
    for (int k = 0; k < kImages; ++k) EXPECT_EQ(p->UIObj[static_cast<size_t>(k)] != nullptr, k != 6) << k;

    // A new life has its own three restarts.
    auto* again = open();
    run->frames(1);
    ASSERT_TRUE(
        nettest::stepUntil(*run, [&] { return run->logs().contains("failed again after 3 new starts"); }));
    EXPECT_EQ(again->restarts(), CanvasCrossPromo::kMaxRestarts);
    // The server counts over both lives, so the total is 2 * 4 = 8 requests.
    EXPECT_EQ(server.hits(broken), 2 * (1 + CanvasCrossPromo::kMaxRestarts));
}

TEST_F(CrossPromoTest, AnImageErrorCancelsTheRequestsInFlightAndRestartsTwoSecondsLater) {
    serveAll();
    const std::string broken = PromoSite::imagePath(1);
    // The error comes a little late, so that the other pictures have been asked for before it
    // cancels them (the load starts them all at once, and a quick 404 could win the race).
    nettest::Reply gone = nettest::withStatus(404, "gone");
    gone.delay = 0.5;
    server.serve(broken, gone);
    // Replies that never come keep these five requests open, so there is certain to be something
    // to cancel when image 1 fails.
    for (int n = 2; n <= 6; ++n) server.serve(PromoSite::imagePath(n), nettest::hanging());
    auto* p = open();
    run->frames(1);
    ASSERT_TRUE(nettest::stepUntil(*run, [&] { return p->restarts() == 1; }));

    EXPECT_EQ(client().inFlight(), 0u) << "the abandoned requests are cancelled, not left to finish";
    EXPECT_TRUE(client().waitUntilIdle(10)) << "and the transfers themselves end";
    // Indices 1 to 5 are images 2 to 6, the ones left hanging. A cancelled request must leave its
    // slot empty.
    for (int k = 1; k <= 5; ++k) EXPECT_FALSE(p->UIObj[static_cast<size_t>(k)]);

    // The pause: nothing is asked for.
    for (int i = 0; i < 57; ++i) {  // 1.9 s
        run->frames(1);
        ASSERT_EQ(client().inFlight(), 0u) << "frame " << i;
    }
    EXPECT_EQ(server.hits(broken), 1);
    // The second load must not fail again before it has asked for every picture: a second 404
    // arriving within these frames would cancel the others and restart once more.
    server.serve(broken, nettest::hanging());
    run->advance(0.15);
    EXPECT_GT(client().inFlight(), 0u) << "the load starts again after 2 s";
    // The count includes the first load, so a second hit means that the new load has asked for the
    // picture. The server sees requests a little after they are sent, hence the wait instead of a
    // plain comparison.
    EXPECT_TRUE(server.waitForHits(broken, 2));
    EXPECT_TRUE(server.waitForHits(PromoSite::imagePath(2), 2));
}

TEST_F(CrossPromoTest, ABrokenCachedPictureIsDownloadedAgainAndABrokenDownloadIsNeverCached) {
    readyPanel();
    const fs::path damaged = folder / "A1_Pic12_v1.png";
    // Keeps a valid PNG signature in front of junk, so a look at the first bytes is not enough to
    // find the damage; the file has to be decoded.
    writeFile(damaged, "\x89PNG\r\n\x1a\nnot really");
    auto* p = open();
    settle();
    EXPECT_EQ(server.hits(PromoSite::imagePath(12)), 2) << "downloaded again in the same routine";
    EXPECT_EQ(imageHits(), kImages + 1);
    EXPECT_TRUE(p->IsReady);
    EXPECT_TRUE(tw::decodeImage(readFile(damaged))) << "replaced by a good file";

    // A body that does not decode fills no slot and leaves no file, and is no reason to restart.
    site.stamp = "2";
    serveDocument();
    server.serve(PromoSite::imagePath(3), "not a picture at all", "image/png");
    // This start still shows stamp 1 from the cache, and its update check stores stamp 2. Only the
    // start after it asks for the broken picture.
    open();
    settle();  // stores stamp 2
    p = open();
    settle();
    run->advance(3);
    EXPECT_FALSE(p->UIObj[2]);
    EXPECT_FALSE(fs::exists(folder / "A1_Pic3_v2.png"));
    // The bad body came with a success status. Restarts answer to error replies, so this one just
    // leaves slot 2 empty, while its neighbour in slot 3 is filled.
    EXPECT_EQ(p->restarts(), 0);
    EXPECT_FALSE(p->IsReady);
    EXPECT_TRUE(p->UIObj[3]);
}

TEST_F(CrossPromoTest, ACachedPictureWithADamagedChecksumIsOneLineNamingItsFile) {
    readyPanel();
    const fs::path damaged = folder / "A1_Pic12_v1.png";
    std::string bytes = readFile(damaged);
    const size_t idat = bytes.find("IDAT");
    ASSERT_NE(idat, std::string::npos);
    // A PNG chunk is a 4-byte big-endian length, a 4-byte type, the data and a 4-byte checksum.
    // These are the two low bytes of the length, enough for a picture of a few pixels whose data
    // is far below 65536 bytes.
    const size_t length =
        static_cast<unsigned char>(bytes[idat - 2]) * 256u + static_cast<unsigned char>(bytes[idat - 1]);
    // `idat + 4` is where the data begins, so adding the length lands on the first checksum byte;
    // with 20 bytes of data that is `idat + 24`. Flipping all its bits is sure to change it, while
    // the pixel data stays intact.
    bytes[idat + 4 + length] = static_cast<char>(bytes[idat + 4 + length] ^ 0xff);  // the chunk's checksum
    writeFile(damaged, bytes);

    std::string err;
    auto* p = openSaying(err);
    // Takes the first line with its line break. If nothing was written, `npos + 1` wraps to 0, the
    // result is empty and the check fails as it should.
    EXPECT_EQ(err.substr(0, err.find('\n') + 1),
              "tapwise: CanvasCrossPromo: the cached A1_Pic12_v1.png does not decode (PNG does not decode: "
              "libpng error: IDAT: CRC error); downloading it again\n")
        << err;
    // The expected message mentions libpng in the middle of its line. The search is for a line
    // that begins with it, which would mean that the library had printed by itself.
    EXPECT_EQ(err.find("\nlibpng"), std::string::npos) << "none of the decoder's own lines: " << err;
    EXPECT_TRUE(p->IsReady);
    EXPECT_TRUE(tw::decodeImage(readFile(damaged))) << "replaced by a good file";
}

TEST_F(CrossPromoTest, OnlyWebAddressesAndPicturesWithinTheLimitsAreFetched) {
    serveAll();
    // The document is edited by hand here: addresses the platform refuses, and a picture too wide to decode.
    std::string text = site.document(server);
    auto replace = [&](int n, const std::string& address) {
        // The address ends in its extension, so the search for image 2 does not stop at image 20.
        // It is found as written because the JSON library does not escape slashes; if it were
        // missing, `replace` would throw.
        const std::string from = server.url(PromoSite::imagePath(n));
        text.replace(text.find(from), from.size(), address);
    };
    replace(2, "file:///etc/hostname");
    // Points at the test server's real port, so a client that ignored the scheme would be seen as
    // a hit on image 3.
    replace(3, "ftp://127.0.0.1:" + std::to_string(server.port()) + PromoSite::imagePath(3));
    replace(4, "javascript:alert(1)");
    server.serve("/promo.json", text, "application/json");
    // Few bytes, but 5000 pixels wide where the decoder takes at most 4096. It has to be requested
    // once and then refused at decoding, unlike the three addresses above.
    server.serve(PromoSite::imagePath(5), nettest::pngBytes(nettest::patternImage(5000, 1)), "image/png");

    auto* p = open();
    settle();
    run->advance(3);
    for (int n : {2, 3, 4, 5}) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(p->UIObj[static_cast<size_t>(n - 1)]);
        EXPECT_FALSE(fs::exists(folder / ("A1_Pic" + std::to_string(n) + "_v1.png")));
    }
    EXPECT_EQ(server.hits(PromoSite::imagePath(3)), 0);
    EXPECT_EQ(server.hits(PromoSite::imagePath(5)), 1);
    EXPECT_TRUE(run->logs().contains("image 2 did not arrive"));
    EXPECT_TRUE(run->logs().contains("image 5 does not decode"));
    EXPECT_EQ(p->restarts(), 0) << "a refused address is no answer with an error";
    EXPECT_FALSE(p->IsReady);
}

TEST_F(CrossPromoTest, NamesFromTheDocumentNeverLeaveTheDataFolder) {
    struct Case {
        int n;
        std::string name;
        const char* file;  // nullptr: skipped
    } cases[] = {
        {1, "../../outside", "A1_..%2F..%2Foutside_v1.png"},
        {2, "/tmp/absolute", "A1_%2Ftmp%2Fabsolute_v1.png"},
        {3, "sub/dir", "A1_sub%2Fdir_v1.png"},
        {4, "..", "A1_.._v1.png"},
        {5, "back\\slash", "A1_back%5Cslash_v1.png"},
        {6, "Story Trail", "A1_Story%20Trail_v1.png"},
        {7, std::string(250, 'x'), nullptr},
    };
    // Set before `serveAll()`, which renders the names into the document. Slashes, backslashes and
    // spaces are expected as percent codes in the file name; dots stay, since between the app id
    // and the stamp they are ordinary characters.
    for (const Case& c : cases) site.names[static_cast<size_t>(c.n)] = c.name;
    serveAll();
    auto* p = open();
    settle();

    std::set<std::string> inRoot;
    // Starts at the parent of the data folder, so a file written one level too high would be in
    // the set as well.
    for (const auto& entry : fs::recursive_directory_iterator(root))
        inRoot.insert(fs::relative(entry.path(), root).string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.substr(0, 20));
        const size_t slot = static_cast<size_t>(c.n - 1);
        if (c.file) {
            EXPECT_TRUE(inRoot.count(std::string("data/") + c.file));
            EXPECT_TRUE(p->UIObj[slot]);
        } else {
            EXPECT_FALSE(p->UIObj[slot]);
            // The name that is too long is skipped before any request. With `A1_` and `_v1.png` it
            // would have 3 + 250 + 7 = 260 bytes, over the limit of 200.
            EXPECT_EQ(server.hits(PromoSite::imagePath(c.n)), 0);
        }
        // The escaping concerns the file name only; the name kept for display is the document's
        // own.
        EXPECT_EQ(p->AppName[slot], c.name);
    }
    // Only the data folder and what is in it: 30 pictures and the document.
    EXPECT_EQ(inRoot.size(), 1u + 30u + 1u);
    for (const std::string& entry : inRoot) EXPECT_EQ(entry.rfind("data", 0), 0u) << entry;
    EXPECT_FALSE(fs::exists(root / "outside_v1.png"));
    EXPECT_TRUE(run->logs().contains("the cache file name of image 7 would be longer than 200 bytes"));
    EXPECT_FALSE(p->IsReady);
}

TEST_F(CrossPromoTest, EqualNamesShareOneFile) {
    // The index is the image number here, so these are images 10 and 12, whose pictures land in
    // slots 9 and 11.
    site.names[10] = "Shared";
    site.names[12] = "Shared";
    readyPanel();
    EXPECT_EQ(cachedPictures().size(), static_cast<size_t>(kImages - 1));
    auto* p = open();
    run->frames(3);  // start, pictures handed over, readiness
    ASSERT_TRUE(p->IsReady);
    // Both first-start downloads went to the same path, and which of them was written last is not
    // fixed. The slots are therefore compared with each other, not with a served picture.
    EXPECT_EQ(p->UIObj[9]->rgba, p->UIObj[11]->rgba) << "both slots show the one file";
}

/** A 4096 x 4096 picture in four flat colours: the largest the decoder takes, and quick to make. */
std::string hugePng() {
    // The left and right halves differ in red, the upper and lower ones in green. The top-left
    // quarter is thus 250, 200, 90, which the scaling test looks for again.
    tw::Image img = tw::Image::blank(4096, 4096);
    for (int y = 0; y < img.height; ++y)
        for (int x = 0; x < img.width; ++x) {
            uint8_t* px = img.pixel(x, y);
            px[0] = x < 2048 ? 250 : 10;
            px[1] = y < 2048 ? 200 : 30;
            px[2] = 90;
            px[3] = 255;
        }
    return nettest::pngBytes(img);
}

TEST_F(CrossPromoTest, HugePicturesAreKeptAtTwiceTheirPlaceAndTheSetStaysWithinItsBudget) {
    // One PNG of 4096 x 4096 behind all 31 addresses.
    const std::string huge = hugePng();
    ASSERT_FALSE(huge.empty());
    serveDocument();
    // Overwrites nothing, because only the document has been served so far. Every path gets the
    // PNG, those ending in `.jpg` included.
    for (int n = 1; n <= kImages; ++n) server.serve(PromoSite::imagePath(n), huge, "image/png");

    auto* p = open();
    settle(300);  // a safety net for slow sanitizer builds, not a timing
    ASSERT_TRUE(p->IsReady) << [&] {
        // What the panel said on the way, so a failure on a loaded machine shows which step gave up.
        std::string said;
        for (const std::string& line : run->logs().lines()) said += line + '\n';
        return said;
    }();

    // Each picture fits twice its place, as large as that allows; together far below the budget.
    auto checkSizes = [&](const CanvasCrossPromo& panel) -> size_t {
        size_t total = 0;
        for (int n = 1; n <= kImages; ++n) {
            SCOPED_TRACE(n);
            const tw::ImagePtr& img = panel.UIObj[static_cast<size_t>(n - 1)];
            if (!img) {
                ADD_FAILURE() << "no picture";
                // A fatal assertion cannot be used in a lambda that returns a value, so the
                // failure is recorded and the empty slot skipped before it is dereferenced.
                continue;
            }
            const tw::ImageSize box = panel.pictureBox(n);
            // The source is square, so the shorter side of the box decides. The background's box
            // of 1880 x 1400 gives a picture of 1400 x 1400.
            EXPECT_EQ((tw::ImageSize{img->width, img->height}), tw::fitWithin({4096, 4096}, box));
            EXPECT_TRUE(img->valid());
            total += img->rgba.size();
        }
        EXPECT_LE(total, CanvasCrossPromo::kPictureBudget);
        return total;
    };
    const size_t total = checkSizes(*p);
    // Unscaled, the set would take 31 * 4096 * 4096 * 4 bytes, about 2.1 GB. Scaled, even the
    // background needs only 1400 * 1400 * 4, about 7.8 MB.
    EXPECT_LT(total, size_t{32} << 20) << "the panel's places need far less than 2.1 GB";
    // The boxes follow the places: the background is drawn at 940 x 700, a tile icon at 96 x 96.
    EXPECT_EQ(p->pictureBox(1), (tw::ImageSize{1880, 1400}));
    EXPECT_EQ(p->pictureBox(9), (tw::ImageSize{192, 192}));
    EXPECT_EQ(p->UIObj[0]->width, 1400);
    EXPECT_EQ(p->UIObj[8]->width, 192);
    // The colours survive the scaling: the top-left quarter of the background.
    const uint8_t* corner = p->UIObj[0]->pixel(10, 10);
    EXPECT_EQ((std::array<int, 4>{corner[0], corner[1], corner[2], corner[3]}),
              (std::array<int, 4>{250, 200, 90, 255}));

    // What is cached is the scaled picture, and it is what gets drawn.
    const tw::DecodedImage cached = tw::decodeImage(readFile(folder / "A1_Pic9_v1.png"));
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached.image->width, 192);
    EXPECT_EQ(cached.image->rgba, p->UIObj[8]->rgba);
    p->startShowing();
    run->frames(1);
    ASSERT_TRUE(p->Icon[0]->sprite);
    // Compares the pointers, not the pixels: the sprite has to share the picture in the slot
    // instead of holding a second copy of it.
    EXPECT_EQ(p->Icon[0]->sprite->image, p->UIObj[8]);
    EXPECT_EQ(p->Background->sprite->pixelWidth, 1400);

    // The next start fills every slot from those files, at the same sizes, without a download.
    const int hits = imageHits();
    p = open();
    settle();
    ASSERT_TRUE(p->IsReady);
    // The cached files are already scaled, so loading them must reproduce the same total and not
    // shrink anything a second time.
    EXPECT_EQ(checkSizes(*p), total);
    EXPECT_EQ(imageHits(), hits);
}

TEST_F(CrossPromoTest, PlacesLargerThanTheBudgetShrinkEveryBoxAlike) {
    configure = [](CanvasCrossPromo& panel) {
        // The sizes are changed before the panel's start, as the boxes follow from the places.
        // Doubled, the background alone would be 16000 x 12000 pixels, or 768 million bytes.
        panel.Background->gameObject().getComponent<tw::RectTransform>()->setSize(8000, 6000);
        panel.Icon[0]->gameObject().getComponent<tw::RectTransform>()->setSize(4000, 4000);
    };
    serveAll();
    auto* p = open();
    settle();
    EXPECT_TRUE(p->IsReady) << "the small served pictures still fit";
    size_t total = 0;
    for (int n = 1; n <= kImages; ++n) {
        const tw::ImageSize box = p->pictureBox(n);
        total += static_cast<size_t>(box.width) * static_cast<size_t>(box.height) * 4;
    }
    EXPECT_LE(total, CanvasCrossPromo::kPictureBudget);
    // The lower bound catches a panel that stays within the budget by shrinking far more than it
    // has to.
    EXPECT_GT(total, CanvasCrossPromo::kPictureBudget * 9 / 10) << "shrunk no more than needed";
    const tw::ImageSize bg = p->pictureBox(1);
    EXPECT_NEAR(static_cast<double>(bg.width) / bg.height, 8000.0 / 6000.0, 0.01) << "proportions kept";
    // Image 3 keeps the size the scene gave it, yet its box must get smaller too, because one
    // common factor applies to all.
    EXPECT_LT(p->pictureBox(3).width, 160) << "the others shrink too";
}

TEST_F(CrossPromoTest, EveryPictureGoesOnItsPlaceOnceThePanelIsShown) {
    auto* p = readyPanel();
    EXPECT_FALSE(run->find("CrossPromoCanvas")) << "ready while closed: only the button shows";
    EXPECT_FALSE(p->Background->sprite);

    p->startShowing();
    EXPECT_FALSE(p->Background->sprite) << "put on in the next frame";
    run->frames(1);
    ASSERT_TRUE(p->showing);
    EXPECT_TRUE(run->find("CrossPromoCanvas"));

    // Images 1 to 7 have fixed places. The loop adds the tiles, background 8 + 2i and icon 9 + 2i,
    // so tile 5 takes images 18 and 19.
    std::vector<std::pair<tw::UIImage*, int>> places = {
        {p->Background.get(), 1},    {p->Header.get(), 2},          {p->closebtn.get(), 3},
        {p->MainHeadline.get(), 4},  {p->MainDownLoadBtn.get(), 5}, {p->WhiteLine.get(), 6},
        {p->WhiteLineText.get(), 7},
    };
    for (int i = 0; i < CanvasCrossPromo::kTiles; ++i) {
        places.emplace_back(p->Iconbg[static_cast<size_t>(i)].get(), 8 + 2 * i);
        places.emplace_back(p->Icon[static_cast<size_t>(i)].get(), 9 + 2 * i);
    }
    for (const auto& [image, n] : places) {
        SCOPED_TRACE(n);
        ASSERT_NE(image, nullptr);
        ASSERT_TRUE(image->sprite);
        EXPECT_EQ(image->sprite->image, p->UIObj[static_cast<size_t>(n - 1)]);
        EXPECT_EQ(image->sprite->pixelWidth, p->UIObj[static_cast<size_t>(n - 1)]->width);
    }
    // A tile shows the name of its icon, not of its background: tile 0 says "Pic9" and not "Pic8".
    for (int i = 0; i < CanvasCrossPromo::kTiles; ++i)
        EXPECT_EQ(p->IconName[static_cast<size_t>(i)]->text, "Pic" + std::to_string(9 + 2 * i));
    // The sixth tile, by name.
    EXPECT_EQ(p->Iconbg[5]->sprite->image, p->UIObj[17]);
    EXPECT_EQ(p->Icon[5]->sprite->image, p->UIObj[18]);
    EXPECT_EQ(p->IconName[5]->text, "Pic19");
    EXPECT_EQ(run->find("CrossPromoCanvas/PromoTile5/Name")->getComponent<tw::UIText>()->text, "Pic19");

    // Closing and showing again keeps the same sprites.
    const tw::SpritePtr before = p->Icon[5]->sprite;
    p->OnDestroyClose();
    EXPECT_FALSE(run->find("CrossPromoCanvas"));
    run->frames(2);
    p->startShowing();
    run->frames(2);
    // The same pointer as before closing, so showing the panel again does not build new sprites.
    EXPECT_EQ(p->Icon[5]->sprite, before);
}

TEST_F(CrossPromoTest, ShowingBeforeReadyPutsThePicturesOnOneFrameAfterReadiness) {
    serveAll();
    auto* p = open();
    run->frames(1);
    p->startShowing();
    run->frames(1);
    EXPECT_TRUE(run->find("CrossPromoCanvas"));
    EXPECT_FALSE(p->Header->sprite) << "the canvas shows what the scene gives it";
    // Stops at the very frame in which the last slot is filled. From there each step has a frame
    // of its own: readiness in the next one, the sprites in the one after.
    ASSERT_TRUE(nettest::stepUntil(*run, [&] { return allSlotsFilled(*p); }));
    EXPECT_FALSE(p->IsReady);
    run->frames(1);
    EXPECT_TRUE(p->IsReady);
    EXPECT_FALSE(p->Header->sprite);
    run->frames(1);
    EXPECT_TRUE(p->Header->sprite);
}

TEST_F(CrossPromoTest, WithOnGplayOffTheReadyButtonStaysHidden) {
    // Has to go through `configure`, so that the switch is already off when the panel starts.
    configure = [](CanvasCrossPromo& p) { p.OnGplay = false; };
    auto* p = readyPanel();
    EXPECT_TRUE(p->IsReady);
    EXPECT_FALSE(readyButtonShown());
}

TEST_F(CrossPromoTest, TheLaterOfTwoPressesOpensOnceTheGateApproves) {
    auto* p = readyPanel();
    p->pressBtnLink(9);
    EXPECT_TRUE(gate()->panelShown());
    // A button is named by its image number, and the panel keeps a single pending link. The second
    // press replaces the first, so one approval opens one address, that of image 19.
    p->pressBtnLink(19);
    EXPECT_EQ(p->linktogo, site.links[19]);
    EXPECT_TRUE(opened().empty()) << "nothing before the gate";

    gate()->textInput->setText("1990");
    gate()->checkYearBirth();
    EXPECT_EQ(opened(), std::vector<std::string>{site.links[19]});

    // A wrong year opens nothing.
    p->pressBtnLink(11);
    gate()->textInput->setText("2024");
    gate()->checkYearBirth();
    run->advance(1);
    EXPECT_FALSE(gate()->panelShown());
    // The list still holds the address from the approved press, so an unchanged size of 1 means
    // that the wrong year added nothing.
    EXPECT_EQ(opened().size(), 1u);
}

TEST_F(CrossPromoTest, OnlyWebLinksOpenAndARefusedOrMissingOneAsksNoGate) {
    // The links are edited before `readyPanel()` renders the document. Image 13 has an empty link,
    // image 15 no key at all, and 99, used below, is no image.
    site.links[9] = "file:///etc/passwd";
    site.links[11] = "javascript:alert(1)";
    site.links[13] = "";
    site.links.erase(15);
    site.links[17] = "https://store.example.com/store/apps/details?id=com.example.fine";
    auto* p = readyPanel();
    gate()->AndroidParentGate = false;  // approves at once, inside the press
    struct Case {
        int num;
        bool asksGate;
        bool opens;
    } cases[] = {{9, false, false},  {11, false, false}, {13, false, false},
                 {15, false, false}, {17, true, true},   {99, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.num);
        // The message history and the opened addresses are cleared each round, so both counts
        // belong to this one press.
        run->engine().dispatcher().clearHistory();
        run->engine().system<tw::UrlOpener>().clearOpened();
        p->pressBtnLink(c.num);
        int asked = 0;
        // Counts only gate requests that carry this panel's own value, so other messages in the
        // history do not matter.
        for (const auto& s : run->engine().dispatcher().history())
            if (s.message == "PARENTGATE" && s.value == tw::Value("CROSSPROMO")) ++asked;
        EXPECT_EQ(asked, c.asksGate ? 1 : 0);
        EXPECT_EQ(opened().size(), c.opens ? 1u : 0u);
    }
    EXPECT_TRUE(run->logs().contains(
        "URL refused (not an address this app opens): file:///etc/passwd; link button 9 opens nothing"));
}

TEST_F(CrossPromoTest, LinksWorkAgainAfterThePanelIsDisabledAndEnabled) {
    auto* p = readyPanel();
    gate()->AndroidParentGate = false;
    // While the panel is disabled a press still stores the link and asks the gate, but the
    // approval finds no listener and nothing opens.
    p->setEnabled(false);
    p->pressBtnLink(21);  // the gate approves at once, but nobody listens
    EXPECT_EQ(p->linktogo, site.links[21]);
    EXPECT_TRUE(opened().empty());

    p->setEnabled(true);
    p->pressBtnLink(23);
    EXPECT_EQ(opened(), std::vector<std::string>{site.links[23]});
    // Sends the approval by hand. The link of image 23 is still stored, so it opens once more and
    // the total is 2; a listener left over from before the disabling would have made it more.
    run->engine().dispatcher().send("OnGoToLink", 0);
    EXPECT_EQ(opened().size(), 2u) << "one listener, not one per enable";
    EXPECT_EQ(run->engine().dispatcher().listenerCount("OnGoToLink"), 1);
}

}  // namespace
