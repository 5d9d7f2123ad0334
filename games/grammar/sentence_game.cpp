/*
 * Runs a sentence question from the draw of its row to its removal. Preparing fills the table,
 * draws the row and sizes wordText; startBuild then resets the counts and starts buildSentence, a
 * coroutine that makes the words one by one, lays them out and hands control to the game through
 * takeToken, measured and openWords. The build relies on numArray, tempLength and wordText, so
 * preparation has to come first. A question ends either timed, through endSolved, or at once,
 * through destroyObjects, and both ways clear the group.
 */
#include "games/grammar/sentence_game.hpp"

#include "app/game_decider.hpp"
#include "app/question_answer_audio.hpp"
#include "engine/core/clock.hpp"
#include "engine/render/ui.hpp"
#include "games/grammar/sentence_group.hpp"

namespace tapwise {

namespace {

constexpr double kBuildWait = 0.01;

}  // namespace

SentenceGame::SentenceGame(std::string_view name, const Build& build) : QuestionGame(name), settings_(build) {
    sentence.assign(static_cast<size_t>(settings_.rows), {});
}

void SentenceGame::awake() {
    defineMethod("destroyObjects", [this](const tw::Params&) { destroyObjects(); });
}

void SentenceGame::start() {
    gameDecider = gameObject().getComponent<GameDecider>();
    findMascot();
}

const SentenceRow* SentenceGame::row() const {
    if (numArray < 0 || numArray >= static_cast<int>(sentence.size())) return nullptr;
    return &sentence[static_cast<size_t>(numArray)];
}

tw::GameObject* SentenceGame::word(int index) const {
    if (index < 0 || index >= static_cast<int>(wordText.size())) return nullptr;
    return wordText[static_cast<size_t>(index)].get();
}

void SentenceGame::beginQuestion(const SentenceTable& rows) {
    gameManager = engine().find("GameManager");
    tw::Clock::reseedRandom();
    // A build left running would go on writing its words into the new question's wordText.
    if (build_) stopRoutine(build_);
    answering_ = false;
    sentence.assign(static_cast<size_t>(settings_.rows), {});
    // Rows past the table's size are dropped and unfilled ones stay empty: 14 sentences in a table
    // of 99 leave indexes 14 to 98 without tokens, so a draw should keep to the filled ones.
    for (size_t i = 0; i < rows.size() && i < sentence.size(); ++i) sentence[i] = rows[i];
}

void SentenceGame::sizeQuestion() {
    // The row is read without a null check, so the draw must have left numArray inside the table.
    tempLength = static_cast<int>(row()->size());
    wordText.assign(static_cast<size_t>(tempLength), {});
    if (auto* g = groupGame.get()) {
        g->setActive(true);
        grammar::setFade(g, 0.f);
    } else {
        warnOnce(settings_.noGroup);
    }
}

void SentenceGame::startBuild() {
    totalAnswer = 0;
    CorrectPick = 0;
    setAnswerSlot(1);
    build_ = startRoutine(buildSentence());
}

int SentenceGame::topLineCount(const SentenceRow& tokens, int n) const {
    (void)tokens;
    return SentenceLayout::topLineCount(n);
}

tw::Routine SentenceGame::buildSentence() {
    // A copy keeps the tokens independent of the table while the coroutine waits between words.
    const SentenceRow tokens = *row();
    const int n = tempLength;
    textWidthInFull = 0;
    textWidthInFullBottomLine = 0;
    topLineWordCount = topLineCount(tokens, n);
    bottomLineWordCount = n - topLineWordCount;

    std::vector<float> widths(static_cast<size_t>(n), 0.f);
    std::vector<bool> marks(static_cast<size_t>(n), false);
    for (int i = 0; i < n; ++i) {
        const auto at = static_cast<size_t>(i);
        tw::GameObject* w = makeCopy(wordTemplate, {0, 0, 0}, "word");
        wordText[at] = w;
        grammar::dressWord(w, groupGame.get(), tokens[at], settings_.fontSize, tw::Color::black());
        co_await tw::WaitSeconds{kBuildWait};

        // The word may have been destroyed during the wait, so it is fetched again through its
        // handle; if it is gone, its width counts as 0.
        w = word(i);
        marks[at] = takeToken(tokens[at], i, w);
        if (w) w->transform().setLocalPosition({0, 0, 0});
        widths[at] = grammar::sizeOf(w).x;
    }
    // Placing has to wait for the last width, because both lines start from the left edge of the
    // wider one.
    const SentenceLayout layout = SentenceLayout::lay(widths, marks, topLineWordCount, settings_.bottomStart);
    textWidthInFull = layout.topSum;
    textWidthInFullBottomLine = layout.bottomSum;
    measured();

    grammar::setGroupWidth(groupGame.get(), layout.width);
    for (int i = 0; i < n; ++i)
        if (tw::GameObject* w = word(i)) {
            const tw::Vec2 p = layout.positions[static_cast<size_t>(i)];
            w->transform().setLocalPosition({p.x, p.y, 0});
        }
    grammar::setFade(groupGame.get(), 1.f);
    openWords();
    answering_ = true;
    if (totalAnswer == 0) {
        // Nothing to answer (nothing could be made): the loop goes on instead of waiting for ever.
        warnOnce(settings_.nothingToAnswer);
        answering_ = false;
        end_ = startRoutine(delayedDestroyObjects());
    }
}

void SentenceGame::endSolved() {
    answering_ = false;
    QuestionAnswerAudio::playPositiveAudio();
    end_ = startRoutine(delayedDestroyObjects());
}

void SentenceGame::clearGroup() {
    tw::GameObject* g = groupGame.get();
    grammar::setFade(g, 0.f);
    grammar::destroyChildren(g);
}

tw::Routine SentenceGame::delayedDestroyObjects() {
    // Going through the virtual clearGroup lets a game's own clearing step run at the end.
    return endAfter(3.0, settings_.endOrder, [this] { clearGroup(); });
}

void SentenceGame::destroyObjects() {
    answering_ = false;
    if (build_) stopRoutine(build_);
    if (end_) stopRoutine(end_);  // the question is over now, not once more 3 s later
    destroyAndContinue([this] { clearGroup(); });
}

}  // namespace tapwise
