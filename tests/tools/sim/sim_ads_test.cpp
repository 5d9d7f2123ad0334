// The simulator with ads: the flag, and a run in which ads come every few questions while the
// loop goes on; without the flag no ad is ever due to show.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tools/sim/simulator.hpp"

namespace {

std::optional<tapwise::sim::Options> parse(std::vector<std::string> args, std::string& error) {
    args.insert(args.begin(), "tapwise-sim");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    return tapwise::sim::parseArgs(static_cast<int>(argv.size()), argv.data(), error);
}

TEST(SimAds, TheFlagTakesAWholeNumberOfPoints) {
    std::string error;
    auto o = parse({"--ads-every", "3"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->adsEvery, 3);
    EXPECT_FALSE(parse({}, error)->adsEvery.has_value());
    for (const char* bad : {"x", "-1", "1001", "2.5", ""}) {
        EXPECT_FALSE(parse({"--ads-every", bad}, error)) << bad;
        EXPECT_NE(error.find("--ads-every"), std::string::npos) << bad;
    }
    EXPECT_FALSE(parse({"--ads-every"}, error));
}

tapwise::sim::Result play(std::optional<int> adsEvery) {
    tapwise::sim::Options o;
    o.scene = "GameScene";
    o.category = 4;
    o.seconds = 300;
    o.player = tapwise::sim::Player::Right;
    o.seed = 11;
    o.adsEvery = adsEvery;
    o.dataDir = std::filesystem::path(TAPWISE_BINARY_DIR) / "data";
    std::ostringstream err;
    auto r = tapwise::sim::run(o, nullptr, nullptr, err);
    EXPECT_EQ(err.str(), "");
    return r;
}

TEST(SimAds, TheLoopGoesOnThroughAnAdEveryFewQuestions) {
    const auto r = play(3);
    EXPECT_TRUE(r.violations.empty()) << r.violations.front();
    EXPECT_GE(r.questions, 40);
    // An ad is due after every third question and shows unless the drawn network is still loading.
    EXPECT_GE(r.ads, r.questions / 3 - 3);
    EXPECT_LE(r.ads, r.questions / 3 + 1);

    const auto quiet = play(std::nullopt);
    EXPECT_TRUE(quiet.violations.empty());
    EXPECT_EQ(quiet.ads, 0) << "no identifiers and no network: no ad";
    EXPECT_GT(quiet.questions, r.questions) << "the ads took their time";
}

}  // namespace
