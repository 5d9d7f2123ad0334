/*
 * Carries the common end of a question and the builders for its answers. A right button leads
 * through praiseRightButton to delayedDestroyObjects, which destroys whatever questionGroup
 * returns; destroyObjects does the same without the wait. The derived game supplies that group, so
 * an object it creates goes with the question only if it hangs under the group.
 */
#include "games/clock_money/clock_money_game.hpp"

#include <numeric>

#include "app/audio_fx.hpp"
#include "app/distinct_draw.hpp"
#include "app/game_decider.hpp"
#include "app/new_touch.hpp"
#include "app/question_answer_audio.hpp"
#include "engine/core/random.hpp"

namespace tapwise {

namespace {

constexpr double kEndDelay = 3.0;

}  // namespace

void ClockMoneyGame::start() {
    gameDecider = gameObject().getComponent<GameDecider>();
    findMascot();
}

tw::Routine ClockMoneyGame::delayedDestroyObjects() {
    // The group is asked for when the callback runs, not when the routine is made, and a null
    // group is skipped.
    return endAfter(kEndDelay, kEndOverDestroyDecide, [this] {
        if (auto* g = questionGroup()) tw::destroy(g);
    });
}

void ClockMoneyGame::destroyObjects() {
    destroyAndContinue([this] {
        if (auto* g = questionGroup()) tw::destroy(g);
    });
}

void ClockMoneyGame::praiseRightButton(std::initializer_list<tw::GameObject*> buttons, int right,
                                       bool rightSound) {
    spinRightButton(buttons, right);
    QuestionAnswerAudio::playPositiveAudio();
    if (rightSound) AudioFx::playCorrectAudio();
    mascotPlays("Yes");
    // Started and not waited for: the question-finished event below does not wait out the 3 s.
    startRoutine(delayedDestroyObjects());
    finishQuestion();
}

tw::GameObject* ClockMoneyGame::makeAnswerButton(const tw::Template& prefab, tw::Vec3 position,
                                                 std::string_view tapKey, int answerNumber) {
    // The copy is not put under the group here. The caller has to do that, or the button stays
    // behind when the group is destroyed.
    tw::GameObject* b = makeCopy(prefab, position, "button");
    if (!b) return nullptr;
    auto* touch = b->addComponent<NewTouch>();
    touch->currentGame = std::string(tapKey);
    touch->answerNumber = answerNumber;
    return b;
}

tw::GameObject* ClockMoneyGame::makeMoneyPicture(const std::string& name,
                                                 const std::vector<tw::SpritePtr>& sprites, int index,
                                                 size_t kinds, tw::Vec3 position, tw::GameObject* group,
                                                 int order) {
    tw::GameObject* picture = engine().createObject(name);
    auto* renderer = picture->addComponent<tw::SpriteRenderer>();
    renderer->sortingOrder = order;
    // The sign is tested before the cast to size_t. On a miss the object is still placed, grouped
    // and returned, just without a sprite.
    if (index >= 0 && static_cast<size_t>(index) < sprites.size() && sprites[static_cast<size_t>(index)])
        renderer->sprite = sprites[static_cast<size_t>(index)];
    else
        warnOnce("spriteList has " + std::to_string(sprites.size()) + " pictures for " +
                 std::to_string(kinds) + " money indices; the missing ones stay empty");
    picture->transform().setPosition(position);
    frame::keepUnder(picture, group);
    return picture;
}

std::vector<int> ClockMoneyGame::drawDistinctIn(int count, int lo, int hiExclusive,
                                                const std::vector<int>& excluded) const {
    // An empty or reversed range gives size 0; without the test a negative difference would turn
    // into a huge size_t. For 1 and 13 the list becomes 1 to 12.
    std::vector<int> reachable(static_cast<size_t>(hiExclusive > lo ? hiExclusive - lo : 0));
    std::iota(reachable.begin(), reachable.end(), lo);
    return drawDistinct(
        count, [lo, hiExclusive] { return tw::Random::range(lo, hiExclusive); }, excluded, reachable,
        gameName());
}

}  // namespace tapwise
