#include "games/grammar/word_class_game.hpp"

#include "app/audio_fx.hpp"
#include "app/game_decider.hpp"
#include "app/new_touch.hpp"
#include "app/question_answer_audio.hpp"
#include "app/question_manager.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/text.hpp"
#include "engine/render/ui.hpp"
#include "games/grammar/sentence_group.hpp"
#include "games/grammar/sentence_layout.hpp"

namespace tapwise {

namespace {

const tw::Color kBlack{0, 0, 0, 1};
const tw::Color kBlue{0, 0, 1, 1};
const tw::Color kRed{1, 0, 0, 1};

constexpr double kBuildWait = 0.01;

}  // namespace

WordClassGame::WordClassGame(const WordClassVariant& variant)
    : QuestionGame(variant.className), variant_(variant) {
    sentence.assign(kRows, {});
    answerArray = variant_.answers();
    punctuationMark = kPunctuationMarks;
}

void WordClassGame::awake() {
    defineMethod("destroyObjects", [this](const tw::Params&) { destroyObjects(); });
}

void WordClassGame::start() {
    if (variant_.groupOffBetweenQuestions)
        if (auto* g = groupGame.get()) g->setActive(false);
    gameDecider = gameObject().getComponent<GameDecider>();
    findMascot();
}

void WordClassGame::setArray() {
    const SentenceTable& rows = variant_.sentences();
    sentence.assign(kRows, {});
    for (size_t i = 0; i < rows.size() && i < sentence.size(); ++i) sentence[i] = rows[i];
}

const SentenceRow* WordClassGame::row() const {
    if (numArray < 0 || numArray >= static_cast<int>(sentence.size())) return nullptr;
    return &sentence[static_cast<size_t>(numArray)];
}

tw::GameObject* WordClassGame::word(int index) const {
    if (index < 0 || index >= static_cast<int>(wordText.size())) return nullptr;
    return wordText[static_cast<size_t>(index)].get();
}

void WordClassGame::SetupQuestion() {
    gameManager = engine().find("GameManager");
    tw::Clock::reseedRandom();
    if (build_) stopRoutine(build_);
    answering_ = false;
    setArray();
    numArray = tw::Random::range(0, static_cast<int>(sentence.size()));
    tempLength = static_cast<int>(row()->size());
    wordText.assign(static_cast<size_t>(tempLength), {});
    answerNumbers_.assign(static_cast<size_t>(tempLength), 0);
    valWords = static_cast<int>(answerArray.size());

    if (auto* g = groupGame.get()) {
        g->setActive(true);
        grammar::setFade(g, 0.f);
    } else {
        warnOnce("no group object is set; the words have no place to go");
    }

    QuestionManager::setQuestionText(std::string(variant_.questionText));
    QuestionAnswerAudio::queQuestion("grammarGame", std::string(variant_.spokenWord));
    startRoutine(QuestionAnswerAudio::playQuestion());

    totalAnswer = 0;
    CorrectPick = 0;
    setAnswerSlot(1);
    build_ = startRoutine(OnSetupSentence());
}

int WordClassGame::checkWordString(const std::string& wordCheck, int num) {
    (void)wordCheck;  // the row itself is read
    const SentenceRow* r = row();
    if (!r || num < 0 || num >= static_cast<int>(r->size())) return 0;
    const std::string& token = (*r)[static_cast<size_t>(num)];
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

tw::Routine WordClassGame::OnSetupSentence() {
    const SentenceRow tokens = *row();
    const int n = tempLength;
    textWidthInFull = 0;
    textWidthInFullBottomLine = 0;
    topLineWordCount = SentenceLayout::topLineCount(n);
    bottomLineWordCount = n - topLineWordCount;

    std::vector<float> widths(static_cast<size_t>(n), 0.f);
    std::vector<bool> marks(static_cast<size_t>(n), false);
    for (int i = 0; i < n; ++i) {
        const auto at = static_cast<size_t>(i);
        tw::GameObject* w = makeCopy(wordTemplate, {0, 0, 0}, "word");
        wordText[at] = w;
        grammar::dressWord(w, groupGame.get(), tokens[at], kFontSize, kBlack);
        co_await tw::WaitSeconds{kBuildWait};

        answerNumbers_[at] = checkWordString(tokens[at], i);
        marks[at] = checkPunctuation(tokens[at], i);
        if ((w = word(i))) w->transform().setLocalPosition({0, 0, 0});
        widths[at] = grammar::sizeOf(w).x;
        (i < topLineWordCount ? textWidthInFull : textWidthInFullBottomLine) +=
            widths[at] + SentenceLayout::kGap;
    }
    if (variant_.logsLineWidths)
        tw::log("Top Width " + tw::toText(textWidthInFull) + " Bottom Width " +
                tw::toText(textWidthInFullBottomLine));

    const SentenceLayout layout =
        SentenceLayout::lay(widths, marks, topLineWordCount, SentenceLayout::BottomStart::InsetUnlessWider);
    grammar::setGroupWidth(groupGame.get(), layout.width);
    for (int i = 0; i < n; ++i)
        if (tw::GameObject* w = word(i)) {
            const tw::Vec2 p = layout.positions[static_cast<size_t>(i)];
            w->transform().setLocalPosition({p.x, p.y, 0});
        }
    grammar::setFade(groupGame.get(), 1.f);
    openForTaps();
}

void WordClassGame::openForTaps() {
    for (int i = 0; i < tempLength; ++i) {
        tw::GameObject* w = word(i);
        if (!w) continue;
        grammar::addWordCollider(w, 1.f);
        auto* touch = w->addComponent<NewTouch>();
        touch->answerNumber = answerNumbers_[static_cast<size_t>(i)];
        touch->currentGame = std::string(variant_.tapKey);
        touch->numberBtn = i;
    }
    answering_ = true;
    if (totalAnswer == 0) {
        // Nothing to find (no word could be made): the loop goes on instead of waiting for ever.
        warnOnce("a sentence without a word to tap; going on to the next question");
        answering_ = false;
        end_ = startRoutine(delayedDestroyObjects());
    }
}

void WordClassGame::spinCorrect(int wordNum) {
    tw::GameObject* w = word(wordNum);
    if (!w) return;
    if (auto* t = grammar::textOf(w)) t->color = kBlue;
    AudioFx::playCorrectAudio();
    mascotPlays("Yes");
    ++CorrectPick;
    if (CorrectPick != totalAnswer) return;
    answering_ = false;
    QuestionAnswerAudio::playPositiveAudio();
    end_ = startRoutine(delayedDestroyObjects());
    if (variant_.announcesFinish) finishQuestion();
    for (int i = 0; i < tempLength; ++i) grammar::switchColliderOff(word(i));
}

void WordClassGame::wrongAnswer(int wordNum) {
    tw::GameObject* w = word(wordNum);
    if (!w) return;
    if (auto* t = grammar::textOf(w)) t->color = kRed;
    QuestionAnswerAudio::playNegativeAudio();
    AudioFx::playWrongAudio();
    mascotPlays("No");
}

void WordClassGame::clearWords() {
    tw::GameObject* g = groupGame.get();
    grammar::setFade(g, 0.f);
    grammar::destroyChildren(g);
    if (variant_.groupOffBetweenQuestions && g) g->setActive(false);
}

tw::Routine WordClassGame::delayedDestroyObjects() {
    return endAfter(3.0, kEndDestroyOverDecide, [this] { clearWords(); });
}

void WordClassGame::destroyObjects() {
    answering_ = false;
    if (build_) stopRoutine(build_);
    if (end_) stopRoutine(end_);  // the question is over now, not once more 3 s later
    destroyAndContinue([this] { clearWords(); });
}

}  // namespace tapwise
