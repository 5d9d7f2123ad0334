/*
 * Shows a sentence with its punctuation marks blanked out and lets the player drag loose copies of
 * them back into place. While the sentence is built, takeToken hides each mark and makes a copy of
 * it, stored in puctuation under the mark's token index. openWords then adds colliders and lines
 * the copies up for dragging. dropPunctuation judges each drop, and spinCorrect ends the question
 * once CorrectPick reaches totalAnswer.
 */
#include "games/grammar/punctuation_game.hpp"

#include <algorithm>
#include <cmath>

#include "app/audio_fx.hpp"
#include "app/particle_manager.hpp"
#include "app/question_answer_audio.hpp"
#include "app/question_manager.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/text.hpp"
#include "engine/render/ui.hpp"
#include "games/grammar/punctuation_table.hpp"
#include "games/grammar/sentence_group.hpp"
#include "games/grammar/sentence_layout.hpp"

namespace tapwise {

namespace {

/** The copies' colliders are twice their text, so small marks are easy to grab. */
constexpr float kCopyColliderScale = 2.f;

std::string textIn(tw::GameObject* o) {
    auto* t = grammar::textOf(o);
    return t ? t->text : std::string();
}

}  // namespace

PunctuationGame::PunctuationGame()
    : SentenceGame("PunctuationGame",
                   {.rows = kRows,
                    .fontSize = kWordFontSize,
                    .bottomStart = SentenceLayout::BottomStart::AtMargin,
                    .endOrder = kEndOverDestroyDecide,
                    .noGroup = "no group object is set; the sentence has no place to go",
                    .nothingToAnswer = "a sentence without a mark to place; going on to the next question"}) {
    answerArray = kPunctuationMarks;
}

// Gives null for an index out of range, for a plain word, which has no copy, and for a copy
// already placed and destroyed.
tw::GameObject* PunctuationGame::copy(int index) const {
    if (index < 0 || index >= static_cast<int>(puctuation.size())) return nullptr;
    tw::GameObject* c = puctuation[static_cast<size_t>(index)].get();
    return c && !c->destroyed() ? c : nullptr;
}

void PunctuationGame::SetupQuestion() {
    // Draws only from the rows before the first empty one: with three filled rows the result is 0,
    // 1 or 2, and with none it is 0.
    prepareQuestion(punctuationSentences(), [this] {
        int filled = 0;
        while (filled < static_cast<int>(sentence.size()) && !sentence[static_cast<size_t>(filled)].empty())
            ++filled;
        return filled > 0 ? tw::Random::range(0, filled) : 0;
    });
    // One entry per token, so a copy and its slot share an index; entries of plain words stay
    // empty.
    puctuation.assign(static_cast<size_t>(tempLength), {});
    postX = -200.f;
    valWords = static_cast<int>(answerArray.size());

    QuestionManager::setQuestionText("Punctuation");
    QuestionAnswerAudio::queQuestion("punctuation");
    startRoutine(QuestionAnswerAudio::playQuestion());
    startBuild();
}

// The whole token has to equal a mark, so a word with a mark attached to it does not count.
bool PunctuationGame::checkPunctuation2(const std::string& wordCheck, int num) const {
    (void)wordCheck;  // the row itself is read
    const SentenceRow* r = row();
    if (!r || num < 0 || num >= static_cast<int>(r->size())) return false;
    const std::string& token = (*r)[static_cast<size_t>(num)];
    for (const std::string& mark : answerArray)
        if (mark == token) return true;
    return false;
}

bool PunctuationGame::checkPunctuation(const std::string& wordCheck, int num) {
    if (!checkPunctuation2(wordCheck, num)) return false;
    // row() can be read without a test because checkPunctuation2 has just found it present and num
    // inside it. totalAnswer is passed before it grows, so the first mark gets place 0.
    addPunctuation((*row())[static_cast<size_t>(num)], num, totalAnswer);
    ++totalAnswer;
    return true;
}

void PunctuationGame::addPunctuation(const std::string& punc, int num, int postNum) {
    if (num < 0 || num >= static_cast<int>(puctuation.size())) return;
    // Beyond the list of first places a copy starts one unit further on; it moves to its row anyway.
    const auto last = static_cast<int>(punctuationPos.size()) - 1;
    // With four listed places, last is 3, so a postNum of 5 lands two units beyond the fourth
    // place.
    const float firstX = postNum <= last ? punctuationPos[static_cast<size_t>(std::max(postNum, 0))]
                                         : punctuationPos.back() + static_cast<float>(postNum - last);
    tw::GameObject* c = makeCopy(wordTemplate, {0, 0, 0}, "word");
    puctuation[static_cast<size_t>(num)] = c;
    grammar::dressWord(c, groupGame.get(), punc, kCopyFontSize, tw::Color::black());
    if (c) c->transform().setLocalPosition({firstX, 2, 0});
}

void PunctuationGame::OnAddCollitio(int num) {
    tw::GameObject* c = copy(num);
    if (!c) return;
    c->transform().setLocalPosition({postX, kCopyRowY, 0});
    // Moves on only when a copy exists, so the copies stand side by side in sentence order without
    // gaps for the plain words.
    postX += kCopyStep;
    grammar::addWordCollider(c, kCopyColliderScale);
    c->addComponent<DragScript>()->spriteNumber = num;
    c->transform().setAsLastSibling();  // drawn over the words, wherever it is dropped
}

int PunctuationGame::topLineCount(const SentenceRow& tokens, int n) const {
    int top = SentenceLayout::topLineCount(n);
    // Keeps a mark from opening the second line: if the split falls at 5 and token 5 is a mark,
    // the top line takes 6 tokens. Only one mark is pulled up.
    if (top < n && checkPunctuation2(tokens[static_cast<size_t>(top)], top)) ++top;
    return top;
}

bool PunctuationGame::takeToken(const std::string& token, int index, tw::GameObject* word) {
    const bool mark = checkPunctuation(token, index);
    // Only the colour is cleared. The text has to stay, because dropPunctuation finds the slot by
    // comparing it.
    if (mark)
        if (auto* t = grammar::textOf(word)) t->color = tw::Color::clear();  // an open slot
    return mark;
}

void PunctuationGame::openWords() {
    // Plain words get colliders too, but their text never equals a mark, so they are not taken for
    // slots.
    for (int i = 0; i < tempLength; ++i) grammar::addWordCollider(word(i), 1.f);
    for (int i = 0; i < tempLength; ++i) OnAddCollitio(i);
}

void PunctuationGame::dropPunctuation(int num) {
    const int n = tempLength;
    if (n == 0) return;
    tw::GameObject* c = copy(num);
    if (!c) return;
    const std::string mark = textIn(c);
    const tw::Vec3 at = c->transform().position();
    bool missed = false;
    for (int j = 0; j < n; ++j) {
        tw::GameObject* slot = word(j);
        // Slots are matched by text, not by index, so with two commas in a sentence either copy
        // fits either slot. A slot whose collider is off has been filled already.
        if (!slot || !grammar::colliderOn(slot) || textIn(slot) != mark) continue;
        const tw::Vec3 p = slot->transform().position();
        // Measured in the plane only; depth plays no part.
        const float d = std::hypot(at.x - p.x, at.y - p.y);
        tw::log(mark + " " + textIn(word(num)) + " True " + tw::toText(d));
        if (d < kDropDistance) {
            // Comes before the copy is destroyed, because spinCorrect reads the copy's position
            // for the burst.
            spinCorrect(num);
            engine().destroy(c);
            if (auto* t = grammar::textOf(slot)) t->color = tw::Color::black();
            // Closes the slot, so another copy of the same mark can't be placed here again.
            grammar::switchColliderOff(slot);
            tw::log(tw::toText(j) + " disable");
            OnAnswerJudged.raise(*this, true);
            return;
        }
        AudioFx::playWrongAudio();
        mascotPlays("No");
        missed = true;
    }
    // One wrong answer per drop, however many open slots of the mark it missed.
    if (missed) OnAnswerJudged.raise(*this, false);
}

void PunctuationGame::spinCorrect(int wordNum) {
    tw::GameObject* c = copy(wordNum);
    // Without a live copy the burst plays at the origin.
    const tw::Vec3 at = c ? c->transform().position() : tw::Vec3{};
    startRoutine(ParticleManager::playParticle("blastfast", at));
    AudioFx::playCorrectAudio();
    mascotPlays("Yes");
    ++CorrectPick;
    // With two marks the first correct drop returns here and the second goes on to end the
    // question.
    if (CorrectPick != totalAnswer) return;
    endSolved();
    finishQuestion();
}

// dropPunctuation does not call this; a missed drop plays its own sound and leaves the word's
// colour alone.
void PunctuationGame::wrongAnswer(int wordNum) {
    if (auto* t = grammar::textOf(word(wordNum))) t->color = tw::Color::red();
    QuestionAnswerAudio::playNegativeAudio();
    AudioFx::playWrongAudio();
    mascotPlays("No");
}

}  // namespace tapwise
