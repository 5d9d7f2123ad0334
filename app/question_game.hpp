#pragma once
#include <array>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/quiz_game.hpp"
#include "engine/messages/event.hpp"
#include "engine/render/animator.hpp"
#include "engine/render/sprite.hpp"

namespace tw {
class SpriteRenderer;
class TextMesh;
}  // namespace tw

namespace tapwise {

class AnswerVars;
class GameDecider;

/** One step of the end of a question, in the order a game runs them. */
enum class EndStep {
    /** "QUESTIONOVER" with 1.0 (the ad manager's activity point). */
    QuestionOver,
    /** The question's objects go (what that means is the game's own clear function). */
    DestroyGroup,
    /** decideWhichGame() of the loop: the next question. */
    DecideWhichGame,
};
using EndOrder = std::array<EndStep, 3>;
/** The usual end: the point, the objects go, the next question. */
inline constexpr EndOrder kEndOverDestroyDecide{EndStep::QuestionOver, EndStep::DestroyGroup,
                                                EndStep::DecideWhichGame};
/** The sentence games' end: the words go first, then the point, then the next question. */
inline constexpr EndOrder kEndDestroyOverDecide{EndStep::DestroyGroup, EndStep::QuestionOver,
                                                EndStep::DecideWhichGame};
/** The place-value end: the objects go, the next question, then the point (it counts one check later). */
inline constexpr EndOrder kEndDestroyDecideOver{EndStep::DestroyGroup, EndStep::DecideWhichGame,
                                                EndStep::QuestionOver};

/**
 * What every question game on "GameManager" keeps around its questions: the
 * loop beside it, the answer slot, the mascot, the end of a question, and
 * warnings that a missing piece of the scene would otherwise repeat at every
 * question.
 *
 * A game derives from this instead of QuizGame and decides itself when it
 * looks things up (at start or at each set-up); the helpers only spare it
 * the lookups and their log lines. Every log line of these helpers starts
 * with the game's name, e.g. "MultiplyGame: ...".
 */
class QuestionGame : public QuizGame {
  public:
    /** The question loop on this object; set by the game (at start or at each set-up). */
    tw::Handle<GameDecider> gameDecider;
    /** The mascot's animator and object ("CharacterAvatarUI"), found by findMascot(). */
    tw::Handle<tw::Animator> anim;
    tw::Handle<tw::GameObject> character;
    /** The answer slot of "GameManager", fetched anew by setAnswerSlot(). */
    tw::Handle<AnswerVars> answerVars2;
    /** "GameManager"; set by the game at each set-up. */
    tw::Handle<tw::GameObject> gameManager;

    /** Waits 1 s, then the mascot plays "Idle" (nothing without an animator). */
    tw::Routine animIdle();

    /**
     * Raised when a game judges an answer that no tap handler reports (a hand
     * or a mark let go), with whether it was right; for tools and tests only
     * (the simulator counts these answers with it, as it counts taps with
     * NewTouch::OnAnswerTapped).
     */
    static tw::Event<QuestionGame&, bool> OnAnswerJudged;

  protected:
    explicit QuestionGame(std::string_view gameName) : QuizGame(gameName) {}

    /** The next question: decideWhichGame() of the loop; without a loop, says so once. */
    void nextQuestion();
    /** finishQuestion() of the loop (its question-finished event); without a loop, says so once. */
    void finishQuestion();
    /**
     * Runs the end steps in `order` now: "QUESTIONOVER" with `points`,
     * `clear` (the game removes its question's objects), nextQuestion().
     */
    void runEndSteps(const EndOrder& order, const std::function<void()>& clear, float points = 1.f);
    /** Waits `seconds`, then runEndSteps(order, clear). The game starts it on itself. */
    tw::Routine endAfter(double seconds, EndOrder order, std::function<void()> clear);
    /** The unused public end of the games: logs "Destroy fired", clears, and the next question at once. */
    void destroyAndContinue(const std::function<void()>& clear);
    /**
     * Starts `r` on this game as one of the current question's steps still to
     * come (a timeline, the end routine); stopQuestionRoutines() stops them.
     */
    tw::RoutineHandle startQuestionRoutine(tw::Routine r);
    /** Stops every routine started with startQuestionRoutine() that has not ended yet. */
    void stopQuestionRoutines();

    /** Finds the mascot, which then shows "Idle"; without an animator it stays as it is (said once). */
    void findMascot();
    /** The mascot plays `state` now and "Idle" 1 s later (the latter also without an animator). */
    void mascotPlays(std::string_view state);
    /**
     * Writes the right answer into the AnswerVars of gameManager and keeps it
     * in answerVars2; false, and a line said once, when there is none, so taps
     * cannot be checked.
     */
    bool setAnswerSlot(int correctAnswer);
    /** A copy of `t` at `position`; nullptr, and "no <what> template is set" said once, when `t` is empty. */
    tw::GameObject* makeCopy(const tw::Template& t, tw::Vec3 position, std::string_view what);
    /**
     * The end of the taps on a question: every answer button's box collider
     * goes off, and buttons[right] (the last one for an index out of range)
     * spins back and forth with a "blast" burst at it. Missing buttons are
     * skipped.
     */
    void spinRightButton(std::initializer_list<tw::GameObject*> buttons, int right);
    /** Logs "<gameName>: <detail>" the first time this game says it. */
    void warnOnce(std::string_view detail);
    /**
     * list[index], or no sprite (said once, naming `listName`) when the list is
     * shorter: a template short of pictures draws nothing there instead of failing.
     */
    tw::SpritePtr spriteAt(const std::vector<tw::SpritePtr>& list, size_t index, const char* listName);

  private:
    std::set<std::string> warned_;
    std::vector<tw::RoutineHandle> questionRoutines_;
};

/** Null-safe helpers for the objects a game builds from its templates. */
namespace frame {

/** The world text on an object or its children. */
tw::TextMesh* textOf(tw::GameObject* o);
/** The sprite renderer on the object itself. */
tw::SpriteRenderer* spriteOf(tw::GameObject* o);
/** Parents `child` to `parent`, keeping where it is in the world; nothing when either is missing. */
void keepUnder(tw::GameObject* child, tw::GameObject* parent);

}  // namespace frame

}  // namespace tapwise
