/*
 * Plays a tap-the-words question on top of the shared sentence build. While the words are made,
 * takeToken records in answerNumbers_ which of them are answers and totalAnswer grows; openWords
 * later copies those records into the touch handlers. Right taps are counted by spinCorrect until
 * CorrectPick equals totalAnswer, which starts the timed end. The sentences, the answers and the
 * small differences between the games are read from variant_.
 */
#include "games/grammar/word_class_game.hpp"

#include "app/audio_fx.hpp"
#include "app/new_touch.hpp"
#include "app/question_answer_audio.hpp"
#include "app/question_manager.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/text.hpp"
#include "engine/render/ui.hpp"
#include "games/grammar/sentence_group.hpp"
#include "games/grammar/sentence_layout.hpp"

namespace tapwise {

// The variant is kept by reference, so the object passed in must outlive the game.
WordClassGame::WordClassGame(const WordClassVariant& variant)
    : SentenceGame(variant.className,
                   {.rows = kRows,
                    .fontSize = kFontSize,
                    .bottomStart = SentenceLayout::BottomStart::InsetUnlessWider,
                    .endOrder = kEndDestroyOverDecide,
                    .noGroup = "no group object is set; the words have no place to go",
                    .nothingToAnswer = "a sentence without a word to tap; going on to the next question"}),
      variant_(variant) {
    answerArray = variant_.answers();
    punctuationMark = kPunctuationMarks;
}

void WordClassGame::start() {
    // The group stays off until sizeQuestion switches it on for a question.
    if (variant_.groupOffBetweenQuestions)
        if (auto* g = groupGame.get()) g->setActive(false);
    SentenceGame::start();
}

void WordClassGame::SetupQuestion() {
    // The draw is passed as a callable so that it runs after the random numbers are reseeded and
    // the table is filled.
    prepareQuestion(variant_.sentences(),
                    [this] { return tw::Random::range(0, static_cast<int>(sentence.size())); });
    // This needs the new tempLength and must come before startBuild, because takeToken writes into
    // the list by index without growing it.
    answerNumbers_.assign(static_cast<size_t>(tempLength), 0);
    valWords = static_cast<int>(answerArray.size());

    QuestionManager::setQuestionText(std::string(variant_.questionText));
    QuestionAnswerAudio::queQuestion("grammarGame", std::string(variant_.spokenWord));
    startRoutine(QuestionAnswerAudio::playQuestion());
    startBuild();
}

int WordClassGame::checkWordString(const std::string& wordCheck, int num) {
    (void)wordCheck;  // the row itself is read
    const SentenceRow* r = row();
    if (!r || num < 0 || num >= static_cast<int>(r->size())) return 0;
    const std::string& token = (*r)[static_cast<size_t>(num)];
    // The match is exact, case included. Returning at the first hit counts a token once even if
    // the list repeats an entry, while a word standing twice in the sentence counts twice, once
    // per index.
    for (const std::string& entry : answerArray)
        if (entry == token) {
            ++totalAnswer;
            return 1;
        }
    return 0;
}

bool WordClassGame::checkPunctuation(const std::string& wordCheck, int num) const {
    (void)num;
    for (const std::string& mark : punctuationMark)
        if (wordCheck == mark) return true;
    return false;
}

bool WordClassGame::takeToken(const std::string& token, int index, tw::GameObject* word) {
    (void)word;
    answerNumbers_[static_cast<size_t>(index)] = checkWordString(token, index);
    return checkPunctuation(token, index);
}

void WordClassGame::measured() {
    if (variant_.logsLineWidths)
        tw::log("Top Width " + tw::toText(textWidthInFull) + " Bottom Width " +
                tw::toText(textWidthInFullBottomLine));
}

void WordClassGame::openWords() {
    for (int i = 0; i < tempLength; ++i) {
        tw::GameObject* w = word(i);
        if (!w) continue;
        grammar::addWordCollider(w, 1.f);
        auto* touch = w->addComponent<NewTouch>();
        touch->answerNumber = answerNumbers_[static_cast<size_t>(i)];
        touch->currentGame = std::string(variant_.tapKey);
        touch->numberBtn = i;
    }
}

void WordClassGame::spinCorrect(int wordNum) {
    tw::GameObject* w = word(wordNum);
    if (!w) return;
    if (auto* t = grammar::textOf(w)) t->color = tw::Color::blue();
    AudioFx::playCorrectAudio();
    mascotPlays("Yes");
    ++CorrectPick;
    // Calls are counted, not distinct words, so each answer word may report here only once. With
    // totalAnswer at 2, the first right tap returns here and the second goes on to the end.
    if (CorrectPick != totalAnswer) return;
    endSolved();
    if (variant_.announcesFinish) finishQuestion();
    // The words stay visible for the 3 s before clearing, so their colliders go off to keep late
    // taps from being judged.
    for (int i = 0; i < tempLength; ++i) grammar::switchColliderOff(word(i));
}

void WordClassGame::wrongAnswer(int wordNum) {
    tw::GameObject* w = word(wordNum);
    if (!w) return;
    if (auto* t = grammar::textOf(w)) t->color = tw::Color::red();
    QuestionAnswerAudio::playNegativeAudio();
    AudioFx::playWrongAudio();
    mascotPlays("No");
}

void WordClassGame::clearGroup() {
    // The base step fades the group and destroys its children; switching the group off comes on
    // top of that and leaves the object itself for the next question.
    SentenceGame::clearGroup();
    tw::GameObject* g = groupGame.get();
    if (variant_.groupOffBetweenQuestions && g) g->setActive(false);
}

}  // namespace tapwise
