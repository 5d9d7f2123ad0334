#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "app/question_game.hpp"
#include "engine/render/sprite.hpp"

namespace tapwise {

/**
 * What the clock and money games share: every object of a question hangs
 * under one group object, which goes at the end (3 s after the right answer,
 * or at once through destroyObjects), and the answers are buttons or
 * pictures built the same way in each game.
 */
class ClockMoneyGame : public QuestionGame {
  public:
    /** Finds the loop on this object and the mascot, which then shows "Idle". */
    void start() override;
    /** 3 s, "QUESTIONOVER", the group goes, the next question. */
    tw::Routine delayedDestroyObjects();
    /** Unused by the app: logs "Destroy fired", the group goes, the next question. */
    void destroyObjects();

  protected:
    explicit ClockMoneyGame(std::string_view gameName) : QuestionGame(gameName) {}

    /** The object every object of the question hangs under; nullptr before the first question. */
    [[nodiscard]] virtual tw::GameObject* questionGroup() const = 0;

    /**
     * The right one of `buttons` (at `right`): all go dead and it spins with
     * a burst, praise (and the right sound with `rightSound`), "Yes", the end
     * in 3 s and the question-finished event.
     */
    void praiseRightButton(std::initializer_list<tw::GameObject*> buttons, int right, bool rightSound);
    /**
     * A copy of `prefab` at `position` whose taps answer `answerNumber` of
     * the game `tapKey`; nullptr when the
     * template is empty (makeCopy says so once).
     */
    tw::GameObject* makeAnswerButton(const tw::Template& prefab, tw::Vec3 position, std::string_view tapKey,
                                     int answerNumber);
    /**
     * A sprite object `name` at world `position` under `group`, drawn at
     * `order`, showing picture `index` of `sprites` (the game has `kinds`
     * money indices); a missing picture stays empty and is said once.
     */
    tw::GameObject* makeMoneyPicture(const std::string& name, const std::vector<tw::SpritePtr>& sprites,
                                     int index, size_t kinds, tw::Vec3 position, tw::GameObject* group,
                                     int order);
    /**
     * `count` different values drawn evenly from lo to hiExclusive - 1, none
     * of them in `excluded` (drawDistinct over that range, its line naming this
     * game).
     */
    [[nodiscard]] std::vector<int> drawDistinctIn(int count, int lo, int hiExclusive,
                                                  const std::vector<int>& excluded) const;
};

}  // namespace tapwise
