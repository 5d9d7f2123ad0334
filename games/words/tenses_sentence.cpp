/*
 * Asks for the verb form that fills the gap in a sentence, with the wanted tense as the question.
 * setUpRow builds both the gapped and the full text from one row, finds the slot whose choice is
 * the verb, then places the sentence and four buttons. On the right tap spinCorrect swaps in the
 * full text and hands over to celebrate for the end.
 */
#include "games/words/tenses_sentence.hpp"

#include "app/particle_manager.hpp"
#include "app/question_answer_audio.hpp"
#include "app/question_manager.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/text.hpp"
#include "engine/render/text_mesh.hpp"

namespace tapwise {

namespace {
constexpr float kSentenceFontSize = 7.f;
constexpr float kLabelFontSize = 3.f;
constexpr tw::Vec3 kButtonScale{1.5f, 1.f, 1.f};
// On a label that is a child of the button this multiplies with the button's scale: 1.5 x 0.95 =
// 1.425 wide and 1.5 high.
constexpr tw::Vec3 kLabelScale{0.95f, 1.5f, 1.f};
}  // namespace

TensesSentence::TensesSentence() : TenseGame("TensesSentence", "tensesSentence", tenses::verbFormRows()) {
    // The base class is built first, so table() is ready here. selectWords keeps the same row
    // numbers.
    for (const auto& r : table()) {
        std::array<std::string, 4> choices;
        for (size_t i = 0; i < 4; ++i) choices[i] = std::string(r.choices[i]);
        selectWords.push_back(choices);
    }
}

void TensesSentence::SetupQuestion() {
    tw::Clock::reseedRandom();
    // Draws rows 2 to 27. Rows 0 and 1 come up only when setUpRow is called with them directly.
    setUpRow(tw::Random::range(2, 28));
}

void TensesSentence::setUpRow(int drawn) {
    if (!beginQuestion(drawn)) return;
    const auto r = static_cast<size_t>(row);
    std::string shown;
    allSentence = " ";

    const std::string& verb = answerSentence[r][0];
    // Row 5 gives "His sister ", the gap and " iced tea." in shown, and " His sister is making
    // iced tea." in allSentence.
    for (const std::string& piece : sentences[r]) {
        shown += piece == verb ? std::string(kGap) : piece;
        allSentence += piece;
    }
    // Row 5 has "is making" as its second choice, so ranPlace becomes 1. With no match it stays
    // -1, which is logged, and spinCorrect then plays no blast.
    for (int slot = 0; slot < 4; ++slot)
        if (selectWords[r][static_cast<size_t>(slot)] == verb) ranPlace = slot;
    if (ranPlace < 0) tw::log("TensesSentence: no choice of row " + tw::toText(row) + " is its verb");

    const std::string& tense = answerSentence[r][1];
    QuestionManager::setQuestionText(tense + " Tense");
    setAnswerSlot(ranPlace);
    QuestionAnswerAudio::queQuestion("tensesSentence", tense);
    startRoutine(QuestionAnswerAudio::playQuestion());

    if (tw::GameObject* text = makeSentence(kSentencePlace, shown))
        if (auto* t = text->getComponent<tw::TextMesh>()) t->fontSize = kSentenceFontSize;

    tw::Handle<tw::GameObject>* slots[4] = {&btn1, &btn2, &btn3, &btn4};
    for (size_t i = 0; i < 4; ++i) {
        // Label and answer number share the index i, which is what makes ranPlace point at the
        // right button.
        tw::GameObject* b =
            makeButton(kButtonPlaces[i], selectWords[r][i], kLabelFontSize, kLabelScale, static_cast<int>(i));
        if (b) b->transform().setLocalScale(kButtonScale);
        *slots[i] = b;
    }
}

void TensesSentence::spinCorrect() {
    switchOff({btn1.get(), btn2.get(), btn3.get(), btn4.get()});
    if (auto* t = textQuestion ? textQuestion->getComponent<tw::TextMesh>() : nullptr) t->text = allSentence;
    // The buttons are made transparent, not destroyed, so the right one can still give its
    // position for the blast.
    for (tw::GameObject* b : {btn1.get(), btn2.get(), btn3.get(), btn4.get()}) paint(b, tw::Color::clear());
    tw::GameObject* buttons[4] = {btn1.get(), btn2.get(), btn3.get(), btn4.get()};
    if (ranPlace >= 0 && ranPlace < 4)
        if (tw::GameObject* right = buttons[ranPlace])
            startRoutine(ParticleManager::playParticle("blast", right->transform().position()));
    celebrate();
}

}  // namespace tapwise
