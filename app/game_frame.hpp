#pragma once
#include <initializer_list>
#include <set>
#include <string>
#include <string_view>

#include "app/quiz_game.hpp"
#include "engine/render/animator.hpp"

namespace tw {
class SpriteRenderer;
class TextMesh;
}  // namespace tw

namespace tapwise {

class AnswerVars;
class GameDecider;

/**
 * What every question game on "GameManager" keeps around its questions: the
 * loop beside it, the answer slot, the mascot, and warnings that a missing
 * piece of the scene would otherwise repeat at every question.
 *
 * A game derives from this instead of QuizGame and decides itself when it
 * looks things up (at start or at each set-up); the helpers only spare it
 * the lookups and their log lines. Every log line of the frame starts with
 * the name the game passes in, e.g. "MultiplyGame: ...".
 */
class GameFrame : public QuizGame {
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

    /** The name the game's log lines start with. */
    [[nodiscard]] const std::string& logName() const { return logName_; }

  protected:
    explicit GameFrame(std::string_view logName) : logName_(logName) {}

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
    /** Logs "<logName>: <detail>" the first time this game says it. */
    void warnOnce(std::string_view detail);

  private:
    std::string logName_;
    std::set<std::string> warned_;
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
