/*
 * Runs the cycle of questions: read the chosen category, draw one of its games, set it up and
 * announce it. A round goes from decideWhichGame() through the ad check into the OnStartGame()
 * routine, which draws a catalogue row and hands it to launch(). The round ends there, and the
 * next begins when decideWhichGame() is called again from outside. start() has to come first,
 * because launch() and hasGamesFor() look only among the games it found on this object.
 */
#include "app/game_decider.hpp"

#include <array>

#include "app/ad_checker.hpp"
#include "app/game_catalogue.hpp"
#include "app/main_app_manager.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/text.hpp"

namespace tapwise {

tw::Event<> GameDecider::OnQuestionFired;
tw::Event<> GameDecider::OnQuestionFinished;
tw::Event<GameDecider&> GameDecider::OnDecide;
tw::Event<GameDecider&, QuizGame&> GameDecider::OnGameSetup;

namespace {

using Slot = tw::Handle<QuizGame> GameDecider::*;

// Ties a handle field of GameDecider to the class name it is filled by; the member pointer lets
// start() set all the fields in one loop. Names are compared exactly, so the odd spellings below
// must match the catalogue's or the field stays empty.
struct GameEntry {
    Slot slot;
    std::string_view className;
};

// The loop's named fields, filled at start from the games on its object.
constexpr std::array<GameEntry, 31> kGames{{
    {&GameDecider::spellingGame, "SpellingGame"},
    {&GameDecider::multiplyGame, "MultiplyGame"},
    {&GameDecider::synAntonyms, "SynAntonyms"},
    {&GameDecider::digitalValue, "DigitalValues"},
    {&GameDecider::alphabetOrder, "AlphabetOrder"},
    {&GameDecider::coinCounting, "CoinCoutingGame"},
    {&GameDecider::noteCounting, "NoteCoutingGame"},
    {&GameDecider::coinRecognition, "CoinRecognitionGame"},
    {&GameDecider::noteRecognitionGame, "NoteRecognitionGame"},
    {&GameDecider::mathAddGame, "MathAddGame"},
    {&GameDecider::mathAddMissingGame, "MathAddMissingGame"},
    {&GameDecider::mathMinusGame, "MathMinusGame"},
    {&GameDecider::mathMinusMissingGame, "MathMiniusMissingGame"},
    {&GameDecider::oddNumbersGame, "OddNumberGame"},
    {&GameDecider::evenNumbersGame, "EvenNumberGame"},
    {&GameDecider::negativeNumberGame, "NegativeNumberGame"},
    {&GameDecider::positiveNumberGame, "PositiveNumberGame"},
    {&GameDecider::greaterNumberGame, "GreaterNumberGame"},
    {&GameDecider::lessNumberGame, "LessNumberGame"},
    {&GameDecider::tensesWord, "TensesWord"},
    {&GameDecider::tensesSentence, "TensesSentence"},
    {&GameDecider::verbGame, "VerbGame"},
    {&GameDecider::nounGame, "NounGame"},
    {&GameDecider::adjectiveGame, "AdjectiveGame"},
    {&GameDecider::punctuationGame, "PunctuationGame"},
    {&GameDecider::whatTimeBasic, "WhatTimeBasic"},
    {&GameDecider::whatTimeHalfHour, "WhatTimeHalfHour"},
    {&GameDecider::whatTimeReads, "WhatTimeReads"},
    {&GameDecider::whatTimeHalfBasic, "WhatTimeHalfBasic"},
    {&GameDecider::setHourHand, "SetHourHand"},
    {&GameDecider::setMinute, "SetMinute"},
}};

}  // namespace

void GameDecider::start() {
    start_ = true;
    boardObj = engine().find("gameboard");
    if (!boardObj) tw::log("GameDecider: no \"gameboard\" object; the board stays as it is");
    games_.find(gameObject(), [](const GameRow&) { return true; });
    // Has to follow games_.find(), since byName() reads what that stored.
    for (const auto& g : kGames) this->*g.slot = games_.byName(g.className);
    decideWhichGame();
}

void GameDecider::decideWhichGame() {
    OnDecide.raise(*this);
    tw::Clock::reseedRandom();
    auto* holder = MainAppManager::Instance();
    if (!holder) {
        tw::log("GameDecider: no MainAppManager holder; no question started");
        return;
    }
    randomGame = holder->getLevel();
    // Cleared only once a holder is there: a call that returned above leaves start_ true, so the
    // next one still counts as the first question.
    bool first = start_;
    start_ = false;
    hideBoard();
    if (!first) {
        AdChecker* ads = nullptr;
        if (auto* adObject = engine().find("AdManager")) {
            // Takes the first AdChecker not marked removed; the lookup is repeated each round, so
            // no pointer is kept between questions.
            for (auto& c : adObject->components())
                if (auto* a = dynamic_cast<AdChecker*>(c.get()); a && !c->removed()) {
                    ads = a;
                    break;
                }
        }
        if (!ads && !warnedNoAds_) {
            // No ad manager in this build or scene: every question follows at once.
            tw::log("GameDecider: no \"AdManager\" object with an ad manager; no ads are checked");
            warnedNoAds_ = true;
        }
        // On true the round stops with the board hidden and no routine started. The call that
        // resumes the loop checks for ads again, as start_ is false by now.
        if (ads && ads->OnCheckAds()) {
            tw::log("toads");
            return;
        }
        tw::log("not to ads");
    }
    startRoutine(OnStartGame());
}

tw::Routine GameDecider::OnStartGame() {
    co_await tw::WaitSeconds{0.1};
    // Replaces play-all by a real category; the upper bound is exclusive, hence the + 1 to reach
    // 12. The next round reads getLevel() again, so play-all draws a new category per question.
    if (MainAppManager::isPlayAll(randomGame))
        randomGame = tw::Random::range(GameCatalogue::kFirstCategory, GameCatalogue::kLastCategory + 1);
    const GameCatalogue& catalogue = GameCatalogue::app();
    if (const CategoryRow* row = catalogue.category(randomGame)) {
        if (row->board) showBoard();
        if (const GameRow* game = catalogue.draw(randomGame)) launch(*game);
    }
    startQuestion();
}

void GameDecider::launch(const GameRow& row) {
    QuizGame* game = games_.byName(row.name);
    if (!game) {
        tw::log("GameDecider: no " + std::string(row.name) + " on " + gameObject().name +
                "; no question started");
        return;
    }
    OnGameSetup.raise(*this, *game);
    game->SetupQuestion();
}

void GameDecider::showBoard() {
    if (auto* b = boardObj.get()) b->setActive(true);
}

// Runs in every round, so a board left by one category does not stay behind the next one's
// question, as could happen in play-all.
void GameDecider::hideBoard() {
    if (auto* b = boardObj.get()) b->setActive(false);
}

void GameDecider::finishQuestion() {
    if (OnQuestionFinished.hasSubscribers()) OnQuestionFinished.raise();
}

void GameDecider::startQuestion() {
    if (OnQuestionFired.hasSubscribers()) OnQuestionFired.raise();
}

std::vector<std::string_view> GameDecider::gamesOfCategory(int category) {
    std::vector<std::string_view> out;
    for (const GameRow* row : GameCatalogue::app().gamesOf(category)) out.push_back(row->name);
    return out;
}

bool GameDecider::hasGamesFor(int category) const {
    if (MainAppManager::isPlayAll(category)) {
        for (int c = GameCatalogue::kFirstCategory; c <= GameCatalogue::kLastCategory; ++c)
            if (!hasGamesFor(c)) return false;
        return true;
    }
    auto rows = GameCatalogue::app().gamesOf(category);
    // Without this, an unknown category would pass the loop below with nothing to fail it and
    // count as complete.
    if (rows.empty()) return false;
    // Rows are read now, but games_ dates from start(): a row added since has no entry and gives
    // false. Three rows with two games found also give false.
    for (const GameRow* row : rows)
        if (!games_.byName(row->name)) return false;
    return true;
}

}  // namespace tapwise
