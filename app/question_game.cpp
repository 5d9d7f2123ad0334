/*
 * Carries a question game from set-up to its end: answer slot, mascot, template copies, the
 * closing spin, then the end steps. The game fills the gameManager and gameDecider handles first,
 * since setAnswerSlot and the two loop calls read them and only warn when they are empty. A
 * delayed end runs through endAfter into runEndSteps, which reaches the loop through nextQuestion.
 * Routines begun with startQuestionRoutine share one list, so a game can cancel the steps still
 * pending. Missing scene pieces lead to a warning or a skipped step.
 */
#include "app/question_game.hpp"

#include "app/answer_vars.hpp"
#include "app/game_decider.hpp"
#include "app/particle_manager.hpp"
#include "engine/core/log.hpp"
#include "engine/input/collider.hpp"
#include "engine/messages/dispatcher.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/text_mesh.hpp"
#include "engine/routine/scheduler.hpp"
#include "engine/tween/tween.hpp"

namespace tapwise {

tw::Event<QuestionGame&, bool> QuestionGame::OnAnswerJudged;

namespace {

/** Switches an answer button's box collider off, so it takes no more taps. */
void switchOff(tw::GameObject* o) {
    if (!o) return;
    if (auto* c = o->getComponent<tw::BoxCollider2D>()) c->setEnabled(false);
}

}  // namespace

void QuestionGame::warnOnce(std::string_view detail) {
    std::string line = gameName() + ": " + std::string(detail);
    // insert() reports true only for a line not yet in the set, so a warning raised at every
    // question is logged once per game component. Texts that differ, such as two sprite indexes,
    // count as separate warnings.
    if (warned_.insert(line).second) tw::log(line);
}

tw::SpritePtr QuestionGame::spriteAt(const std::vector<tw::SpritePtr>& list, size_t index,
                                     const char* listName) {
    if (index < list.size()) return list[index];
    warnOnce(std::string(listName) + " has no entry " + std::to_string(index) + "; that sprite stays empty");
    return nullptr;
}

void QuestionGame::findMascot() {
    character = engine().find("CharacterAvatarUI");
    if (auto* c = character.get()) anim = c->getComponentInChildren<tw::Animator>();
    if (auto* a = anim.get())
        a->play("Idle");
    else
        warnOnce("no animator on \"CharacterAvatarUI\"; the mascot stays as it is");
}

tw::Routine QuestionGame::animIdle() {
    co_await tw::WaitSeconds{1.0};
    // The handle is read after the wait, so an animator that went away during that second is
    // skipped.
    if (auto* a = anim.get()) a->play("Idle");
}

void QuestionGame::mascotPlays(std::string_view state) {
    if (auto* a = anim.get()) a->play(state);
    // Started outside the question's list, so stopQuestionRoutines() does not cancel the return to
    // "Idle".
    startRoutine(animIdle());
}

bool QuestionGame::setAnswerSlot(int correctAnswer) {
    tw::GameObject* holder = gameManager.get();
    // The slot is looked up at each call, so an empty gameManager also clears a handle left from
    // an earlier question.
    answerVars2 = holder ? holder->getComponent<AnswerVars>() : nullptr;
    if (auto* slot = answerVars2.get()) {
        slot->correctAnswer = correctAnswer;
        return true;
    }
    warnOnce("no AnswerVars on \"GameManager\"; taps cannot be checked");
    return false;
}

tw::GameObject* QuestionGame::makeCopy(const tw::Template& t, tw::Vec3 position, std::string_view what) {
    if (!t) {
        warnOnce("no " + std::string(what) + " template is set");
        return nullptr;
    }
    return engine().instantiate(t, position);
}

void QuestionGame::spinRightButton(std::initializer_list<tw::GameObject*> buttons, int right) {
    if (buttons.size() == 0) return;
    for (tw::GameObject* b : buttons) switchOff(b);
    const auto n = static_cast<int>(buttons.size());
    // With three buttons, right = 1 picks the middle one, while -1 or 7 both fall back to index 2.
    // The empty list has returned above, so n - 1 is a valid index.
    tw::GameObject* button = buttons.begin()[right >= 0 && right < n ? right : n - 1];
    // A null chosen button gives neither spin nor burst, but the other buttons' colliders are
    // already off by now.
    if (!button) return;
    tw::Tween::rotateBy(
        button,
        tw::TweenArgs().withZ(2).withEase(tw::Ease::EaseInOutBack).withLoop(tw::Loop::PingPong).withDelay(0));
    startRoutine(ParticleManager::playParticle("blast", button->transform().position()));
}

void QuestionGame::nextQuestion() {
    if (auto* d = gameDecider.get())
        d->decideWhichGame();
    else
        warnOnce("no GameDecider on its object; no next question");
}

void QuestionGame::finishQuestion() {
    if (auto* d = gameDecider.get())
        d->finishQuestion();
    else
        warnOnce("no GameDecider on its object; the question's end is not announced");
}

void QuestionGame::runEndSteps(const EndOrder& order, const std::function<void()>& clear, float points) {
    for (EndStep step : order) {
        switch (step) {
            case EndStep::QuestionOver:
                tw::send("QUESTIONOVER", tw::Value(points));
                break;
            case EndStep::DestroyGroup:
                // Calling an empty std::function throws, so a game with nothing to remove may pass
                // an empty one.
                if (clear) clear();
                break;
            case EndStep::DecideWhichGame:
                nextQuestion();
                break;
        }
    }
}

// The order and the clear function are taken by value because the coroutine outlives the call that
// made it; references could dangle by the time the wait ends. The points stay at the default 1.
tw::Routine QuestionGame::endAfter(double seconds, EndOrder order, std::function<void()> clear) {
    co_await tw::WaitSeconds{seconds};
    runEndSteps(order, clear);
}

void QuestionGame::destroyAndContinue(const std::function<void()>& clear) {
    tw::log("Destroy fired");
    if (clear) clear();
    nextQuestion();
}

tw::RoutineHandle QuestionGame::startQuestionRoutine(tw::Routine r) {
    // Routines that have ended need no stopping: forget them, so the list stays short.
    std::erase_if(questionRoutines_,
                  [this](tw::RoutineHandle h) { return !engine().routines().isRunning(h); });
    tw::RoutineHandle h = startRoutine(std::move(r));
    // An empty handle means nothing was started, so there is nothing to stop later.
    if (h) questionRoutines_.push_back(h);
    return h;
}

void QuestionGame::stopQuestionRoutines() {
    for (tw::RoutineHandle h : questionRoutines_) stopRoutine(h);
    questionRoutines_.clear();
}

namespace frame {

tw::TextMesh* textOf(tw::GameObject* o) {
    return o ? o->getComponentInChildren<tw::TextMesh>() : nullptr;
}

tw::SpriteRenderer* spriteOf(tw::GameObject* o) {
    return o ? o->getComponent<tw::SpriteRenderer>() : nullptr;
}

void keepUnder(tw::GameObject* child, tw::GameObject* parent) {
    if (child && parent) child->transform().setParent(&parent->transform(), true);
}

}  // namespace frame

}  // namespace tapwise
