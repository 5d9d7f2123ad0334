/*
 * Runs a quiz round in which one of four rising balloons carries the antonym or synonym of the
 * asked word. SetupQuestion copies one table into words, draws a row per balloon into numWords,
 * queues the spoken question and starts the rises. The fourth rise calls completeTrans by name,
 * and only then do the balloons get their tap component. A right tap goes through spinCorrect to
 * the delayed end, while a wrong tap leaves the question open. All balloons hang under one group
 * object, so clearing the question means destroying that group.
 */
#include "games/words/syn_antonyms.hpp"

#include "app/answer_vars.hpp"
#include "app/audio_fx.hpp"
#include "app/distinct_draw.hpp"
#include "app/game_decider.hpp"
#include "app/new_touch.hpp"
#include "app/particle_manager.hpp"
#include "app/question_answer_audio.hpp"
#include "app/question_manager.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/random.hpp"
#include "engine/input/collider.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/text_mesh.hpp"
#include "engine/tween/tween.hpp"

namespace tapwise {

// Each row is the asked word, then its answer. Letter case may vary, since both are upper-cased
// before they are shown or compared. Rows may repeat: "Hot"/"cold" stands at 14 and 17, which
// makes that pair likelier to be drawn but never puts COLD on two balloons.
const std::array<SynAntonyms::WordPair, 44> SynAntonyms::kAntonyms{{
    {"All", "none"},   {"Big", "little"},  {"Fake", "real"},   {"Day", "night"},     {"Up", "down"},
    {"Near", "far"},   {"Loud", "quiet"},  {"Give", "take"},   {"Best", "worst"},    {"In", "out"},
    {"Stop", "go"},    {"Fast", "slow"},   {"Wet", "dry"},     {"Good", "bad"},      {"Hot", "cold"},
    {"Pull", "push"},  {"Young", "old"},   {"Hot", "cold"},    {"True", "False"},    {"Create", "destroy"},
    {"More", "less"},  {"First", "last"},  {"Over", "Under"},  {"Left", "right"},    {"Boy", "Girl"},
    {"East", "west"},  {"Even", "odd"},    {"Male", "female"}, {"Listen", "ignore"}, {"Cloudy", "sunny"},
    {"Dry", "Wet"},    {"Most", "least"},  {"Male", "female"}, {"Straight", "bent"}, {"Loose", "tight"},
    {"Part", "whole"}, {"North", "south"}, {"Top", "Bottom"},  {"Right", "Wrong"},   {"Win", "Lose"},
    {"Wild", "Tame"},  {"Future", "past"}, {"Last", "First"},  {"On", "Off"},
}};

// Different asked words may share an answer here: "combine" (row 12) and "stir" (row 18) both give
// "mix", so rows have to be compared by answer and not by index.
const std::array<SynAntonyms::WordPair, 35> SynAntonyms::kSynonyms{{
    {"angry", "mad"},       {"assist", "help"},   {"begin", "start"},      {"below", "under"},
    {"assist", "help"},     {"purchase", "buy"},  {"close", "shut"},       {"close", "shut"},
    {"wealthy", "rich"},    {"dirt", "soil"},     {"couch", "sofa"},       {"father", "dad"},
    {"combine", "mix"},     {"dirt", "soil"},     {"locate", "find"},      {"simple", "easy"},
    {"equal", "same"},      {"receive", "get"},   {"stir", "mix"},         {"object", "thing"},
    {"observe", "watch"},   {"title", "name"},    {"quiet", "silent"},     {"right", "correct"},
    {"sequence", "order"},  {"wealthy", "rich"},  {"tell", "say"},         {"raise", "lift"},
    {"rescue", "save"},     {"narrow", "thin"},   {"trade", "swap"},       {"garbage", "trash"},
    {"unusual", "strange"}, {"observe", "watch"}, {"company", "business"},
}};

namespace {

// Alpha 0 makes the sprite and text invisible while the balloon object itself stays.
constexpr tw::Color kFaded{1, 1, 1, 0};
constexpr tw::Color kSplash{1, 0, 0, 1};

// The point one unit above an object, where the effects play: a balloon at rest at y 3.5 gives
// 4.5.
tw::Vec3 aboveOf(const tw::GameObject& o) {
    const tw::Vec3 p = o.transform().position();
    return {p.x, p.y + 1.f, p.z};
}

}  // namespace

std::string SynAntonyms::upper(std::string_view s) {
    std::string out(s);
    for (char& ch : out)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return out;
}

void SynAntonyms::awake() {
    // The name must match the one SetupQuestion gives to the fourth balloon's rise, or the
    // balloons never become tappable.
    defineMethod("completeTrans", [this](const tw::Params&) { completeTrans(); });
}

void SynAntonyms::start() {
    gameDecider = gameObject().getComponent<GameDecider>();
    findMascot();
}

// The result can also be null for a valid slot whose balloon was not made or is gone, so callers
// test it before use.
tw::GameObject* SynAntonyms::balloon(int slot) const {
    switch (slot) {
        case 0:
            return btn1.get();
        case 1:
            return btn2.get();
        case 2:
            return btn3.get();
        case 3:
            return btn4.get();
        default:
            return nullptr;
    }
}

void SynAntonyms::SetupQuestion() {
    gameManager = engine().find("GameManager");
    tw::Clock::reseedRandom();
    numWords = {};

    // The upper bound is exclusive: 0 to 5, half of them for each kind.
    ranType = tw::Random::range(0, 6);
    findText = ranType < 3 ? "Antonym" : "Synonym";
    words.clear();
    if (ranType < 3)
        for (const auto& row : kAntonyms) words.push_back({std::string(row[0]), std::string(row[1])});
    else
        for (const auto& row : kSynonyms) words.push_back({std::string(row[0]), std::string(row[1])});

    // c serves twice: it is the slot of the right balloon and the table row barred from this
    // question. With c = 2 and antonyms, "Fake"/"real" cannot appear.
    const int c = tw::Random::range(0, 4);
    setAnswerSlot(c);

    // Four different rows, never row c, and never two that show the same word.
    const int n = static_cast<int>(words.size());
    std::vector<int> rows(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) rows[static_cast<size_t>(i)] = i;
    // Maps a row to the first row with the same answer in capitals, so that repeats count as one.
    // Antonym row 17 gives 14 (COLD), and a row without an earlier twin gives itself.
    const auto sameWordAs = [this, n](int row) {
        if (row < 0 || row >= n) return row;
        const std::string shown = upper(words[static_cast<size_t>(row)][1]);
        for (int first = 0; first < row; ++first)
            if (upper(words[static_cast<size_t>(first)][1]) == shown) return first;
        return row;
    };
    const auto drawn = drawDistinct(
        4, [n] { return tw::Random::range(0, n); }, {c}, rows, "SynAntonyms", sameWordAs);
    for (size_t i = 0; i < numWords.size(); ++i) numWords[i] = drawn[i];

    balloonGroup = engine().createObject("balloon Group");
    // Pointers to the four named handles let the loop fill them by slot number.
    tw::Handle<tw::GameObject>* slots[4] = {&btn1, &btn2, &btn3, &btn4};
    for (size_t i = 0; i < 4; ++i) {
        tw::GameObject* b = makeCopy(balloonPrefab, {kBalloonX[i], kStartY, 0.f}, "balloon");
        *slots[i] = b;
        // The handle is already set to null here, so later steps skip this slot.
        if (!b) continue;
        if (auto* t = frame::textOf(b)) t->text = upper(words[static_cast<size_t>(numWords[i])][1]);
        frame::keepUnder(b, balloonGroup.get());
    }

    // The asked word comes from the row shown in slot c. With c = 1 and antonym rows {5, 14, 20,
    // 9} the balloons read FAR, COLD, LESS, OUT and the question asks for HOT.
    const std::string asked = upper(words[static_cast<size_t>(numWords[static_cast<size_t>(c)])][0]);
    QuestionManager::setQuestionText("What is the " + findText + " of '" + asked + "' ?");
    QuestionAnswerAudio::queQuestion("synoAntonyms", findText, asked);
    startRoutine(QuestionAnswerAudio::playQuestion());

    tw::GameObject* notify = gameManager ? gameManager.get() : &gameObject();
    for (int i = 0; i < 4; ++i) {
        tw::GameObject* b = balloon(i);
        if (!b) continue;
        // Delays are 0, 0.1, 0.2 and 0.3 s, so with equal rise times the fourth balloon arrives
        // last, 2.3 s after the start. That is why it alone carries the callback.
        tw::TweenArgs rise =
            tw::TweenArgs{}.withY(kEndY).withTime(kRiseTime).withDelay(kRiseStagger * static_cast<float>(i));
        if (i == 3) rise.then("completeTrans", notify);
        tw::Tween::moveTo(b, rise);
    }
}

void SynAntonyms::completeTrans() {
    for (int i = 0; i < 4; ++i) {
        tw::GameObject* b = balloon(i);
        // The test for an existing NewTouch makes a second call harmless: no balloon gets two.
        if (!b || b->destroyed() || b->getComponent<NewTouch>()) continue;
        auto* touch = b->addComponent<NewTouch>();
        touch->currentGame = "synAntonyms";
        touch->answerNumber = i;
    }
}

void SynAntonyms::spinCorrect() {
    // Colliders go off first, so that no other balloon can be tapped while the right one pops and
    // the end is pending.
    for (int i = 0; i < 4; ++i)
        if (tw::GameObject* b = balloon(i))
            if (auto* box = b->getComponent<tw::BoxCollider2D>()) box->setEnabled(false);
    const auto* slot = answerVars2.get();
    if (tw::GameObject* right = slot ? balloon(slot->correctAnswer) : nullptr) {
        // The place is taken before the balloon is destroyed, because both effects need it
        // afterwards.
        const tw::Vec3 at = aboveOf(*right);
        tw::destroy(right);
        startRoutine(ParticleManager::popParticle(at, kSplash));
        startRoutine(ParticleManager::playParticle("blast", at));
    }
    QuestionAnswerAudio::playPositiveAudio();
    AudioFx::playCorrectAudio();
    mascotPlays("Yes");
    finishQuestion();
    startQuestionRoutine(delayedDestroyObjects());
}

void SynAntonyms::wrongAnswer(int number) {
    mascotPlays("No");
    if (tw::GameObject* b = balloon(number)) {
        // Text and sprite are coloured separately, as each has its own colour. The balloon object
        // remains until the group is cleared.
        if (auto* t = frame::textOf(b)) t->color = kFaded;
        if (auto* s = frame::spriteOf(b)) s->color = kFaded;
        startRoutine(ParticleManager::popParticle(aboveOf(*b), kSplash));
    }
}

void SynAntonyms::clearQuestion() {
    if (auto* g = balloonGroup.get()) tw::destroy(g);
}

tw::Routine SynAntonyms::delayedDestroyObjects() {
    return endAfter(3.0, kEndOverDestroyDecide, [this] { clearQuestion(); });
}

void SynAntonyms::destroyObjects() {
    // Stopping comes first, so that a pending delayed end cannot ask for a next question as well.
    stopQuestionRoutines();
    destroyAndContinue([this] { clearQuestion(); });
}

}  // namespace tapwise
