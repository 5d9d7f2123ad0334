#include "app/game_decider.hpp"

#include <array>

#include "app/ad_checker.hpp"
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

struct GameEntry {
    Slot slot;
    std::string_view className;
};

// The fields in declaration order with the class each one holds.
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

std::string_view classOf(Slot slot) {
    for (const auto& g : kGames)
        if (g.slot == slot) return g.className;
    return {};
}

/** One pick of a category's draw: every drawn value up to `upTo` starts `slot`. */
struct Pick {
    int upTo;
    Slot slot;
};

/** One row of the category table. A row with drawFrom == drawTo draws nothing. */
struct Category {
    bool board;
    int drawFrom, drawTo;  // both included
    std::vector<Pick> picks;
};

const std::vector<Category>& categories() {
    using G = GameDecider;
    static const std::vector<Category> table{
        /* 0 */ {false, 0, 0, {}},
        /* 1 */ {true, 0, 0, {{0, &G::multiplyGame}}},
        /* 2 */
        {false,
         1,
         6,
         {{1, &G::lessNumberGame},
          {2, &G::greaterNumberGame},
          {3, &G::positiveNumberGame},
          {4, &G::negativeNumberGame},
          {5, &G::evenNumbersGame},
          {6, &G::oddNumbersGame}}},
        /* 3 */
        {true,
         1,
         12,
         {{3, &G::coinRecognition},
          {6, &G::noteRecognitionGame},
          {9, &G::coinCounting},
          {12, &G::noteCounting}}},
        /* 4 */
        {true,
         1,
         12,
         {{3, &G::mathAddGame},
          {6, &G::mathAddMissingGame},
          {9, &G::mathMinusGame},
          {12, &G::mathMinusMissingGame}}},
        /* 5 */ {false, 0, 5, {{2, &G::tensesSentence}, {5, &G::tensesWord}}},
        /* 6 */ {true, 0, 0, {{0, &G::digitalValue}}},
        /* 7 */ {false, 1, 9, {{3, &G::adjectiveGame}, {6, &G::nounGame}, {9, &G::verbGame}}},
        /* 8 */ {false, 0, 0, {{0, &G::spellingGame}}},
        /* 9 */ {false, 0, 0, {{0, &G::punctuationGame}}},
        /* 10 */ {false, 0, 0, {{0, &G::synAntonyms}}},
        /* 11 */
        {false,
         1,
         6,
         {{1, &G::setMinute},
          {2, &G::setHourHand},
          {3, &G::whatTimeHalfBasic},
          {4, &G::whatTimeReads},
          {5, &G::whatTimeHalfHour},
          {6, &G::whatTimeBasic}}},
        /* 12 */ {false, 0, 0, {{0, &G::alphabetOrder}}},
    };
    return table;
}

bool isPlayAll(int category) {
    return category == 0 || category == 13;
}

}  // namespace

void GameDecider::start() {
    start_ = true;
    boardObj = engine().find("gameboard");
    if (!boardObj) tw::log("GameDecider: no \"gameboard\" object; the board stays as it is");
    auto games = gameObject().getComponents<QuizGame>();
    for (const auto& g : kGames) {
        this->*g.slot = nullptr;
        for (auto* game : games)
            if (game->typeName() == g.className) {
                this->*g.slot = game;
                break;
            }
    }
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
    bool first = start_;
    start_ = false;
    hideBoard();
    if (!first) {
        AdChecker* ads = nullptr;
        if (auto* adObject = engine().find("AdManager")) {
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
    if (isPlayAll(randomGame)) randomGame = tw::Random::range(1, 13);
    const auto& table = categories();
    if (randomGame >= 1 && randomGame < static_cast<int>(table.size())) {
        const Category& row = table[static_cast<size_t>(randomGame)];
        if (row.board) showBoard();
        int drawn = row.drawFrom;
        if (row.drawTo > row.drawFrom) drawn = tw::Random::range(row.drawFrom, row.drawTo + 1);
        for (const auto& pick : row.picks)
            if (drawn <= pick.upTo) {
                launch(pick.slot);
                break;
            }
    }
    startQuestion();
}

void GameDecider::launch(tw::Handle<QuizGame> GameDecider::*slot) {
    QuizGame* game = (this->*slot).get();
    if (!game) {
        tw::log("GameDecider: no " + std::string(classOf(slot)) + " on " + gameObject().name +
                "; no question started");
        return;
    }
    OnGameSetup.raise(*this, *game);
    game->SetupQuestion();
}

void GameDecider::showBoard() {
    if (auto* b = boardObj.get()) b->setActive(true);
}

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
    const auto& table = categories();
    if (category < 1 || category >= static_cast<int>(table.size())) return out;
    for (const auto& pick : table[static_cast<size_t>(category)].picks) out.push_back(classOf(pick.slot));
    return out;
}

bool GameDecider::hasGamesFor(int category) const {
    if (isPlayAll(category)) {
        for (int c = 1; c <= 12; ++c)
            if (!hasGamesFor(c)) return false;
        return true;
    }
    const auto& table = categories();
    if (category < 1 || category >= static_cast<int>(table.size())) return false;
    for (const auto& pick : table[static_cast<size_t>(category)].picks)
        if (!(this->*pick.slot)) return false;
    return true;
}

}  // namespace tapwise
