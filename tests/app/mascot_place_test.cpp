// The mascot in the game scene hides no text of any game: every text that shares its corner is
// painted over it, for every category that has games, question after question.
#include <gtest/gtest.h>

#include <string>

#include "app/game_decider.hpp"
#include "app/main_app_manager.hpp"
#include "engine/backend/headless/runner.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/render_system.hpp"
#include "scenes/register.hpp"
#include "tests/app/app_test_support.hpp"

namespace {

// Steps through the questions of each category that has games, with two seeds, and searches the
// rebuilt draw list for text under the mascot. The list is in painting order, so the mascot's
// index splits it: items before it lie beneath. Box and boxOf reduce items to rectangles for the
// overlap test, and a count of the looks makes a run that compared nothing fail.
struct Box {
    float x0, y0, x1, y1;
    // The comparisons are strict, so boxes that only share an edge, such as 0 to 1 and 1 to 2, do
    // not overlap.
    [[nodiscard]] bool overlaps(const Box& o) const {
        return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1;
    }
};

// The position is the centre: an item at (2, 1) of size 4 by 2 spans 0 to 4 and 0 to 2.
Box boxOf(const tw::DrawItem& it) {
    const float w = it.size.x / 2, h = it.size.y / 2;
    return {it.position.x - w, it.position.y - h, it.position.x + w, it.position.y + h};
}

TEST(MascotPlace, NoTextOfAnyGameIsPaintedBeneathTheMascot) {
    apptest::RealData data;
    if (!data.ok()) GTEST_SKIP() << "the build's data folder (sprites) is not there";
    int checked = 0;
    for (int category = 1; category <= 12; ++category) {
        for (uint64_t seed : {3u, 11u}) {
            SCOPED_TRACE("category " + std::to_string(category) + " seed " + std::to_string(seed));
            tw::HeadlessRunner run(seed);
            tapwise::registerScenes(run.engine());
            run.load(tapwise::kFirstScene);
            run.frames(1);
            // Set before GameScene loads, on the manager that the first scene brought along.
            tapwise::MainAppManager::Instance()->setLevel(category);
            run.load("GameScene");
            run.frames(1);
            auto* decider = run.engine().findObjectOfType<tapwise::GameDecider>();
            ASSERT_NE(decider, nullptr);
            if (!decider->hasGamesFor(category)) continue;
            // Several questions come and go while nobody answers: look at every second frame.
            for (int frame = 0; frame < 30 * 12; frame += 2) {
                run.frames(2);
                const tw::DrawList& list = run.engine().system<tw::RenderSystem>().rebuild();
                // The list's size stands for "not found". With several matches the last one
                // painted counts.
                size_t mascot = list.items.size();
                for (size_t i = 0; i < list.items.size(); ++i)
                    if (list.items[i].image.starts_with("sprites/mascot/")) mascot = i;
                ASSERT_LT(mascot, list.items.size()) << "the mascot is painted";
                const Box under = boxOf(list.items[mascot]);
                for (size_t i = 0; i < mascot; ++i) {
                    const tw::DrawItem& it = list.items[i];
                    // Screen-space text uses other coordinates than the mascot's box, and fully
                    // transparent text cannot be seen.
                    if (it.kind != tw::DrawItem::Kind::Text || it.screenSpace || it.color.a <= 0) continue;
                    EXPECT_FALSE(boxOf(it).overlaps(under)) << "\"" << it.text << "\" is beneath the mascot";
                }
                ++checked;
            }
        }
    }
    EXPECT_GT(checked, 0);
}

}  // namespace
