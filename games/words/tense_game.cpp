/*
 * Holds the shared course of a verb-tense question, while a derived game supplies the table, the
 * layout and its own right tap. A derived game calls beginQuestion first, since it fills the
 * sentences and makes the group that makeSentence and makeButton hang their objects under. Its
 * right tap finishes with celebrate, which starts the delayed end, and destroying the group then
 * removes the sentence and buttons together.
 */
#include "games/words/tense_game.hpp"

#include "app/audio_fx.hpp"
#include "app/game_decider.hpp"
#include "app/new_touch.hpp"
#include "app/question_answer_audio.hpp"
#include "engine/input/collider.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/text_mesh.hpp"

namespace tapwise {

namespace {
constexpr int kSentenceOrder = 4;
}

// Only a reference to the table and a view of the key are kept, so both must outlive the game. The
// tables are function statics and meet this.
TenseGame::TenseGame(std::string_view gameName, std::string_view tapKey,
                     const std::vector<tenses::Row>& table)
    : QuestionGame(gameName), tapKey_(tapKey), table_(table) {
    // Built in table order, so one row number indexes table_, answerSentence and sentences alike.
    for (const auto& r : table_) answerSentence.push_back({std::string(r.verbPiece()), std::string(r.tense)});
}

void TenseGame::start() {
    gameDecider = gameObject().getComponent<GameDecider>();
    findMascot();
}

void TenseGame::setSentence() {
    // Without the clear, each question would append the whole table again.
    sentences.clear();
    for (const auto& r : table_) sentences.emplace_back(r.pieces.begin(), r.pieces.end());
}

bool TenseGame::beginQuestion(int drawn) {
    // The check precedes every change, so a refused row leaves the current state as it was. A
    // table of 28 rows accepts 0 to 27.
    if (drawn < 0 || drawn >= static_cast<int>(table_.size())) return false;
    gameManager = engine().find("GameManager");
    setSentence();
    // Reset here so that a row with no matching choice cannot inherit the last question's slot.
    ranPlace = -1;
    row = drawn;
    objGroup = engine().createObject("tenses group");
    return true;
}

tw::GameObject* TenseGame::makeSentence(tw::Vec3 at, const std::string& text) {
    tw::GameObject* o = makeCopy(textPrefab, at, "sentence text");
    if (!o) return nullptr;
    if (auto* t = o->getComponent<tw::TextMesh>()) {
        t->text = text;
        t->color = tw::Color::black();
        t->sortingOrder = kSentenceOrder;
    }
    frame::keepUnder(o, objGroup.get());
    textQuestion = o;
    return o;
}

tw::GameObject* TenseGame::makeButton(tw::Vec3 at, const std::string& label, float fontSize,
                                      tw::Vec3 labelScale, int answerNumber) {
    tw::GameObject* b = makeCopy(btnPrefab, at, "button");
    if (!b) return nullptr;
    if (auto* t = frame::textOf(b)) {
        t->text = label;
        t->fontSize = fontSize;
        // This scales the text's own transform, not the button as such.
        t->transform().setLocalScale(labelScale);
    }
    // Buttons can be tapped as soon as they are made. answerNumber is what identifies the button
    // on a tap.
    auto* touch = b->addComponent<NewTouch>();
    touch->currentGame = std::string(tapKey_);
    touch->answerNumber = answerNumber;
    frame::keepUnder(b, objGroup.get());
    return b;
}

void TenseGame::paint(tw::GameObject* button, tw::Color c) {
    if (auto* s = frame::spriteOf(button)) s->color = c;
    if (auto* t = frame::textOf(button)) t->color = c;
}

void TenseGame::switchOff(std::initializer_list<tw::GameObject*> buttons) {
    // Null entries are skipped, so callers may pass handles of buttons that were not made.
    for (tw::GameObject* b : buttons)
        if (auto* box = b ? b->getComponent<tw::BoxCollider2D>() : nullptr) box->setEnabled(false);
}

void TenseGame::celebrate() {
    QuestionAnswerAudio::playPositiveAudio();
    AudioFx::playCorrectAudio();
    mascotPlays("Yes");
    startQuestionRoutine(delayedDestroyObjects());
    finishQuestion();
}

void TenseGame::wrongAnswer() {
    // Neither the buttons nor ranPlace change here, so the question stays open for another try.
    QuestionAnswerAudio::playNegativeAudio();
    AudioFx::playWrongAudio();
    mascotPlays("No");
}

void TenseGame::clearQuestion() {
    if (auto* g = objGroup.get()) tw::destroy(g);
}

tw::Routine TenseGame::delayedDestroyObjects() {
    return endAfter(4.0, kEndOverDestroyDecide, [this] { clearQuestion(); });
}

void TenseGame::destroyObjects() {
    stopQuestionRoutines();
    destroyAndContinue([this] { clearQuestion(); });
}

}  // namespace tapwise
