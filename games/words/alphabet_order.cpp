/*
 * Runs a sorting question in which seven cards move between fixed slots. setUpList fills rectImage
 * and gives each card a DragAlphabet, which calls back into dragRect while it moves and dropRect
 * when it is let go. A card's slot is held twice, as its index in rectImage and as its handle's
 * rectId, and both must change together. The first right order sets solved and starts burstCards,
 * which leads on to the delayed end. The cards hang under rectGroup, so destroying that one object
 * clears the question.
 */
#include "games/words/alphabet_order.hpp"

#include <cctype>

#include "app/audio_fx.hpp"
#include "app/game_decider.hpp"
#include "app/particle_manager.hpp"
#include "app/question_answer_audio.hpp"
#include "app/question_manager.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/text.hpp"
#include "engine/input/collider.hpp"
#include "engine/render/text_mesh.hpp"
#include "engine/tween/tween.hpp"
#include "games/words/drag_alphabet.hpp"

namespace tapwise {

// The five words that start in slots 1 to 5 must have different first letters, since dropRect
// accepts strictly rising keys alone. List 1 plays slow, pull, easy, apple, increase (keys 18, 15,
// 4, 0, 8), solved as 0, 4, 8, 15, 18. No list starts out solved.
const std::array<std::array<std::string_view, AlphabetOrder::kSlots>, 7> AlphabetOrder::kWordLists{{
    {"fast", "slow", "pull", "easy", "apple", "increase", "left"},
    {"big", "day", "loud", "apple", "goodbye", "tomorrow", "remember"},
    {"laugh", "high", "first", "after", "quick", "lower", "slow"},
    {"end", "happy", "arrow", "low", "float", "sink", "raise"},
    {"same", "different", "tidy", "messy", "apple", "strong", "wild"},
    {"afraid", "center", "sick", "beautiful", "ugly", "go", "up"},
    {"bunny", "rabbit", "hat", "famous", "idea", "listen", "gloomy"},
}};

const std::array<std::string_view, 26> AlphabetOrder::countingbyLetters{
    "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};

namespace {

// Passes null through, so callers can hand it the result of cardAt unchecked.
DragAlphabet* handleOf(tw::GameObject* card) {
    return card ? card->getComponent<DragAlphabet>() : nullptr;
}

}  // namespace

int AlphabetOrder::sortKey(std::string_view word) {
    if (word.empty()) return 0;
    // The cast to unsigned char is needed because toupper is undefined for negative char values.
    const char first = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
    for (size_t i = 0; i < countingbyLetters.size(); ++i)
        if (countingbyLetters[i].size() == 1 && countingbyLetters[i][0] == first) return static_cast<int>(i);
    // The fallback equals the key of "A", so a word starting with a digit would sort as if it
    // began with that letter.
    return 0;
}

// Out-of-range slots give nullptr too, which lets dragRect ask for the neighbours of slots 0 and 6
// without a bounds test.
tw::GameObject* AlphabetOrder::cardAt(int slot) const {
    if (slot < 0 || slot >= kSlots) return nullptr;
    tw::GameObject* card = rectImage[static_cast<size_t>(slot)].get();
    return card && !card->destroyed() ? card : nullptr;
}

void AlphabetOrder::start() {
    gameDecider = gameObject().getComponent<GameDecider>();
    findMascot();
}

void AlphabetOrder::SetupQuestion() {
    tw::Clock::reseedRandom();
    // The upper bound is exclusive: this draws 1 to 7.
    setUpList(tw::Random::range(1, 8));
}

void AlphabetOrder::setUpList(int list) {
    // Checked before anything changes, so a bad number leaves the current question as it was.
    if (list < 1 || list > static_cast<int>(kWordLists.size())) return;
    rectImage = {};
    solved = false;
    ranWordlist = list;

    QuestionAnswerAudio::queQuestion("alphabetOrder");
    startRoutine(QuestionAnswerAudio::playQuestion());
    QuestionManager::setQuestionText("Arrange in alphabetical order");

    rectGroup = engine().createObject("rectGroup");
    const auto& words = kWordLists[static_cast<size_t>(ranWordlist - 1)];
    for (size_t i = 0; i < words.size(); ++i) wordList[i] = std::string(words[i]);

    for (int i = 0; i < kSlots; ++i) {
        const auto slot = static_cast<size_t>(i);
        tw::GameObject* card = makeCopy(rectPrefab, {kColumnX, posY[slot], 0.f}, "card");
        // The slot then stays empty; for slots 1 to 5 this makes the test in dropRect incomplete.
        if (!card) continue;
        rectImage[slot] = card;
        if (auto* t = frame::textOf(card)) t->text = wordList[slot];
        auto* drag = card->addComponent<DragAlphabet>();
        drag->rectId = i;
        drag->sortNum = sortKey(wordList[slot]);
        frame::keepUnder(card, rectGroup.get());
    }
}

// The slot is used as an index unchecked. A card obtained from cardAt proves its slot valid, and
// the null test returns before posY is read.
void AlphabetOrder::glide(tw::GameObject* card, int slot) {
    if (!card) return;
    tw::Tween::moveTo(card, tw::TweenArgs{}.withY(posY[static_cast<size_t>(slot)]).withTime(1.f));
}

// Lower slot numbers stand higher, so passing the card above means a larger y. A card from slot 2
// (5.2) lifted beyond a neighbour resting at 6.2 takes slot 1, and the neighbour glides to 5.2.
// One call swaps at most one pair; a fast drag catches up over the following calls.
void AlphabetOrder::dragRect(int rectId) {
    tw::GameObject* c = cardAt(rectId);
    if (!c) return;
    const float y = c->transform().position().y;
    int newSlot = -1;
    if (tw::GameObject* above = cardAt(rectId - 1); above && y > above->transform().position().y)
        newSlot = rectId - 1;
    else if (tw::GameObject* below = cardAt(rectId + 1); below && y < below->transform().position().y)
        newSlot = rectId + 1;
    if (newSlot < 0) return;

    tw::GameObject* neighbour = cardAt(newSlot);
    glide(neighbour, rectId);
    // The handle sends rectId with its next call, so it must match the swap in rectImage below, or
    // that call would move the wrong card.
    if (auto* h = handleOf(c)) h->rectId = newSlot;
    if (auto* h = handleOf(neighbour)) h->rectId = rectId;
    std::swap(rectImage[static_cast<size_t>(rectId)], rectImage[static_cast<size_t>(newSlot)]);
}

void AlphabetOrder::dropRect(int rectId) {
    // Comes before the solved test so that a card released after the solution still settles.
    glide(cardAt(rectId), rectId);
    if (solved) return;

    std::string keys;
    std::array<int, 5> sorted{};
    bool complete = true;
    for (int s = 1; s <= 5; ++s) {
        // The order is read from the slots, not from heights on screen, so cards still gliding do
        // not affect the result.
        auto* h = handleOf(cardAt(s));
        complete = complete && h;
        sorted[static_cast<size_t>(s - 1)] = h ? h->sortNum : -1;
        keys += (s > 1 ? " " : "") + tw::toText(h ? h->sortNum : -1);
    }
    tw::log(keys);
    if (!complete) return;
    for (size_t i = 1; i < sorted.size(); ++i)
        if (sorted[i] <= sorted[i - 1]) return;
    spinCorrect();
}

void AlphabetOrder::spinCorrect() {
    // One solved question, one set of bursts and one end, however often the order is found right.
    if (solved) return;
    // Set before the event is raised, so a listener that calls back in here is turned away.
    solved = true;
    OnAnswerJudged.raise(*this, true);
    // The cards that were in order burst, whatever is dragged into their slots meanwhile.
    std::array<tw::Handle<tw::GameObject>, 5> cards;
    for (int s = 1; s <= 5; ++s) cards[static_cast<size_t>(s - 1)] = cardAt(s);
    startQuestionRoutine(burstCards(cards));
}

// The handles are taken by value because the coroutine outlives spinCorrect and its local array.
// Bursts come 1, 2, 3, 4 and 5 s after the cheer, and the end follows 3 s after the last.
tw::Routine AlphabetOrder::burstCards(std::array<tw::Handle<tw::GameObject>, 5> cards) {
    mascotPlays("Yes");
    QuestionAnswerAudio::playPositiveAudio();
    AudioFx::playCorrectAudio();
    for (auto& h : cards)
        if (auto* c = h.get())
            if (auto* box = c->getComponent<tw::BoxCollider2D>()) box->setEnabled(false);
    co_await tw::WaitSeconds{1.0};
    for (size_t i = 0; i < cards.size(); ++i) {
        if (tw::GameObject* c = cards[i].get()) {
            startRoutine(ParticleManager::playParticle("blast", c->transform().position()));
            tw::destroy(c);
        }
        // Outside the null test, as is the wait, so a card already gone does not break the rhythm.
        AudioFx::playCorrectAudio();
        if (i + 1 < cards.size()) co_await tw::WaitSeconds{1.0};
    }
    finishQuestion();
    startQuestionRoutine(delayedDestroyObjects());
}

void AlphabetOrder::clearQuestion() {
    if (auto* g = rectGroup.get()) tw::destroy(g);
}

tw::Routine AlphabetOrder::delayedDestroyObjects() {
    return endAfter(3.0, kEndOverDestroyDecide, [this] { clearQuestion(); });
}

void AlphabetOrder::destroyObjects() {
    // Stopped first, so a burst or delayed end still waiting cannot run on into the next question.
    stopQuestionRoutines();
    destroyAndContinue([this] { clearQuestion(); });
}

}  // namespace tapwise
