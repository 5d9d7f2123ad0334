// The animator: the first state shows at creation, play swaps the sprite at
// once and is recorded, an unknown state is logged and changes nothing.
#include <gtest/gtest.h>

#include "engine/backend/headless/runner.hpp"
#include "engine/render/animator.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/ui.hpp"
#include "tests/engine/render/temp_data.hpp"

using namespace tw;
using twtest::svg;
using twtest::TempData;

namespace {

// Builds a mascot from an Animator and something that can show a sprite, plays states on it and
// looks at the sprite that results. The fixture supplies temporary picture data and a headless
// engine, and shares one list of states among most of the tests. The first state is taken when the
// object wakes, play() changes the picture without waiting for a frame, and start fills a renderer
// that arrived late. Log lines serve as the evidence for unknown states and missing sprites.
class AnimatorTest : public ::testing::Test {
  protected:
    // Declared before run because members are built in order: the data is in place before the
    // engine exists and is removed after it. The differing widths tell the pictures apart by size
    // as well as by path.
    TempData data{{
        {"sprites/mascot/idle", {"mascot/idle.svg", svg(200, 300)}},
        {"sprites/mascot/yes", {"mascot/yes.svg", svg(210, 300)}},
        {"sprites/mascot/no", {"mascot/no.svg", svg(220, 300)}},
    }};
    HeadlessRunner run;
    Engine& e = run.engine();

    // "Gone" names a sprite that the data above does not contain, for the missing-sprite test.
    static void fill(Animator& a) {
        a.states = {{"Idle", "sprites/mascot/idle"},
                    {"Yes", "sprites/mascot/yes"},
                    {"No", "sprites/mascot/no"},
                    {"Gone", "sprites/mascot/missing"}};
    }

    /** A mascot built the way scenes build it: renderer and animator in one build. */
    Animator* mascot() {
        e.beginBuild();
        GameObject* o = e.createObject("CharacterAvatarUI");
        o->addComponent<SpriteRenderer>();
        auto* a = o->addComponent<Animator>();
        // The states have to be set before endBuild(), which wakes the animator and lets it take
        // the first one.
        fill(*a);
        e.endBuild();
        return a;
    }
    static std::string shown(const Animator& a) {
        auto* r = a.gameObject().getComponent<SpriteRenderer>();
        return r && r->sprite ? r->sprite->path : std::string("<none>");
    }
};

TEST_F(AnimatorTest, ShowsTheFirstStateAndPlaysStatesAtOnce) {
    ASSERT_TRUE(data.ok());
    Animator* a = mascot();
    EXPECT_EQ(a->currentState(), "Idle");
    EXPECT_EQ(shown(*a), "sprites/mascot/idle");
    // The first state was not played, so it is current without being recorded.
    EXPECT_TRUE(a->history().empty());

    a->play("Yes");
    EXPECT_EQ(shown(*a), "sprites/mascot/yes");  // no frame needed
    // The picture for Yes is 210 pixels wide, which is 2.1 units at 100 pixels to the unit.
    EXPECT_FLOAT_EQ(a->gameObject().getComponent<SpriteRenderer>()->bounds().size.x, 2.1f);
    a->play("No");
    a->play("Idle");
    a->play("Idle");
    EXPECT_EQ(a->currentState(), "Idle");
    // Playing the current state again is recorded again, hence Idle twice.
    EXPECT_EQ(a->history(), (std::vector<std::string>{"Yes", "No", "Idle", "Idle"}));
}

TEST_F(AnimatorTest, UnknownStateIsLoggedAndChangesNothing) {
    Animator* a = mascot();
    a->play("Yes");
    // Drops what the set-up logged, so that the total at the end counts the bad names only.
    run.logs().clear();
    // Names must match exactly: "yes" differs from "Yes" in case, and the empty name is no state
    // either.
    for (const char* bad : {"Jump", "yes", ""}) {
        SCOPED_TRACE(bad);
        a->play(bad);
        EXPECT_EQ(a->currentState(), "Yes");
        EXPECT_EQ(shown(*a), "sprites/mascot/yes");
        EXPECT_EQ(a->history(), std::vector<std::string>{"Yes"});
        EXPECT_EQ(run.logs().count(std::string("Animator has no state ") + bad + " on"), 1);
    }
    EXPECT_EQ(run.logs().lines().size(), 3u);
}

TEST_F(AnimatorTest, StateWithAMissingSpriteShowsNoPicture) {
    Animator* a = mascot();
    a->play("Gone");
    // The state changes even though its sprite cannot be loaded, and the previous picture is
    // cleared, not left standing.
    EXPECT_EQ(a->currentState(), "Gone");
    EXPECT_EQ(shown(*a), "<none>");
    EXPECT_TRUE(run.logs().contains("Resource not found: sprites/mascot/missing"));
    a->play("No");
    EXPECT_EQ(shown(*a), "sprites/mascot/no");
}

TEST_F(AnimatorTest, RendererAddedAfterTheAnimatorShowsTheStateAtStart) {
    e.beginBuild();
    GameObject* o = e.createObject("late");
    auto* a = o->addComponent<Animator>();
    fill(*a);
    e.endBuild();  // awake: Idle is current, with nothing to show it on yet
    EXPECT_EQ(a->currentState(), "Idle");
    auto* r = o->addComponent<SpriteRenderer>();
    // Adding the renderer does not fill it; that waits for the animator's start in the next frame.
    EXPECT_EQ(r->sprite, nullptr);
    run.frames(1);  // start fills the empty renderer
    EXPECT_EQ(shown(*a), "sprites/mascot/idle");
    EXPECT_TRUE(a->history().empty());
}

TEST_F(AnimatorTest, DrivesAnInterfaceImageWhenThereIsNoRenderer) {
    e.beginBuild();
    GameObject* o = e.createObject("avatar");
    auto* img = o->addComponent<UIImage>();
    auto* a = o->addComponent<Animator>();
    fill(*a);
    e.endBuild();
    // Stops the test here if there is no sprite, since the next line dereferences it.
    ASSERT_NE(img->sprite, nullptr);
    EXPECT_EQ(img->sprite->path, "sprites/mascot/idle");
    a->play("No");
    EXPECT_EQ(img->sprite->path, "sprites/mascot/no");
}

TEST_F(AnimatorTest, NoStatesNoPicture) {
    GameObject* o = e.createObject("bare");
    auto* r = o->addComponent<SpriteRenderer>();
    auto* a = o->addComponent<Animator>();
    run.frames(1);
    EXPECT_EQ(a->currentState(), "");
    EXPECT_EQ(r->sprite, nullptr);
    // With no states at all, play() takes the same path as for an unknown name.
    a->play("Idle");
    EXPECT_TRUE(run.logs().contains("Animator has no state Idle"));
}

}  // namespace
