// The simulator's player of the sticker screen: the right player puts all
// four stickers on the page, where each is stored once; the random one drags
// them anywhere, and only those let go on the page are stored.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "engine/storage/prefs.hpp"
#include "tools/sim/simulator.hpp"

namespace {

using tapwise::sim::Player;

int countLines(const std::string& log, const std::string& line) {
    std::istringstream in(log);
    int n = 0;
    for (std::string l; std::getline(in, l);) n += l == line;
    return n;
}

TEST(StickerPlayer, TheRightPlayerPutsEveryStickerOnThePageOnce) {
    for (const Player who : {Player::Right, Player::Random}) {
        SCOPED_TRACE(who == Player::Right ? "right" : "random");
        tw::Prefs::close();
        tw::Prefs::deleteAll();  // the run keeps its preferences in memory
        tapwise::sim::Options o;
        o.scene = "StickerScene";
        o.seconds = 60;
        o.player = who;
        o.seed = 11;
        o.dataDir = std::filesystem::path(TAPWISE_BINARY_DIR) / "data";
        std::ostringstream log, err;
        const auto r = tapwise::sim::run(o, nullptr, &log, err);
        EXPECT_EQ(err.str(), "");
        EXPECT_TRUE(r.violations.empty());
        EXPECT_EQ(r.alive, r.peakAlive) << "dragging makes no objects";
        const int stored = tw::Prefs::getInt("numberOfStickers");
        if (who == Player::Right) {
            EXPECT_EQ(stored, 4);
            EXPECT_EQ(countLines(log.str(), "sticker placed"), 4) << "a stuck sticker is not picked up again";
        } else {
            EXPECT_LE(stored, 4);
            EXPECT_GE(countLines(log.str(), "sticker placed"), stored);
        }
    }
    tw::Prefs::deleteAll();
}

}  // namespace
