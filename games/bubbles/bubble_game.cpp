/*
 * Runs a round in which numbered bubbles fly past and the player pops those that fit the variant's
 * rule. SetupQuestion lays out the round and starts two spawner routines, one for numbered bubbles
 * and one for blank decoys. Each flight is two tweens, whose completions come back by method name
 * with a slot index; taps reach spinCorrect and wrongAnswer with the same kind of index. A round
 * ends by bubble count in endByCount or by lost lives in wrongAnswer. Score and lives sit in
 * NumberScore on "GameManager", so they carry over between rounds.
 */
#include "games/bubbles/bubble_game.hpp"

#include <optional>

#include "app/distinct_draw.hpp"
#include "app/game_decider.hpp"
#include "app/main_app_manager.hpp"
#include "app/new_touch.hpp"
#include "app/particle_manager.hpp"
#include "app/question_answer_audio.hpp"
#include "app/question_manager.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/text.hpp"
#include "engine/input/collider.hpp"
#include "engine/messages/dispatcher.hpp"
#include "engine/render/text_mesh.hpp"
#include "engine/routine/scheduler.hpp"
#include "engine/tween/tween.hpp"
#include "games/bubbles/number_score.hpp"

namespace tapwise {

namespace {

// The round's layout.
constexpr tw::Vec3 kSpawnPoint{9.f, 2.f, 0.f};
constexpr int kSpawnPointOrder = 1;
constexpr tw::Vec3 kPoppedTextPos{1.6f, 1.6f, 0.f};
constexpr tw::Vec3 kLivesTextPos{6.5f, 1.6f, 0.f};
constexpr float kCounterWidth = 2.5f;
constexpr float kCounterFontSize = 7.f;

// Spawning: whole seconds, both ends included.
constexpr int kBubbleWaitFrom = 3, kBubbleWaitTo = 4;
// Both ends are equal, so the wait is fixed: a draw from 2 up to but not including 3 can only give
// 2.
constexpr int kDecoyWaitFrom = 2, kDecoyWaitTo = 2;

// Flight, shared by bubbles and decoys except where named.
constexpr float kLiftXFrom = 5.f, kLiftXTo = 8.65f;
constexpr float kLiftYFrom = 3.f, kLiftYTo = 6.f;
// Flights end here, to the left of everything in the layout, whose x values run from 1.6 to 9.
constexpr float kDriftX = -5.f;
constexpr float kBubbleDriftYFrom = 3.f, kBubbleDriftYTo = 6.f;
constexpr float kBubbleLiftTime = 8.f, kBubbleGrowTime = 5.f, kBubbleDriftTime = 30.f;
constexpr float kDecoyLiftTime = 5.f, kDecoyDriftTime = 20.f;
constexpr float kDecoyScale = 0.5f;
constexpr float kShakeTime = 0.5f;

// The threshold of the greater and less games, and the numbers a redraw can give.
constexpr int kThresholdFrom = 10, kThresholdTo = 39;
// Reaches past the threshold range of 10 to 39 on both sides, so a redrawn number can still be
// greater or less.
constexpr int kRedrawFrom = -60, kRedrawTo = 59;

// The score pop-up.
constexpr tw::Vec3 kPopupPos{5.01f, 3.5f, 0.f};
constexpr tw::Vec3 kPlayAgainPos{5.01f, 2.5f, -0.1f};
constexpr tw::Vec3 kMenuRaised{0.f, 6.f, 0.f};
constexpr float kPlayAgainFontSize = 2.f;
constexpr float kPopupSlideTime = 1.5f;
constexpr double kCleanUpDelay = 5.0;
constexpr float kPlayAllPoint = 1.f;
constexpr int kRoundsPerPoint = 3;
constexpr int kFullLives = 3;

constexpr const char* kMyNum = "myNum";
constexpr const char* kMyNumFx = "myNumFx";

// A pointer that is not null is not enough, because an object can be marked destroyed while it is
// still reachable.
bool alive(const tw::GameObject* o) {
    return o && !o->destroyed();
}

using frame::keepUnder;

void destroyIfAlive(const tw::Handle<tw::GameObject>& h) {
    if (auto* o = h.get(); alive(o)) tw::destroy(o);
}

void switchOffCircle(tw::GameObject* o) {
    if (!o) return;
    if (auto* c = o->getComponent<tw::CircleCollider2D>()) c->setEnabled(false);
}

}  // namespace

// Registers the four flight completions under the names in the variant row. The tweens pass these
// same strings to then(), so the two must agree or a flight's end finds no handler.
BubbleGame::BubbleGame(const BubbleVariant& variant) : QuestionGame(variant.className), variant_(variant) {
    // Names of this game's own: a completion reaches every component of
    // "GameManager" that has a method of its name.
    defineMethod(std::string(variant_.completeTween), [this](const tw::Params& p) { completeTween(p); });
    defineMethod(std::string(variant_.completeDelete), [this](const tw::Params& p) { completeDelete(p); });
    defineMethod(std::string(variant_.completeTweenFx), [this](const tw::Params& p) { completeTweenFx(p); });
    defineMethod(std::string(variant_.completeDeleteFx),
                 [this](const tw::Params& p) { completeDeleteFx(p); });
}

void BubbleGame::start() {
    gameDecider = gameObject().getComponent<GameDecider>();
    findMascot();
}

// ---- drawing numbers

int BubbleGame::drawNumber(const BubbleVariant& v, int threshold) {
    // The integer range excludes its upper end, so + 1 makes drawTo itself possible.
    if (!v.hasThreshold()) return tw::Random::range(v.drawFrom, v.drawTo + 1);
    // The first draw is the row's; any redraw (the first hit N) comes from the wider range.
    bool first = true;
    const auto draw = [&] {
        if (first) {
            first = false;
            return tw::Random::range(v.drawFrom, v.drawTo + 1);
        }
        return tw::Random::range(kRedrawFrom, kRedrawTo + 1);
    };
    // Built once, on the first draw with a threshold, and then shared by later ones: the 120
    // numbers from -60 to 59.
    static const std::vector<int> reachable = [] {
        std::vector<int> r;
        for (int n = kRedrawFrom; n <= kRedrawTo; ++n) r.push_back(n);
        return r;
    }();
    // Refuses the threshold itself, so a number is always strictly greater or less. With threshold
    // 25, a first draw of 25 is dropped and the next comes from the wider range, say -12.
    return drawDistinct(1, draw, {threshold}, reachable, v.className).front();
}

bool BubbleGame::fits(const BubbleVariant& v, int n, int threshold) {
    switch (v.rule) {
        case BubbleVariant::Rule::Even:
            return n % 2 == 0;
        case BubbleVariant::Rule::Odd:
            // Compared with 0 and not with 1, because the remainder keeps the sign in C++: -3 % 2
            // is -1.
            return n % 2 != 0;
        case BubbleVariant::Rule::Positive:
            // Zero is neither positive nor negative here: it fails this test and the one below.
            return n >= 1;
        case BubbleVariant::Rule::Negative:
            return n < 0;
        case BubbleVariant::Rule::Greater:
            return n > threshold;
        case BubbleVariant::Rule::Less:
            return n < threshold;
    }
    return false;
}

// ---- the round

tw::GameObject* BubbleGame::makeCounter(tw::Vec3 position, const std::string& text) {
    tw::GameObject* o = makeCopy(textPrefab, position, "counter text");
    // Without a copy the counter's handle stays empty, and the code that updates its text skips
    // it.
    if (!o) return nullptr;
    if (auto* t = o->getComponent<tw::TextMesh>()) {
        t->alignment = tw::TextAlign::Left;
        t->rectSize.x = kCounterWidth;  // the height stays the template's
        t->color = tw::Color::black();
        t->fontSize = kCounterFontSize;
        t->text = text;
        t->autoSize = true;
    } else {
        warnOnce("the counter text template has no text on its root");
    }
    keepUnder(o, bobbleGroup.get());
    return o;
}

// Clears what an earlier round left, draws the threshold, and builds the spawn point and counters
// under one group. The spawners start last, since they read the slots, the threshold, timerBool
// and the spawn point.
void BubbleGame::SetupQuestion() {
    const BubbleVariant& v = variant_;
    gameManager = engine().find("GameManager");
    tw::Clock::reseedRandom();
    // Spawners of an earlier round that are still waiting must not feed this one, and a round of this
    // game that was never ended (the loop asks once per finished question) must not stay on screen.
    stopSpawners();
    if (alive(bobbleGroup.get())) {
        tw::log(std::string(v.className) + ": a new round while the last one still runs; the last one goes");
        tw::destroy(bobbleGroup.get());
    }
    // With empty slots, a late completion or tap that names an old index finds nothing.
    bobbles = {};
    bobblesFx = {};
    numBobbles = 0;
    numBobblesFx = 0;
    if (v.hasThreshold()) numberOne = tw::Random::range(kThresholdFrom, kThresholdTo + 1);

    std::string question(v.questionText);
    if (v.hasThreshold()) question += tw::toText(numberOne) + " ?";
    QuestionManager::setQuestionText(question);

    timerBool = true;
    bobbleGroup = engine().createObject("bobble group");
    tw::GameObject* group = bobbleGroup.get();

    tw::GameObject* box = engine().createObject("musicBox");
    auto* sr = box->addComponent<tw::SpriteRenderer>();
    if (!spriteList.empty())
        sr->sprite = spriteList.front();
    else
        warnOnce("spriteList is empty; the spawn point shows no picture");
    sr->sortingOrder = kSpawnPointOrder;
    box->transform().setPosition(kSpawnPoint);
    // The spawn point belongs to the round's group, so destroying the group also stops new
    // bubbles: both spawners test musicBox before they make anything.
    keepUnder(box, group);
    musicBox = box;

    // Zero stands for a right tap: spawnBubble gives answerNumber 0 to numbers that fit the rule
    // and 1 to the rest.
    setAnswerSlot(0);

    if (v.hasThreshold())
        QuestionAnswerAudio::queQuestion(std::string(v.spokenKey), tw::toText(numberOne));
    else
        QuestionAnswerAudio::queQuestion(std::string(v.spokenKey));
    startRoutine(QuestionAnswerAudio::playQuestion());

    numScore = gameManager ? gameManager->getComponent<NumberScore>() : nullptr;
    NumberScore* score = numScore.get();
    if (!score) warnOnce("no NumberScore on \"GameManager\"; nothing is counted and no life is lost");
    // Starts from the stored count and not from 0, because pops carry over from earlier rounds
    // until the lives run out.
    scorePopped = makeCounter(kPoppedTextPos, "Popped : " + tw::toText(score ? score->correctAnswer : 0));
    lives = makeCounter(kLivesTextPos, "Lives : " + tw::toText(score ? score->lives : kFullLives));

    if (v.logsTimerBool) tw::log(tw::toText(timerBool) + " BOol");

    booble_ = startRoutine(startBooble());
    boobleFx_ = startRoutine(startBoobleEffect());
}

void BubbleGame::stopSpawners() {
    stopRoutine(booble_);
    stopRoutine(boobleFx_);
    // Emptied handles make spawnerRunning and decoySpawnerRunning report false from here on.
    booble_ = {};
    boobleFx_ = {};
}

bool BubbleGame::spawnerRunning() const {
    return booble_ && engine().routines().isRunning(booble_);
}

bool BubbleGame::decoySpawnerRunning() const {
    return boobleFx_ && engine().routines().isRunning(boobleFx_);
}

tw::Routine BubbleGame::startBooble() {
    while (timerBool) {
        // The wait comes first, so the first bubble appears 3 or 4 s into the round.
        co_await tw::WaitSeconds{static_cast<double>(tw::Random::range(kBubbleWaitFrom, kBubbleWaitTo + 1))};
        if (alive(musicBox.get())) {
            spawnBubble();
            if (numBobbles >= kRoundBubbles) endByCount();
        }
    }
}

tw::Routine BubbleGame::startBoobleEffect() {
    while (timerBool) {
        // timerBool is read only between waits. A decoy spawner that was not stopped can therefore
        // make one more decoy after the round ends, if the spawn point still exists.
        co_await tw::WaitSeconds{static_cast<double>(tw::Random::range(kDecoyWaitFrom, kDecoyWaitTo + 1))};
        if (alive(musicBox.get())) spawnDecoy();
    }
}

void BubbleGame::spawnBubble() {
    const BubbleVariant& v = variant_;
    const int i = numBobbles;
    // Slots are not reused within a round, so the index only grows and must stay inside the array.
    if (i < 0 || i >= kSlots) {
        warnOnce("all bubble slots are used; no more bubbles this round");
        return;
    }
    // The slot index travels with the tween, so completeTween can find this bubble when the lift
    // ends.
    tw::Params params{{kMyNum, i}};
    tw::GameObject* bubble = makeCopy(bobblePrefabs, musicBox->transform().position(), "bubble");
    bobbles[static_cast<size_t>(i)] = bubble;
    if (!bubble) {
        // Nothing to show, but the round still counts toward its end.
        numBobbles = i + 1;
        return;
    }
    // Starts at size zero; the tween below grows it to full size in 5 s, while the lift takes 8 s.
    bubble->transform().setLocalScale({0.f, 0.f, 1.f});
    auto* touch = bubble->addComponent<NewTouch>();
    touch->currentGame = std::string(v.tapKey);
    // The slot by which spinCorrect and wrongAnswer find this bubble again.
    touch->numberBtn = i;
    auto* label = bubble->getComponentInChildren<tw::TextMesh>();
    if (label) label->color = tw::Color::red();

    const int n = drawNumber(v, numberOne);
    // Under the Even rule, 14 gives 0, a right tap, and 7 gives 1, a wrong one.
    touch->answerNumber = fits(v, n, numberOne) ? 0 : 1;
    if (v.logsNumber) tw::log(tw::toText(n));
    if (label) label->text = tw::toText(n);
    keepUnder(bubble, bobbleGroup.get());

    const float x = tw::Random::range(kLiftXFrom, kLiftXTo);
    const float y = tw::Random::range(kLiftYFrom, kLiftYTo);
    tw::Tween::moveTo(bubble, tw::TweenArgs{}
                                  .withX(x)
                                  .withY(y)
                                  .withEase(tw::Ease::EaseInCubic)
                                  .withTime(kBubbleLiftTime)
                                  .then(std::string(v.completeTween), &gameObject(), params));
    tw::Tween::scaleTo(bubble, tw::TweenArgs{}.withX(1.f).withY(1.f).withTime(kBubbleGrowTime));
    numBobbles = i + 1;
}

void BubbleGame::spawnDecoy() {
    const BubbleVariant& v = variant_;
    // Decoys have their own slots, counter and parameter key, so they never count toward the
    // bubbles that end the round.
    const int i = numBobblesFx;
    if (i < 0 || i >= kSlots) {
        warnOnce("all decoy slots are used; no more decoys this round");
        return;
    }
    tw::Params params{{kMyNumFx, i}};
    tw::GameObject* decoy = makeCopy(bobblePrefabs, musicBox->transform().position(), "bubble");
    bobblesFx[static_cast<size_t>(i)] = decoy;
    if (!decoy) {
        numBobblesFx = i + 1;
        return;
    }
    // A decoy shows no number and is given no NewTouch here, unlike a numbered bubble.
    if (auto* label = decoy->getComponentInChildren<tw::TextMesh>()) label->text.clear();
    decoy->transform().setLocalScale({kDecoyScale, kDecoyScale, 0.f});
    keepUnder(decoy, bobbleGroup.get());
    const float x = tw::Random::range(kLiftXFrom, kLiftXTo);
    const float y = tw::Random::range(kLiftYFrom, kLiftYTo);
    tw::Tween::moveTo(decoy, tw::TweenArgs{}
                                 .withX(x)
                                 .withY(y)
                                 .withEase(tw::Ease::EaseInCubic)
                                 .withTime(kDecoyLiftTime)
                                 .then(std::string(v.completeTweenFx), &gameObject(), params));
    numBobblesFx = i + 1;
}

// Ends the round once enough bubbles have been spawned, whether or not they were popped. In normal
// play the next question follows after a delay; in play-all mode the score pop-up comes first.
void BubbleGame::endByCount() {
    const BubbleVariant& v = variant_;
    timerBool = false;
    // When the row does not ask for a stop, the spawner loops end by themselves at their next look
    // at timerBool.
    if (v.countEndStopsSpawners) stopSpawners();
    // Bubbles still in the air keep flying but can no longer be tapped.
    for (int i = 0; i < numBobbles && i < kSlots; ++i) switchOffCircle(liveSlot(bobbles, i));
    finishQuestion();
    if (!MainAppManager::playAllNow()) {
        if (auto* score = numScore.get()) {
            score->NumGamePlayed += 1;
            // Only each third finished round sends a message: the count goes 1, 2, 3 and back to
            // 0. Rounds lost in wrongAnswer add to the same count.
            if (score->NumGamePlayed == kRoundsPerPoint) {
                score->NumGamePlayed = 0;
                tw::send("QUESTIONOVER", v.countEndMessage);
            }
        }
        startRoutine(delayedDestroyObjects());
    } else {
        // In this mode showScore starts the delayed clean-up itself, so none is started here.
        showScore();
        if (v.playAllCountEndMessage) tw::send("QUESTIONOVER", *v.playAllCountEndMessage);
    }
}

// ---- the flight's completions (called by name on "GameManager")

tw::GameObject* BubbleGame::liveSlot(const std::array<tw::Handle<tw::GameObject>, kSlots>& slots,
                                     int i) const {
    // An index out of range, an empty slot and a destroyed object all give null, so callers need a
    // single test.
    if (i < 0 || i >= kSlots) return nullptr;
    tw::GameObject* o = slots[static_cast<size_t>(i)].get();
    return alive(o) ? o : nullptr;
}

tw::GameObject* BubbleGame::slotFromParams(const std::array<tw::Handle<tw::GameObject>, kSlots>& slots,
                                           const tw::Params& vals, const char* key, std::string_view method) {
    auto it = vals.find(key);
    // A missing key and a value that is not a whole number both leave i empty; the log text then
    // tells them apart from an empty slot.
    const std::optional<int> i = it == vals.end() ? std::nullopt : it->second.asInt();
    tw::GameObject* o = i ? liveSlot(slots, *i) : nullptr;
    if (!o) {
        const std::string what = i ? "slot " + tw::toText(*i) + ", which holds nothing"
                                   : std::string("no whole number under \"") + key + "\"";
        tw::log(std::string(variant_.className) + ": " + std::string(method) + " got " + what + "; ignored");
    }
    return o;
}

void BubbleGame::completeTween(const tw::Params& vals) {
    tw::GameObject* bubble = slotFromParams(bobbles, vals, kMyNum, variant_.completeTween);
    if (!bubble) return;
    // slotFromParams returned an object, so the key is known to be present and the iterator can be
    // read without another test.
    tw::Params params{{kMyNum, vals.find(kMyNum)->second}};
    const float y = tw::Random::range(kBubbleDriftYFrom, kBubbleDriftYTo);
    tw::Tween::moveTo(bubble, tw::TweenArgs{}
                                  .withY(y)
                                  .withX(kDriftX)
                                  .withEase(tw::Ease::EaseOutCubic)
                                  .withTime(kBubbleDriftTime)
                                  .withDelay(0.f)
                                  .then(std::string(variant_.completeDelete), &gameObject(), params));
}

// Removes a bubble that drifted all the way out untapped. It costs no life and counts as no pop.
void BubbleGame::completeDelete(const tw::Params& vals) {
    if (tw::GameObject* bubble = slotFromParams(bobbles, vals, kMyNum, variant_.completeDelete))
        tw::destroy(bubble);
}

void BubbleGame::completeTweenFx(const tw::Params& vals) {
    tw::GameObject* decoy = slotFromParams(bobblesFx, vals, kMyNumFx, variant_.completeTweenFx);
    if (!decoy) return;
    tw::Params params{{kMyNumFx, vals.find(kMyNumFx)->second}};
    // The height of the second leg comes from the variant row for decoys, while numbered bubbles
    // use fixed limits.
    const float y = tw::Random::range(variant_.decoyDriftYFrom, variant_.decoyDriftYTo);
    tw::Tween::moveTo(decoy, tw::TweenArgs{}
                                 .withY(y)
                                 .withX(kDriftX)
                                 .withEase(tw::Ease::EaseOutCubic)
                                 .withTime(kDecoyDriftTime)
                                 .withDelay(0.f)
                                 .then(std::string(variant_.completeDeleteFx), &gameObject(), params));
}

void BubbleGame::completeDeleteFx(const tw::Params& vals) {
    if (tw::GameObject* decoy = slotFromParams(bobblesFx, vals, kMyNumFx, variant_.completeDeleteFx))
        tw::destroy(decoy);
}

// ---- taps

void BubbleGame::spinCorrect(int btnNumber) {
    tw::GameObject* bubble = liveSlot(bobbles, btnNumber);
    if (!bubble) {
        tw::log(std::string(variant_.className) + ": no live bubble " + tw::toText(btnNumber) +
                " to pop; tap ignored");
        return;
    }
    auto* sprite = bubble->getComponent<tw::SpriteRenderer>();
    // Colour and position are read before the bubble is destroyed; one without a sprite bursts in
    // white.
    const tw::Color colour = sprite ? sprite->color : tw::Color::white();
    startRoutine(ParticleManager::popParticle(bubble->transform().position(), colour));
    // From now on liveSlot rejects this slot, so a second tap on the same bubble is not counted.
    tw::destroy(bubble);
    if (auto* score = numScore.get()) {
        score->correctAnswer += 1;
        if (auto* t = scorePopped ? scorePopped->getComponent<tw::TextMesh>() : nullptr)
            t->text = "Popped : " + tw::toText(score->correctAnswer);
    }
}

void BubbleGame::wrongAnswer(int btnNumber) {
    tw::GameObject* bubble = liveSlot(bobbles, btnNumber);
    if (!bubble) {
        tw::log(std::string(variant_.className) + ": no live bubble " + tw::toText(btnNumber) +
                " for a wrong tap; ignored");
        return;
    }
    const float height = bubble->transform().position().y;
    // Shakes sideways only. The strength is the bubble's height less kShakeBelowHeight, so it is
    // zero at that height and changes sign below it.
    tw::Tween::shakePosition(bubble, {height - kShakeBelowHeight, 0.f, 0.f}, kShakeTime,
                             tw::TweenArgs{}.withEase(tw::Ease::EaseInOutBounce));
    // The bubble flies on but takes no more taps, so it can cost one life at most.
    switchOffCircle(bubble);

    NumberScore* score = numScore.get();
    // Without a score there are no lives to lose, and the round can end only by its bubble count.
    if (!score) return;
    score->lives -= 1;
    if (auto* t = lives ? lives->getComponent<tw::TextMesh>() : nullptr)
        t->text = "Lives : " + tw::toText(score->lives);
    if (score->lives > 0) return;

    // Game over.
    timerBool = false;
    stopSpawners();
    for (int i = 0; i < numBobbles && i < kSlots; ++i) switchOffCircle(liveSlot(bobbles, i));
    // Refilled at once for the next round. The counter was written before this, so losing the last
    // life shows 0 while 3 is stored.
    score->lives = kFullLives;
    showScore();
    // Must follow showScore, which reads this count for the pop-up text.
    score->correctAnswer = 0;
    if (!MainAppManager::playAllNow()) {
        score->NumGamePlayed += 1;
        if (score->NumGamePlayed == kRoundsPerPoint) {
            score->NumGamePlayed = 0;
            tw::send("QUESTIONOVER", 8.f);
        }
    }
}

// ---- the end of a round

void BubbleGame::showScore() {
    // Builds the pop-up under a new menu group, then finishes the question and removes the
    // bubbles. Normal play waits for the Play Again button; play-all mode has no button and moves
    // on after a delay.
    const BubbleVariant& v = variant_;
    menuGroup = engine().createObject("menu group");
    tw::GameObject* menu = menuGroup.get();

    bubblePopup = makeCopy(bobbleScreen, kPopupPos, "score pop-up");
    if (tw::GameObject* panel = bubblePopup.get()) {
        if (auto* t = panel->getComponentInChildren<tw::TextMesh>()) {
            const int popped = numScore ? numScore->correctAnswer : 0;
            t->text = "You popped " + tw::toText(popped) + " bubbles";
            t->color = tw::Color::black();
        }
        keepUnder(panel, menu);
    }

    if (!MainAppManager::playAllNow()) {
        playAgain = makeCopy(rectPrefabs, kPlayAgainPos, "Play Again button");
        if (tw::GameObject* button = playAgain.get()) {
            auto* handler = button->addComponent<NumberScore>();
            // The tap key tells the button's handler which game it belongs to.
            handler->currentGame = std::string(v.tapKey);
            if (auto* t = button->getComponentInChildren<tw::TextMesh>()) {
                t->text = "Play Again";
                t->fontSize = kPlayAgainFontSize;
            }
            keepUnder(button, menu);
        } else {
            // Without a button the loop would wait for ever: clear up and go on after 5 s instead.
            warnOnce("no Play Again button; the next question follows in 5 s");
            startRoutine(cleanUpAfterDelay(true));
        }
        // Raised only after the panel and button are attached, so they move along: the panel goes
        // from y 3.5 to 9.5, and the slide back to 0 brings it down into place.
        menu->transform().setPosition(kMenuRaised);
    } else {
        tw::send("QUESTIONOVER", kPlayAllPoint);
        // With no button to press in this mode, the delayed clean-up is what leads to the next
        // question.
        startRoutine(delayedDestroyObjects());
    }
    tw::Tween::moveTo(menu, tw::TweenArgs{}.withY(0.f).withTime(kPopupSlideTime));
    finishQuestion();
    // The spawn point goes with the group, so a spawner that is still waiting makes nothing more.
    destroyIfAlive(bobbleGroup);
}

tw::Routine BubbleGame::delayedDestroyObjects() {
    return cleanUpAfterDelay(false);
}

// Waits 5 s, removes the round and asks for the next question. removeMenu is for a pop-up without
// a button, which nothing else would take down.
tw::Routine BubbleGame::cleanUpAfterDelay(bool removeMenu) {
    // This round's own group and pop-up, so that a later round's are never touched.
    const tw::Handle<tw::GameObject> group = bobbleGroup;
    const tw::Handle<tw::GameObject> menu = menuGroup;
    co_await tw::WaitSeconds{kCleanUpDelay};
    destroyIfAlive(group);
    // The mode is asked after the wait, so the one in force at that moment decides. In normal play
    // the menu is otherwise left for playAgainEvent.
    if (removeMenu || MainAppManager::playAllNow()) destroyIfAlive(menu);
    nextQuestion();
}

void BubbleGame::playAgainEvent() {
    // Once the first press has destroyed the menu, a second one stops here and cannot ask for
    // another question.
    if (!alive(menuGroup.get())) {
        tw::log(std::string(variant_.className) + ": Play Again with no score pop-up up; ignored");
        return;
    }
    destroyIfAlive(menuGroup);
    destroyObjects();
}

// Ends the round without a delay and goes straight to the next question. A score pop-up is not
// touched here, so playAgainEvent removes it first.
void BubbleGame::destroyObjects() {
    tw::log("Destroy fired");
    destroyIfAlive(bobbleGroup);
    nextQuestion();
}

}  // namespace tapwise
