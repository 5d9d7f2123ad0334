#include "games/grammar/punctuation_game.hpp"

#include <algorithm>
#include <cmath>

#include "app/audio_fx.hpp"
#include "app/game_decider.hpp"
#include "app/particle_manager.hpp"
#include "app/question_answer_audio.hpp"
#include "app/question_manager.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/text.hpp"
#include "engine/render/ui.hpp"
#include "games/grammar/punctuation_table.hpp"
#include "games/grammar/sentence_group.hpp"
#include "games/grammar/sentence_layout.hpp"

namespace tapwise {

namespace {

const tw::Color kBlack{0, 0, 0, 1};
const tw::Color kClear{0, 0, 0, 0};
const tw::Color kRed{1, 0, 0, 1};

constexpr double kBuildWait = 0.01;
/** The copies' colliders are twice their text, so small marks are easy to grab. */
constexpr float kCopyColliderScale = 2.f;

std::string textIn(tw::GameObject* o) {
    auto* t = grammar::textOf(o);
    return t ? t->text : std::string();
}

}  // namespace

PunctuationGame::PunctuationGame() : QuestionGame("PunctuationGame") {
    sentence.assign(kRows, {});
    answerArray = kPunctuationMarks;
}

void PunctuationGame::awake() {
    defineMethod("destroyObjects", [this](const tw::Params&) { destroyObjects(); });
}

void PunctuationGame::start() {
    gameDecider = gameObject().getComponent<GameDecider>();
    findMascot();
}

void PunctuationGame::setArray() {
    const SentenceTable& rows = punctuationSentences();
    sentence.assign(kRows, {});
    for (size_t i = 0; i < rows.size() && i < sentence.size(); ++i) sentence[i] = rows[i];
}

const SentenceRow* PunctuationGame::row() const {
    if (numArray < 0 || numArray >= static_cast<int>(sentence.size())) return nullptr;
    return &sentence[static_cast<size_t>(numArray)];
}

tw::GameObject* PunctuationGame::word(int index) const {
    if (index < 0 || index >= static_cast<int>(wordText.size())) return nullptr;
    return wordText[static_cast<size_t>(index)].get();
}

tw::GameObject* PunctuationGame::copy(int index) const {
    if (index < 0 || index >= static_cast<int>(puctuation.size())) return nullptr;
    tw::GameObject* c = puctuation[static_cast<size_t>(index)].get();
    return c && !c->destroyed() ? c : nullptr;
}

void PunctuationGame::SetupQuestion() {
    gameManager = engine().find("GameManager");
    tw::Clock::reseedRandom();
    if (build_) stopRoutine(build_);
    answering_ = false;
    setArray();
    int filled = 0;
    while (filled < static_cast<int>(sentence.size()) && !sentence[static_cast<size_t>(filled)].empty())
        ++filled;
    numArray = filled > 0 ? tw::Random::range(0, filled) : 0;
    tempLength = static_cast<int>(row()->size());
    wordText.assign(static_cast<size_t>(tempLength), {});
    puctuation.assign(static_cast<size_t>(tempLength), {});
    postX = -200.f;
    valWords = static_cast<int>(answerArray.size());

    if (auto* g = groupGame.get()) {
        g->setActive(true);
        grammar::setFade(g, 0.f);
    } else {
        warnOnce("no group object is set; the sentence has no place to go");
    }

    QuestionManager::setQuestionText("Punctuation");
    QuestionAnswerAudio::queQuestion("punctuation");
    startRoutine(QuestionAnswerAudio::playQuestion());

    totalAnswer = 0;
    CorrectPick = 0;
    setAnswerSlot(1);
    build_ = startRoutine(OnSetupSentence());
}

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
    (void)wordCheck;
    const SentenceRow* r = row();
    if (!r || num < 0 || num >= static_cast<int>(r->size())) return false;
    const std::string& token = (*r)[static_cast<size_t>(num)];
    for (const std::string& mark : answerArray)
        if (mark == token) {
            addPunctuation(mark, num, totalAnswer);
            ++totalAnswer;
            return true;
        }
    return false;
}

void PunctuationGame::addPunctuation(const std::string& punc, int num, int postNum) {
    if (num < 0 || num >= static_cast<int>(puctuation.size())) return;
    // Beyond the list of first places a copy starts one unit further on; it moves to its row anyway.
    const auto last = static_cast<int>(punctuationPos.size()) - 1;
    const float firstX = postNum <= last ? punctuationPos[static_cast<size_t>(std::max(postNum, 0))]
                                         : punctuationPos.back() + static_cast<float>(postNum - last);
    tw::GameObject* c = makeCopy(wordTemplate, {0, 0, 0}, "word");
    puctuation[static_cast<size_t>(num)] = c;
    grammar::dressWord(c, groupGame.get(), punc, kCopyFontSize, kBlack);
    if (c) c->transform().setLocalPosition({firstX, 2, 0});
}

void PunctuationGame::OnAddCollitio(int num) {
    tw::GameObject* c = copy(num);
    if (!c) return;
    c->transform().setLocalPosition({postX, kCopyRowY, 0});
    postX += kCopyStep;
    grammar::addWordCollider(c, kCopyColliderScale);
    c->addComponent<DragScript>()->spriteNumber = num;
    c->transform().setAsLastSibling();  // drawn over the words, wherever it is dropped
}

tw::Routine PunctuationGame::OnSetupSentence() {
    const SentenceRow tokens = *row();
    const int n = tempLength;
    textWidthInFull = 0;
    textWidthInFullBottomLine = 0;
    topLineWordCount = SentenceLayout::topLineCount(n);
    // A mark never opens the bottom line: it goes up to end the top one.
    if (topLineWordCount < n &&
        checkPunctuation2(tokens[static_cast<size_t>(topLineWordCount)], topLineWordCount))
        ++topLineWordCount;
    bottomLineWordCount = n - topLineWordCount;

    std::vector<float> widths(static_cast<size_t>(n), 0.f);
    std::vector<bool> marks(static_cast<size_t>(n), false);
    for (int i = 0; i < n; ++i) {
        const auto at = static_cast<size_t>(i);
        tw::GameObject* w = makeCopy(wordTemplate, {0, 0, 0}, "word");
        wordText[at] = w;
        grammar::dressWord(w, groupGame.get(), tokens[at], kWordFontSize, kBlack);
        co_await tw::WaitSeconds{kBuildWait};

        w = word(i);
        if (checkPunctuation(tokens[at], i))
            if (auto* t = grammar::textOf(w)) t->color = kClear;  // an open slot
        marks[at] = checkPunctuation2(tokens[at], i);
        if (w) w->transform().setLocalPosition({0, 0, 0});
        widths[at] = grammar::sizeOf(w).x;
        (i < topLineWordCount ? textWidthInFull : textWidthInFullBottomLine) +=
            widths[at] + SentenceLayout::kGap;
    }

    const SentenceLayout layout =
        SentenceLayout::lay(widths, marks, topLineWordCount, SentenceLayout::BottomStart::AtMargin);
    grammar::setGroupWidth(groupGame.get(), layout.width);
    for (int i = 0; i < n; ++i)
        if (tw::GameObject* w = word(i)) {
            const tw::Vec2 p = layout.positions[static_cast<size_t>(i)];
            w->transform().setLocalPosition({p.x, p.y, 0});
        }
    grammar::setFade(groupGame.get(), 1.f);
    openForDrops();
}

void PunctuationGame::openForDrops() {
    for (int i = 0; i < tempLength; ++i) grammar::addWordCollider(word(i), 1.f);
    for (int i = 0; i < tempLength; ++i) OnAddCollitio(i);
    answering_ = true;
    if (totalAnswer == 0) {
        // Nothing to place (no mark could be made): the loop goes on instead of waiting for ever.
        warnOnce("a sentence without a mark to place; going on to the next question");
        answering_ = false;
        end_ = startRoutine(delayedDestroyObjects());
    }
}

void PunctuationGame::dropPunctuation(int num) {
    const int n = tempLength;
    if (n == 0) return;
    tw::GameObject* c = copy(num);
    if (!c) return;
    const std::string mark = textIn(c);
    const tw::Vec3 at = c->transform().position();
    for (int j = 0; j < n; ++j) {
        tw::GameObject* slot = word(j);
        if (!slot || !grammar::colliderOn(slot) || textIn(slot) != mark) continue;
        const tw::Vec3 p = slot->transform().position();
        const float d = std::hypot(at.x - p.x, at.y - p.y);
        tw::log(mark + " " + textIn(word(num)) + " True " + tw::toText(d));
        if (d < kDropDistance) {
            spinCorrect(num);
            engine().destroy(c);
            if (auto* t = grammar::textOf(slot)) t->color = kBlack;
            grammar::switchColliderOff(slot);
            tw::log(tw::toText(j) + " disable");
            return;
        }
        AudioFx::playWrongAudio();
        mascotPlays("No");
    }
}

void PunctuationGame::spinCorrect(int wordNum) {
    tw::GameObject* c = copy(wordNum);
    const tw::Vec3 at = c ? c->transform().position() : tw::Vec3{};
    startRoutine(ParticleManager::playParticle("blastfast", at));
    AudioFx::playCorrectAudio();
    mascotPlays("Yes");
    ++CorrectPick;
    if (CorrectPick != totalAnswer) return;
    answering_ = false;
    QuestionAnswerAudio::playPositiveAudio();
    end_ = startRoutine(delayedDestroyObjects());
    finishQuestion();
}

void PunctuationGame::wrongAnswer(int wordNum) {
    if (auto* t = grammar::textOf(word(wordNum))) t->color = kRed;
    QuestionAnswerAudio::playNegativeAudio();
    AudioFx::playWrongAudio();
    mascotPlays("No");
}

void PunctuationGame::clearSentence() {
    tw::GameObject* g = groupGame.get();
    grammar::setFade(g, 0.f);
    grammar::destroyChildren(g);
}

tw::Routine PunctuationGame::delayedDestroyObjects() {
    return endAfter(3.0, kEndOverDestroyDecide, [this] { clearSentence(); });
}

void PunctuationGame::destroyObjects() {
    answering_ = false;
    if (build_) stopRoutine(build_);
    if (end_) stopRoutine(end_);  // the question is over now, not once more 3 s later
    destroyAndContinue([this] { clearSentence(); });
}

}  // namespace tapwise
