/*
 * Asks for the tense of a whole sentence and animates the right button once it is tapped.
 * SetupQuestion draws a row and passes it to setUpRow, which joins the sentence's pieces, turns
 * the row's tense word into the number of the right button and makes the three buttons.
 * spinCorrect picks the button to enlarge by that same number, ranPlace, so it depends on setUpRow
 * having run for the current question.
 */
#include "games/words/tenses_word.hpp"

#include "app/particle_manager.hpp"
#include "app/question_answer_audio.hpp"
#include "app/question_manager.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/text.hpp"
#include "engine/tween/tween.hpp"

namespace tapwise {

namespace {
constexpr float kLabelFontSize = 3.8f;
constexpr tw::Vec3 kLabelScale{1.f, 2.5f, 1.f};
}  // namespace

TensesWord::TensesWord() : TenseGame("TensesWord", "tensesWord", tenses::tenseWordRows()) {}

int TensesWord::tenseNumber(std::string_view tense) {
    if (tense == "past") return 1;
    if (tense == "present") return 2;
    if (tense == "future") return 3;
    return 0;
}

void TensesWord::SetupQuestion() {
    tw::Clock::reseedRandom();
    // The upper bound is exclusive: 29 makes row 28 the last one drawn.
    setUpRow(tw::Random::range(0, 29));
}

void TensesWord::setUpRow(int drawn) {
    // When beginQuestion refuses, nothing below runs: no text, sound, sentence or buttons are
    // made.
    if (!beginQuestion(drawn)) return;
    const auto r = static_cast<size_t>(row);
    QuestionManager::setQuestionText("Choose the right answer.");

    std::string sentence;
    for (const std::string& piece : sentences[r]) {
        sentence += piece;
        // The verb must equal a piece exactly for ranPlace to be set here. A row whose tense word
        // is "future" gives 3, which is the third button.
        if (piece == answerSentence[r][0]) ranPlace = tenseNumber(answerSentence[r][1]);
    }
    // Only a log line: the question is still built, but with ranPlace 0 spinCorrect enlarges and
    // hides no button.
    if (ranPlace <= 0) tw::log("TensesWord: row " + tw::toText(row) + " names no known tense");

    QuestionAnswerAudio::queQuestion("tensesWord");
    startRoutine(QuestionAnswerAudio::playQuestion());
    setAnswerSlot(ranPlace);

    makeSentence(kSentencePlace, sentence);
    tw::Handle<tw::GameObject>* slots[3] = {&btn1, &btn2, &btn3};
    for (size_t i = 0; i < 3; ++i)
        *slots[i] =
            makeButton(kButtonPlaces[i], kLabels[i], kLabelFontSize, kLabelScale, static_cast<int>(i) + 1);
}

void TensesWord::spinCorrect() {
    switchOff({btn1.get(), btn2.get(), btn3.get()});
    tw::GameObject* buttons[3] = {btn1.get(), btn2.get(), btn3.get()};
    if (ranPlace >= 1 && ranPlace <= 3) {
        if (tw::GameObject* right = buttons[ranPlace - 1]) {
            tw::Tween::scaleTo(right, tw::TweenArgs{}.withX(2).withY(2).withZ(2).withTime(0.5f));
            // The delay of 1 s outlasts the first tween's 0.5 s, so the two do not compete for the
            // scale; the button rests at 2 for half a second in between.
            tw::Tween::scaleTo(
                right, tw::TweenArgs{}.withX(1.4f).withY(1.2f).withZ(1).withTime(0.5f).withDelay(1.f));
            startRoutine(ParticleManager::playParticle("blast", right->transform().position()));
        }
        for (int i = 1; i <= 3; ++i)
            if (i != ranPlace) paint(buttons[i - 1], tw::Color::clear());
    }
    celebrate();
}

}  // namespace tapwise
