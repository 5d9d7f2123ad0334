// The animator's history stays bounded over hours of play and keeps the newest states in order.
#include <gtest/gtest.h>

#include <string>

#include "engine/backend/headless/runner.hpp"
#include "engine/render/animator.hpp"
#include "engine/render/sprite.hpp"

namespace {

// Plays three states in rotation far past the history limit and checks that the list never exceeds
// it, then that what remains is the unbroken tail of everything played.
TEST(AnimatorHistory, AFullHistoryDropsItsOlderHalfAndKeepsTheNewestInOrder) {
    tw::HeadlessRunner run;
    auto* o = run.engine().createObject("CharacterAvatarUI");
    o->addComponent<tw::SpriteRenderer>();
    auto* anim = o->addComponent<tw::Animator>();
    anim->states = {{"Idle", "sprites/none/idle"}, {"Yes", "sprites/none/yes"}, {"No", "sprites/none/no"}};
    const char* order[] = {"Idle", "Yes", "No"};
    const size_t plays = tw::Animator::kMaxHistory * 3 + 5;
    for (size_t i = 0; i < plays; ++i) {
        anim->play(order[i % 3]);
        ASSERT_LE(anim->history().size(), tw::Animator::kMaxHistory);
    }
    run.logs().clear();
    const auto& h = anim->history();
    ASSERT_GE(h.size(), tw::Animator::kMaxHistory / 2);
    // The index of the oldest play still kept: with 305 plays and 55 entries it would be 250.
    // Since play i used order[i % 3], adding it to i predicts each entry.
    const size_t firstKept = plays - h.size();
    for (size_t i = 0; i < h.size(); ++i) ASSERT_EQ(h[i], order[(firstKept + i) % 3]) << i;
    EXPECT_EQ(anim->currentState(), order[(plays - 1) % 3]);
}

}  // namespace
