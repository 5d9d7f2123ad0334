// The cross-promotion panel as the settings screen carries it, filled from the
// sample document and the pictures the build draws for it, served on
// 127.0.0.1: the ready button, the panel, a tile's store link and the featured
// app's download button behind the gate, and the close button.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ads/canvas_cross_promo.hpp"
#include "app/app_settings.hpp"
#include "engine/net/json.hpp"
#include "engine/storage/app_data.hpp"
#include "engine/storage/settings.hpp"
#include "tests/parent/parent_world.hpp"
#include "tests/support/loopback_server.hpp"

namespace {

namespace fs = std::filesystem;
namespace crosspromo = tapwise::crosspromo;

// Checks the cross-promotion panel from its document up to the screen. One test reads the sample
// document alone and matches its keys against the picture files on disk. The fixture serves that
// document and those pictures from a loopback server and points the settings there before a test
// opens the screen. Taps then pass through the panel to the gate, and the address opened is
// compared with the link in the served document. Settings and data folder are process-wide, so
// TearDown resets both.
const fs::path kSampleDocument =
    fs::path(TAPWISE_SOURCE_DIR) / "docs" / "samples" / "crosspromo" / "crosspromo.json";
const fs::path kSamplePictures = fs::path(TAPWISE_BINARY_DIR) / "samples" / "crosspromo";
/** Where the README's how-to serves the samples; the tests serve them on a port of their own. */
constexpr std::string_view kSampleHost = "http://127.0.0.1:8000";
constexpr std::string_view kSampleApp = "Tapwise";

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string replaceAll(std::string text, std::string_view from, const std::string& to) {
    // The search resumes behind the inserted text, so a replacement that itself contains `from` is
    // not replaced again and the loop ends. An empty `from` would match at each position and must
    // not be passed.
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

/** The link buttons the panel's scene binds: the featured app and the twelve tiles. */
std::vector<int> linkButtons() {
    std::vector<int> out{4};
    // Tile pictures come in pairs, an even background and an odd icon, so stepping by 2 from 9
    // picks the icons: 9, 11, 13 and so on.
    for (int n = 9; n <= crosspromo::kImages; n += 2) out.push_back(n);
    return out;
}

TEST(CrossPromoSample, TheSampleDocumentNamesEveryPictureAndEveryLinkTheScreenUses) {
    const auto doc = tw::Json::parse(readFile(kSampleDocument));
    ASSERT_TRUE(doc.has_value()) << kSampleDocument;
    ASSERT_TRUE((*doc)["lastNetworkUpdate"].text().has_value());
    const tw::Json app = (*doc)[kSampleApp];
    for (int n = 1; n <= crosspromo::kImages; ++n) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(app[crosspromo::nameKey(n)].text().value_or("").empty());
        const std::string address = app[crosspromo::downloadKey(n)].text().value_or("");
        EXPECT_EQ(address.rfind(std::string(kSampleHost) + "/images/", 0), 0u) << address;
        // The extra 1 drops the slash after the host, so the host plus "/images/a.png" becomes
        // "images/a.png". With the slash kept the path would be absolute, and joining it would
        // discard kSamplePictures.
        const fs::path picture = kSamplePictures / address.substr(kSampleHost.size() + 1);
        EXPECT_TRUE(fs::is_regular_file(picture)) << picture << " (drawn by the build)";
    }
    for (int n : linkButtons()) {
        SCOPED_TRACE(n);
        const std::string link = app[crosspromo::linkKey(n)].text().value_or("");
        EXPECT_EQ(link.rfind("https://store.example.com/", 0), 0u) << link;
    }
}

class CrossPromoScreenTest : public parenttest::ParentWorld {
  protected:
    nettest::LoopbackServer server;
    fs::path folder;
    tw::Json app;

    void SetUp() override {
        ParentWorld::SetUp();
        // The process id keeps test processes running side by side apart; a leftover folder under
        // a reused id is removed first.
        folder = fs::temp_directory_path() / ("tapwise-promo-screen-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        tw::AppData::setFolder(folder);

        // The sample names a fixed port, so its host is swapped for this server's before parsing.
        // Store links have another host and stay as written.
        const std::string text = replaceAll(readFile(kSampleDocument), kSampleHost, server.url(""));
        app = (*tw::Json::parse(text))[kSampleApp];
        server.serve("/crosspromo.json", text, "application/json");
        for (const auto& entry : fs::directory_iterator(kSamplePictures / "images"))
            server.serve("/images/" + entry.path().filename().string(), readFile(entry.path()),
                         entry.path().extension() == ".jpg" ? "image/jpeg" : "image/png");
        tapwise::ensureSettings();
        tw::Settings::set("crossPromoUrl", server.url("/crosspromo.json"));
        tw::Settings::set("crossPromoAppId", kSampleApp);
    }
    void TearDown() override {
        // The running app goes first, while the settings and folder it was started with are still
        // in place.
        run.reset();
        tw::Settings::setDefaults(tapwise::kSettingDefaults);
        tw::AppData::setFolder({});
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
    tapwise::CanvasCrossPromo* promo() { return engine().findObjectOfType<tapwise::CanvasCrossPromo>(); }
    std::string link(int n) { return app[crosspromo::linkKey(n)].text().value_or(""); }
};

TEST_F(CrossPromoScreenTest, TheSettingsScreenShowsTheSamplePanelAndOpensStoreLinksAfterTheGate) {
    openAt("SettingScreen");
    // Document and pictures arrive over a real socket, so the number of frames until the button
    // appears is not fixed.
    ASSERT_TRUE(nettest::stepUntil(*run, [&] { return find("CrossPromoButton") != nullptr; }));
    auto* p = promo();
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->IsReady);
    EXPECT_FALSE(find("CrossPromoCanvas"));

    tapUI("CrossPromoButton");
    ASSERT_TRUE(find("CrossPromoCanvas"));
    EXPECT_TRUE(p->showing);
    for (int i = 0; i < tapwise::CanvasCrossPromo::kTiles; ++i) {
        SCOPED_TRACE(i);
        // Tile i shows image 9 + 2i: tile 0 is image 9 and tile 3 is image 15. The "?" fallback
        // keeps a missing name from matching an empty label.
        EXPECT_EQ(p->IconName[static_cast<size_t>(i)]->text,
                  app[crosspromo::nameKey(9 + 2 * i)].text().value_or("?"));
        EXPECT_TRUE(p->Icon[static_cast<size_t>(i)]->sprite);
    }

    // A tile asks the gate; an adult's year opens that app's store page.
    tapUI("PromoTile3");
    ASSERT_TRUE(gate()->panelShown()) << "the gate shows over the panel";
    EXPECT_TRUE(opened().empty());
    answerGate("1990");
    EXPECT_EQ(opened(), std::vector<std::string>{link(15)});

    // The featured app's download button, and a child's year that opens nothing.
    tapUI("PromoDownload");
    answerGate("2020");
    // Leaves time for a late opening; the count stays at the one link the tile opened.
    run->frames(30);
    EXPECT_EQ(opened().size(), 1u);
    tapUI("PromoDownload");
    answerGate("1985");
    EXPECT_EQ(opened(), (std::vector<std::string>{link(15), link(4)}));

    tapUI("PromoClose");
    EXPECT_FALSE(find("CrossPromoCanvas"));
    EXPECT_TRUE(find("CrossPromoButton")) << "the ready button stays";
}

TEST_F(CrossPromoScreenTest, WithTheBuiltInSettingsTheScreenAsksForNothing) {
    tw::Settings::setDefaults(tapwise::kSettingDefaults);
    openAt("SettingScreen");
    // Without these three seconds, zero hits could just mean that no request had gone out yet.
    run->advance(3);
    EXPECT_EQ(server.totalHits(), 0);
    EXPECT_FALSE(find("CrossPromoButton"));
    EXPECT_FALSE(promo()->IsReady);
}

}  // namespace
