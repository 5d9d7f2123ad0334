/*
 * Builds a spelling question from a random picture whose sprite name is the word, judges tiles
 * dropped on its letter slots, then counts the finished word out aloud. letterBg, letterObject and
 * referenceNum are indexed by slot and toDragLetters by tile, and both follow the letters of word.
 * The collider of a slot's faint letter doubles as its "still open" flag. checkPosition closes
 * slots until correctLetter reaches the word's length, then wordComplete starts one timed routine
 * per letter, the last of which ends the question. A second instance, on the replay button, just
 * repeats the spoken question.
 */
#include "games/words/spelling_game.hpp"

#include <utility>

#include "app/audio_fx.hpp"
#include "app/audio_manager.hpp"
#include "app/game_decider.hpp"
#include "app/particle_manager.hpp"
#include "app/question_answer_audio.hpp"
#include "app/question_manager.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/text.hpp"
#include "engine/input/collider.hpp"
#include "engine/tween/tween.hpp"
#include "games/words/drag_spelling.hpp"

namespace tapwise {

// The word of a question comes from the name of its picture in spriteList; SetupQuestion logs just
// the size of this list.
const std::array<std::string_view, 57> SpellingGame::kSpellingWords{
    "apple", "ball",   "bat",  "bee",  "boat", "bus",   "cake", "can",   "car",   "chick", "corn", "dog",
    "doll",  "duck",   "egg",  "fish", "five", "girl",  "goat", "hand",  "house", "jar",   "kite", "leg",
    "man",   "orange", "pig",  "seed", "sun",  "tree",  "arm",  "brush", "bike",  "bone",  "bug",  "cart",
    "chin",  "crab",   "feet", "fork", "fox",  "frog",  "horn", "jet",   "log",   "map",   "mat",  "moon",
    "neck",  "net",    "nose", "note", "pail", "plane", "rake", "truck", "bell"};

namespace {

constexpr tw::Color kFaint{1, 1, 1, 0.5f};
// Zero alpha hides a sprite while its object stays in place.
constexpr tw::Color kGone{1, 1, 1, 0};

// Drawing order: the frame and the slots under the picture and the faint
// letters, the tiles above everything of the question.
constexpr int kFrameOrder = 2, kPictureOrder = 3, kSlotOrder = 2, kFaintOrder = 3, kReplayOrder = 4,
              kTileOrder = 6;

constexpr tw::Vec3 kPicturePlace{8.f, 4.5f, -0.5f};
constexpr tw::Vec3 kPictureScale{0.4f, 0.4f, 1.f};
constexpr tw::Vec3 kReplayPlace{0.8f, 4.f, -1.f};
constexpr tw::Vec3 kFramePlace{8.f, 4.5f, 0.f};
constexpr tw::Vec3 kSlotScale{0.8f, 0.8f, 1.f};
constexpr float kFaintDepth = -0.5f;
constexpr float kTileDepth = -1.f;
constexpr float kHop = 0.3f;

// Null in gives null out, so the result of a handle's get() can be passed straight in.
tw::BoxCollider2D* boxOf(tw::GameObject* o) {
    return o ? o->getComponent<tw::BoxCollider2D>() : nullptr;
}

void setColor(tw::GameObject* o, tw::Color c) {
    if (auto* r = frame::spriteOf(o)) r->color = c;
}

}  // namespace

// Rejects capitals, digits and spaces as well as bad lengths: "apple" passes, "Apple" and "ice
// cream" do not. The letters later index the letter sprites and the length the slot positions, so
// both must be settled here.
bool SpellingGame::playableWord(std::string_view name) {
    if (name.empty() || name.size() > static_cast<size_t>(kMaxLetters)) return false;
    for (char ch : name)
        if (ch < 'a' || ch > 'z') return false;
    return true;
}

// "a" gives 0 and "l" gives 11. Anything else also gives 0, a case that playableWord keeps out of
// the words used here.
int SpellingGame::letterReturn(std::string_view letter) {
    if (letter.size() == 1 && letter[0] >= 'a' && letter[0] <= 'z') return letter[0] - 'a';
    return 0;
}

// Used both to lay a tile out and to send it back, so it returns to the very spot it left. The
// index is not checked; callers pass a letter index below the word's length.
tw::Vec3 SpellingGame::startPlace(int i) {
    const auto k = static_cast<size_t>(i);
    return {xPosRan[k], yPosRan[k] + 0.5f, kTileDepth};
}

void SpellingGame::start() {
    // The replay button's copy only speaks the question again.
    if (audiotype == "replay") return;
    // Reached by the main game alone; the replay copy must have its audiotype by the time start
    // runs, or it would set itself up as a game.
    gameDecider = gameObject().getComponent<GameDecider>();
    findMascot();
    // Called for its warnings; the list is built again for each question.
    playablePictures();
}

// Returns indices into spriteList, not words, so one number leads to both picture and name. With
// an empty entry at 1 and good ones at 0 and 2 it gives {0, 2}.
std::vector<int> SpellingGame::playablePictures() {
    std::vector<int> out;
    for (size_t i = 0; i < spriteList.size(); ++i) {
        const tw::SpritePtr& s = spriteList[i];
        if (!s) {
            warnOnce("picture " + std::to_string(i) + " of spriteList is empty; it is skipped");
            continue;
        }
        const std::string name = s->name();
        if (!playableWord(name)) {
            warnOnce("picture \"" + name + "\" is skipped: a word is 1 to 7 letters a to z");
            continue;
        }
        out.push_back(static_cast<int>(i));
    }
    return out;
}

// The new object has no parent yet. The caller must hang it under the question's group, or
// clearQuestion would leave it behind.
tw::GameObject* SpellingGame::makeSprite(std::string name, const tw::SpritePtr& sprite, tw::Vec3 position,
                                         int order, bool withCollider) {
    tw::GameObject* o = engine().createObject(std::move(name));
    o->transform().setPosition(position);
    // The collider comes before the sprite, so it keeps its own 1 x 1 size.
    if (withCollider) o->addComponent<tw::BoxCollider2D>();
    auto* r = o->addComponent<tw::SpriteRenderer>();
    r->sprite = sprite;
    r->sortingOrder = order;
    return o;
}

void SpellingGame::SetupQuestion() {
    tw::Clock::reseedRandom();
    QuestionManager::setQuestionText("Spell the word ...");
    // Reset before the early return below: with a length of 0, checkPosition turns every tile
    // number away.
    totalLetterLenght = 0;
    correctLetter = 0;

    const std::vector<int> playable = playablePictures();
    // Without this test the draw below would index an empty list.
    if (playable.empty()) {
        tw::log("SpellingGame: no picture with a playable word; no question is built");
        return;
    }

    groupObject = engine().createObject("groupObject");
    tw::GameObject* group = groupObject.get();

    // The draw is a position in playable, which then gives the picture's index: with {0, 2},
    // drawing 1 selects picture 2.
    totalWord = playable[static_cast<size_t>(tw::Random::range(0, static_cast<int>(playable.size())))];
    word = spriteList[static_cast<size_t>(totalWord)]->name();
    const int n = static_cast<int>(word.size());
    tw::log(word);
    tw::log(tw::toText(static_cast<int>(kSpellingWords.size())));

    tw::GameObject* pic = makeSprite("word pic", spriteList[static_cast<size_t>(totalWord)], kPicturePlace,
                                     kPictureOrder, false);
    pic->transform().setLocalScale(kPictureScale);
    frame::keepUnder(pic, group);
    wordPic = pic;

    // Made with a collider because the button is there to be pressed; onPointerDown answers on the
    // SpellingGame copy added below.
    tw::GameObject* replay =
        makeSprite("replaybtn", spriteAt(imageList, 2, "imageList"), kReplayPlace, kReplayOrder, true);
    replay->addComponent<SpellingGame>()->audiotype = "replay";
    frame::keepUnder(replay, group);
    replyBtn = replay;

    tw::GameObject* border =
        makeSprite("frame", spriteAt(imageList, 0, "imageList"), kFramePlace, kFrameOrder, false);
    frame::keepUnder(border, group);
    frame = border;

    const auto count = static_cast<size_t>(n);
    // Refilling with empty handles drops those of the previous question, and -1 in referenceNum
    // marks a slot without a tile. The lists must all have the word's length, since checkPosition
    // and wordComplete index them by its letters.
    letterObject.assign(count, {});
    letterBg.assign(count, {});
    toDragLetters.assign(count, {});
    referenceNum.assign(count, -1);
    totalLetterLenght = n;

    QuestionAnswerAudio::queQuestion("spelling", word);
    startRoutine(QuestionAnswerAudio::playQuestion());

    const tw::SpritePtr slotSprite = spriteAt(imageList, 1, "imageList");
    // Slot i and tile i are made for the same letter. In "ball", i = 2 is "l", so sprite 11 is
    // used from both letter lists.
    for (size_t i = 0; i < count; ++i) {
        const std::string letter(1, word[i]);
        const auto letterIndex = static_cast<size_t>(letterReturn(letter));

        tw::GameObject* bg = makeSprite("letter bg " + tw::toText(static_cast<int>(i)), slotSprite,
                                        {xPos[i], kSlotY, 0.f}, kSlotOrder, false);
        bg->transform().setLocalScale(kSlotScale);
        letterBg[i] = bg;

        // Gets a collider although it is not dragged: checkPosition reads its enabled state to see
        // whether the slot is free.
        tw::GameObject* faint =
            makeSprite("letter " + letter, spriteAt(lettersList, letterIndex, "lettersList"),
                       {xPos[i], kSlotY, kFaintDepth}, kFaintOrder, true);
        setColor(faint, kFaint);
        // The faint letter hangs under its slot and the slot under the group, so both go when the
        // group is destroyed.
        frame::keepUnder(faint, bg);
        letterObject[i] = faint;

        tw::GameObject* tile =
            makeSprite("letter " + letter, spriteAt(lettersDragList, letterIndex, "lettersDragList"),
                       startPlace(static_cast<int>(i)), kTileOrder, true);
        tile->addComponent<DragSpelling>()->spriteNumber = static_cast<int>(i);
        toDragLetters[i] = tile;

        frame::keepUnder(bg, group);
        frame::keepUnder(tile, group);
    }
}

// The main game has a different audiotype and ignores presses. The copy queues nothing new; it
// plays the question that SetupQuestion queued.
void SpellingGame::onPointerDown() {
    if (audiotype == "replay") startRoutine(QuestionAnswerAudio::playQuestion());
}

// Compares the tile with each slot from left to right and stops at the first that takes it. A
// wrong slot sends the tile home, and a drop out of reach of all slots leaves it where it lies,
// with no judgement raised.
void SpellingGame::checkPosition(int letterNumber) {
    const int n = totalLetterLenght;
    if (letterNumber < 0 || letterNumber >= n || static_cast<int>(toDragLetters.size()) != n) return;
    tw::GameObject* tile = toDragLetters[static_cast<size_t>(letterNumber)].get();
    if (!tile || tile->destroyed()) return;

    bool placed = false, sentHome = false;
    for (int s = 0; s < n; ++s) {
        const auto slot = static_cast<size_t>(s);
        tw::GameObject* bg = letterBg[slot].get();
        if (!bg) continue;
        const tw::Vec3 at = bg->transform().position();
        // Depth is ignored, and a tile at exactly kDropDistance counts as out of reach.
        if (tw::distanceXY(at, tile->transform().position()) >= kDropDistance) continue;

        tw::GameObject* faint = letterObject[slot].get();
        tw::BoxCollider2D* open = boxOf(faint);
        // Letters are compared, not indices, so the two "l" tiles of "ball" are interchangeable:
        // tile 2 may fill slot 3. The collider test stops a second "l" from landing on a slot
        // already filled.
        if (word[slot] == word[static_cast<size_t>(letterNumber)] && open && open->enabled()) {
            AudioManager::playPopButton();
            AudioFx::playCorrectAudio();
            startRoutine(ParticleManager::playParticle("blast", at));
            if (auto* r = frame::spriteOf(bg)) r->setEnabled(false);
            // Rises once per slot, because the slot is closed just below; it equals
            // totalLetterLenght when the last one is filled.
            ++correctLetter;
            // A placed tile gives up its collider so it cannot be picked up again and counted
            // twice.
            if (auto* c = boxOf(tile)) c->setEnabled(false);
            open->setEnabled(false);
            setColor(bg, kGone);
            setColor(faint, kGone);
            // With a time of 0 the tile snaps onto the slot's centre instead of gliding.
            tw::Tween::moveTo(tile, tw::TweenArgs{}.withX(at.x).withY(at.y).withZ(at.z).withTime(0));
            mascotPlays("Yes");
            // Records which tile sits here, as repeated letters can change places; wordComplete
            // needs it to hop the tiles in reading order.
            referenceNum[slot] = letterNumber;
            placed = true;
            break;
        }
        // Another letter, or a slot already filled: back to the start, and the next slot is measured
        // from there (the start places lie farther than 1.0 from every slot).
        mascotPlays("No");
        tile->transform().setPosition(startPlace(letterNumber));
        sentHome = true;
    }
    // A tile let go far from every slot was not an answer.
    if (placed || sentHome) OnAnswerJudged.raise(*this, placed);

    // The drop that places the last letter completes the word (once).
    if (placed && correctLetter == totalLetterLenght) wordComplete();
}

void SpellingGame::wordComplete() {
    QuestionAnswerAudio::playPositiveAudio();
    finishQuestion();
    // Keeps the question from being spoken over the letters about to be read out.
    if (auto* c = boxOf(replyBtn.get())) c->setEnabled(false);
    // k counts from 1, so slot k - 1 holds letter k. The routines all start now and are spread out
    // by their own waits.
    for (int k = 1; k <= totalLetterLenght; ++k) {
        const int placed = referenceNum[static_cast<size_t>(k - 1)];
        // Stays empty if no valid tile was recorded; the letter is then still spoken, without a
        // hop.
        tw::Handle<tw::GameObject> tile;
        if (placed >= 0 && placed < static_cast<int>(toDragLetters.size()))
            tile = toDragLetters[static_cast<size_t>(placed)];
        startQuestionRoutine(startCounting(tile, k));
    }
}

// Letter num is due num + 2 seconds after completion. For "ball" the letters come at 3, 4, 5 and 6
// s, the whole word at 7.5 s, and the question ends 4 s later, at 11.5 s.
tw::Routine SpellingGame::startCounting(tw::Handle<tw::GameObject> tile, int num) {
    co_await tw::WaitSeconds{static_cast<double>(num) + 2.0};
    if (tw::GameObject* t = tile.get()) {
        // Read before the first tween starts, so the second can bring the tile back to its exact
        // height. Half a second up and half a second down fill the one second before the next
        // letter.
        const float y = t->transform().position().y;
        tw::Tween::moveTo(t, tw::TweenArgs{}.withY(y + kHop).withTime(0.5f));
        tw::Tween::moveTo(t, tw::TweenArgs{}.withY(y).withTime(0.5f).withDelay(0.5f));
    }
    const auto k = static_cast<size_t>(num - 1);
    if (k < word.size()) QuestionAnswerAudio::playSpellingLetters(std::string(1, word[k]), "letters");
    // Every letter but the last stops here, so the word is spoken once and one ending is
    // scheduled.
    if (num != totalLetterLenght) co_return;
    co_await tw::WaitSeconds{1.5};
    QuestionAnswerAudio::playSpellingLetters(word, "word");
    startQuestionRoutine(delayedDestroyObjects());
}

void SpellingGame::clearQuestion() {
    // The group may already be gone, in which case there is nothing to clear.
    if (auto* g = groupObject.get()) tw::destroy(g);
}

tw::Routine SpellingGame::delayedDestroyObjects() {
    return endAfter(4.0, kEndOverDestroyDecide, [this] { clearQuestion(); });
}

void SpellingGame::destroyObjects() {
    // Halts letters still waiting and a pending end, which would otherwise act on whatever
    // question comes next.
    stopQuestionRoutines();
    destroyAndContinue([this] { clearQuestion(); });
}

}  // namespace tapwise
