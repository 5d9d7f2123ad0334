/*
 * Builds and runs one arithmetic question at a time, with variant_ deciding the operation, the
 * hidden number and the end order. SetupQuestion reads the level from the mathLevel on the game
 * manager, draws the operands, fills ranAnswer and lays out the boxes and buttons under allObject.
 * spinCorrect reveals the hidden number and counts the answer, then starts exactly one routine:
 * the ordinary end or one of two menus. The ordinary end goes on by itself, but a menu routine
 * stops once its buttons stand, and play resumes only through addLevel or playAgain, which both
 * lead to destroyObjects.
 */
#include "games/arithmetic/equation_game.hpp"

#include "app/audio_fx.hpp"
#include "app/distinct_draw.hpp"
#include "app/game_decider.hpp"
#include "app/new_touch.hpp"
#include "app/question_answer_audio.hpp"
#include "app/question_manager.hpp"
#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/text.hpp"
#include "engine/messages/dispatcher.hpp"
#include "games/arithmetic/math_level.hpp"

namespace tapwise {

namespace {

constexpr tw::Color kShown{1, 1, 1, 1};
// Same white with zero alpha: a hidden box stays in place with its text and sprite set, and
// showing it is only a colour change. Showing sets plain white, so a tint from the template does
// not come back.
constexpr tw::Color kHidden{1, 1, 1, 0};

// Row of the equation at height 5.2 and the answer buttons below it.
constexpr tw::Vec3 kBadgePos{7.9f, 3.f, 0};
constexpr tw::Vec3 kObj1Pos{2.01f, 5.2f, 0};
constexpr tw::Vec3 kObj2Pos{5.01f, 5.2f, 0};
constexpr tw::Vec3 kSymbolPos{3.5f, 5.2f, 0};
constexpr tw::Vec3 kEqualPos{6.5f, 5.2f, 0};
constexpr tw::Vec3 kResultPos{8.01f, 5.2f, 0};
// Clockwise from the top left. The index is also the index into ranAnswer and the answerNumber
// given to the button's NewTouch.
constexpr std::array<tw::Vec3, 4> kButtonPos{
    {{3.f, 3.7f, 0}, {6.f, 3.7f, 0}, {6.f, 2.2f, 0}, {3.f, 2.2f, 0}}};
constexpr float kNumberSize = 6.f;
constexpr int kSpriteOrder = 2;
constexpr int kTextOrder = 3;

// The level-up menus.
constexpr tw::Vec3 kTitlePos{5.01f, 4.7f, 0};
constexpr tw::Vec3 kNextLevelPos{3.5f, 3.2f, 0};
constexpr tw::Vec3 kPlayAgainPos{6.5f, 3.2f, 0};
constexpr float kTitleSize = 10.f;
constexpr float kMenuButtonSize = 2.5f;
constexpr double kEndDelay = 3.0;

using frame::keepUnder;
using frame::spriteOf;
using frame::textOf;

// An empty size or order leaves what the template set; an object without a text is passed over.
void setText(tw::GameObject* o, int value, std::optional<float> size, std::optional<int> order) {
    if (auto* t = textOf(o)) {
        t->text = tw::toText(value);
        if (size) t->fontSize = *size;
        if (order) t->sortingOrder = *order;
    }
}

void setSpriteOrder(tw::GameObject* o, std::optional<int> order) {
    if (auto* s = spriteOf(o); s && order) s->sortingOrder = *order;
}

void destroyIf(tw::GameObject* o) {
    if (o) tw::destroy(o);
}

}  // namespace

void EquationGame::start() {
    gameDecider = gameObject().getComponent<GameDecider>();
    findMascot();
}

void EquationGame::SetupQuestion() {
    const EquationVariant& v = variant_;
    tw::Clock::reseedRandom();
    gameManager = engine().find("GameManager");
    QuestionManager::setQuestionText(std::string(v.questionText));

    numLevel = gameManager ? gameManager->getComponent<mathLevel>() : nullptr;
    if (!numLevel) warnOnce("no mathLevel on \"GameManager\"; the level stays unknown");
    const int level = numLevel ? numLevel->numlevel : 0;
    // A level outside 1 to 5, or 0 when there is no mathLevel, keeps the maxNum of the question
    // before, at first 5. Level 3 reads entry 2, which is 25 in the common ladder.
    if (level >= 1 && level <= 5) maxNum = v.maxNumByLevel[static_cast<size_t>(level - 1)];

    if (v.subtract) {
        // numTwo is drawn first so that it can be the lower bound for numOne, which keeps the
        // difference from going below zero. With maxNum 10 and numTwo 4, numOne is 4 to 9 and
        // Answer 0 to 5.
        numTwo = tw::Random::range(1, maxNum);
        numOne = tw::Random::range(numTwo, maxNum);
        Answer = numOne - numTwo;
    } else {
        numOne = tw::Random::range(1, maxNum);
        numTwo = tw::Random::range(1, maxNum);
        Answer = numOne + numTwo;
    }

    if (v.speakOperands)
        QuestionAnswerAudio::queQuestion(std::string(v.spokenKey), tw::toText(numOne), tw::toText(numTwo));
    else
        QuestionAnswerAudio::queQuestion(std::string(v.spokenKey));
    startRoutine(QuestionAnswerAudio::playQuestion());

    ranAnswer = {};
    allObject = engine().createObject("Game Objects");
    tw::GameObject* group = allObject.get();

    // Wrong values are sums of two operand draws, whatever the operation.
    std::vector<int> excluded{Answer};
    // Which number gets hidden is drawn only further down, so all three are kept out of the wrong
    // values here. Otherwise a wrong button could show the same value as the right one.
    if (v.missing) {
        excluded.push_back(numOne);
        excluded.push_back(numTwo);
    }
    // The largest operand, held at 1 or more so the range 1 to hi is never empty. With maxNum 5
    // the sums run from 2 to 8, seven values. Operands 3 and 4 with result 7 exclude three of them
    // and leave 2, 5, 6 and 8, just enough for the four draws; a smaller maxNum could leave too
    // few in a missing-number game.
    const int hi = maxNum - 1 < 1 ? 1 : maxNum - 1;
    const int bound = maxNum;
    const auto wrong = drawDistinct(
        4, [bound] { return tw::Random::range(1, bound) + tw::Random::range(1, bound); }, excluded,
        sumsOfTwoDraws(1, hi), v.className);
    // All four slots get a wrong value first, and the one at ranPlace is then overwritten. With
    // wrong values 4, 9, 12, 6, Answer 7 and ranPlace 2, the buttons show 4, 9, 7, 6. In a
    // missing-number game the overwrite waits until ranMissing is known.
    for (size_t i = 0; i < 4; ++i) ranAnswer[i] = wrong[i];

    ranPlace = tw::Random::range(0, 4);
    if (!v.missing) ranAnswer[static_cast<size_t>(ranPlace)] = Answer;
    setAnswerSlot(ranPlace);

    // Level badge, operand boxes and the two signs.
    levelObj = makeCopy(levelPrefabs, kBadgePos, "level badge");
    setSpriteOrder(levelObj.get(), v.badgeSpriteOrder);
    // Without a mathLevel the badge shows 0.
    setText(levelObj.get(), level, std::nullopt, v.badgeTextOrder);
    keepUnder(levelObj.get(), group);

    obj1 = makeCopy(btnPrefabs, kObj1Pos, "button");
    setSpriteOrder(obj1.get(), v.operandSpriteOrder);
    setText(obj1.get(), numOne, kNumberSize, v.operandTextOrder);
    keepUnder(obj1.get(), group);

    obj2 = makeCopy(btnPrefabs, kObj2Pos, "button");
    setSpriteOrder(obj2.get(), v.operandSpriteOrder);
    setText(obj2.get(), numTwo, kNumberSize, v.operandTextOrder);
    keepUnder(obj2.get(), group);
    // Kept so that spinCorrect can reach the hidden box by ranMissing; the other games hide only
    // the result box and look it up through answerObjt.
    if (v.missing) {
        obj1Text = textOf(obj1.get());
        obj1Render = spriteOf(obj1.get());
        obj2Text = textOf(obj2.get());
        obj2Render = spriteOf(obj2.get());
    }

    // The object is made, placed and grouped even when spriteList is too short, so symbol and
    // equal are set either way.
    const auto sign = [&](const char* name, size_t index, tw::Vec3 pos) {
        tw::GameObject* o = engine().createObject(name);
        o->transform().setPosition(pos);
        auto* r = o->addComponent<tw::SpriteRenderer>();
        if (index < spriteList.size())
            r->sprite = spriteList[index];
        else
            warnOnce("spriteList has no entry " + std::to_string(index) + "; that sign stays empty");
        r->sortingOrder = kSpriteOrder;
        keepUnder(o, group);
        return o;
    };
    symbol = sign("symbols", 0, kSymbolPos);
    equal = sign("equals", 1, kEqualPos);

    if (!v.missing) {
        objMissing = makeCopy(missingPrefabs, kResultPos, "question-mark box");
        keepUnder(objMissing.get(), group);
        answerObjt = makeCopy(btnPrefabs, kResultPos, "button");
        // The result box lies at the same spot as the question-mark box and is complete from the
        // start, only transparent, so the right tap has nothing left to build.
        if (auto* s = spriteOf(answerObjt.get())) {
            s->sortingOrder = kSpriteOrder;
            s->color = kHidden;
        }
        setText(answerObjt.get(), Answer, kNumberSize, kTextOrder);
        if (auto* t = textOf(answerObjt.get())) t->color = kHidden;
        keepUnder(answerObjt.get(), group);
    } else {
        answerObjt = makeCopy(btnPrefabs, kResultPos, "button");
        setSpriteOrder(answerObjt.get(), kSpriteOrder);
        setText(answerObjt.get(), Answer, kNumberSize, kTextOrder);
        answerObjtText = textOf(answerObjt.get());
        answerObjtRender = spriteOf(answerObjt.get());

        objMissing = makeCopy(missingPrefabs, kResultPos, "question-mark box");
        keepUnder(objMissing.get(), group);

        // The result box is the default for a draw of 2; 0 and 1 switch all four locals to an
        // operand box. For 3 + 5 = 8 and a draw of 1, hidden becomes 5, the question-mark box
        // moves from the result's place to the second operand's, and the player sees 3 + ? = 8.
        ranMissing = tw::Random::range(0, 3);
        int hidden = Answer;
        tw::GameObject* hiddenBox = answerObjt.get();
        tw::TextMesh* hiddenText = answerObjtText.get();
        tw::SpriteRenderer* hiddenSprite = answerObjtRender.get();
        if (ranMissing == 0) {
            hidden = numOne;
            hiddenBox = obj1.get();
            hiddenText = obj1Text.get();
            hiddenSprite = obj1Render.get();
        } else if (ranMissing == 1) {
            hidden = numTwo;
            hiddenBox = obj2.get();
            hiddenText = obj2Text.get();
            hiddenSprite = obj2Render.get();
        }
        // Completes the slot left open above; without it no button would hold the hidden number.
        ranAnswer[static_cast<size_t>(ranPlace)] = hidden;
        if (auto* m = objMissing.get(); m && hiddenBox)
            m->transform().setPosition(hiddenBox->transform().position());
        if (hiddenText) hiddenText->color = kHidden;
        if (hiddenSprite) hiddenSprite->color = kHidden;
        keepUnder(answerObjt.get(), group);
    }

    tw::Handle<tw::GameObject>* buttons[4] = {&btn1, &btn2, &btn3, &btn4};
    for (size_t i = 0; i < 4; ++i) {
        tw::GameObject* b = makeCopy(btnPrefabs, kButtonPos[i], "button");
        *buttons[i] = b;
        setSpriteOrder(b, kSpriteOrder);
        setText(b, ranAnswer[i], kNumberSize, kTextOrder);
        if (b) {
            auto* touch = b->addComponent<NewTouch>();
            touch->currentGame = std::string(v.tapKey);
            touch->answerNumber = static_cast<int>(i);
        }
        keepUnder(b, group);
    }
}

void EquationGame::spinCorrect() {
    const EquationVariant& v = variant_;
    // 1. Show the hidden number.
    tw::TextMesh* text = textOf(answerObjt.get());
    tw::SpriteRenderer* sprite = spriteOf(answerObjt.get());
    if (v.missing) {
        // The choice must mirror the one made in SetupQuestion: 0 first operand, 1 second,
        // otherwise the result.
        text = ranMissing == 0 ? obj1Text.get() : ranMissing == 1 ? obj2Text.get() : answerObjtText.get();
        sprite = ranMissing == 0   ? obj1Render.get()
                 : ranMissing == 1 ? obj2Render.get()
                                   : answerObjtRender.get();
    }
    if (text) text->color = kShown;
    if (sprite) sprite->color = kShown;

    // 2. Hide the question-mark box and its question mark (its child, found directly rather than by a
    //    scene-wide path, so a renamed template cannot stop the answer half-way).
    if (auto* box = objMissing.get()) {
        if (auto* s = spriteOf(box)) s->color = kHidden;
        tw::GameObject* mark = nullptr;
        if (auto* t = box->transform().find("question-mark")) mark = &t->gameObject();
        if (!mark) mark = engine().find("missing-box(Clone)/question-mark");
        if (auto* ms = mark ? mark->getComponentInChildren<tw::SpriteRenderer>() : nullptr)
            ms->color = kHidden;
        else
            warnOnce("the question-mark box has no \"question-mark\" sprite to hide");
    }

    // 3. Count toward the next level.
    numLevel = gameManager ? gameManager->getComponent<mathLevel>() : nullptr;
    mathLevel* ladder = numLevel.get();
    if (ladder)
        ladder->correctAnswer += 1;
    else
        warnOnce("no mathLevel on \"GameManager\"; the answer is not counted");

    // 4.-5. No more taps on this question; spin the right button and burst at it.
    spinRightButton({btn1.get(), btn2.get(), btn3.get(), btn4.get()}, ranPlace);

    // 6.-8. Praise, the right sound, the mascot, and the loop's event.
    QuestionAnswerAudio::playPositiveAudio();
    AudioFx::playCorrectAudio();
    mascotPlays("Yes");
    finishQuestion();

    // 9. The fifth right answer opens a level-up menu in place of the next question.
    if (ladder && ladder->correctAnswer == 5) {
        // Cleared at once, so the next menu again takes five right answers, whichever button is
        // tapped on this one.
        ladder->correctAnswer = 0;
        if (ladder->numlevel == 5) {
            // The level wraps before the menu opens, so its single button need not change it:
            // playAgain goes straight on at level 1. Below level 5 the level stays as it is here,
            // and only addLevel raises it.
            ladder->numlevel = 1;
            startRoutine(levelUpMenu2());
        } else {
            startRoutine(levelUpMenu());
        }
    } else {
        startRoutine(delayedDestroyObjects());
    }
}

void EquationGame::wrongAnswer() {
    QuestionAnswerAudio::playNegativeAudio();
    AudioFx::playWrongAudio();
    mascotPlays("No");
}

tw::Routine EquationGame::delayedDestroyObjects() {
    return endAfter(kEndDelay, kEndOverDestroyDecide, [this] { destroyIf(allObject.get()); });
}

void EquationGame::buildMenuTitle() {
    titleMenu = makeCopy(textPrefabs, kTitlePos, "menu title");
    if (auto* title = titleMenu.get()) {
        // The title's text is looked for on its root first, with textOf as the fallback.
        tw::TextMesh* t = title->getComponent<tw::TextMesh>();
        if (!t) t = textOf(title);
        if (t) {
            t->text = "GOOD JOB!";
            t->fontSize = kTitleSize;
        }
    }
    keepUnder(titleMenu.get(), levelmenuGroup.get());
}

tw::GameObject* EquationGame::buildMenuButton(std::string_view text, tw::Vec3 position, float fontSize,
                                              std::string_view btnTapped) {
    tw::GameObject* b = makeCopy(rectPrefabs, position, "menu button");
    if (!b) return nullptr;
    if (auto* t = textOf(b)) {
        t->text = std::string(text);
        t->fontSize = fontSize;
    }
    // This mathLevel belongs to the button and carries the game key and the action of a tap. It is
    // not the ladder, which is read from the game manager alone.
    auto* holder = b->addComponent<mathLevel>();
    holder->currentGame = std::string(variant_.tapKey);
    holder->btnTapped = std::string(btnTapped);
    keepUnder(b, levelmenuGroup.get());
    return b;
}

tw::Routine EquationGame::levelUpMenu() {
    // The question stays on screen during the wait and is destroyed only after it, so the revealed
    // number can be seen before the menu takes its place.
    co_await tw::WaitSeconds{kEndDelay};
    destroyIf(allObject.get());
    levelmenuGroup = engine().createObject("menu group");
    buildMenuTitle();
    levelUpbtn = buildMenuButton("Next Level", kNextLevelPos, kMenuButtonSize, "nextlevel");
    playAgainBtn = buildMenuButton("Play Again", kPlayAgainPos, kMenuButtonSize, "playagain");
}

tw::Routine EquationGame::levelUpMenu2() {
    co_await tw::WaitSeconds{kEndDelay};
    destroyIf(allObject.get());
    levelmenuGroup = engine().createObject("menu group");
    buildMenuTitle();
    playAgainBtn = buildMenuButton(variant_.oneButtonText, variant_.oneButtonPosition,
                                   variant_.oneButtonFontSize, "playagain");
}

void EquationGame::addLevel() {
    destroyIf(levelmenuGroup.get());
    tw::log("destroy menu");
    numLevel = gameManager ? gameManager->getComponent<mathLevel>() : nullptr;
    // The level must rise before destroyObjects, whose steps choose the next game; a question set
    // up from there reads the new level. Going from 2 to 3 in the common ladder lifts maxNum from
    // 15 to 25.
    if (auto* ladder = numLevel.get()) ladder->numlevel += 1;
    destroyObjects();
}

// Leaves the level alone, so the same level is played again, or level 1 after the wrap from 5.
void EquationGame::playAgain() {
    destroyIf(levelmenuGroup.get());
    destroyObjects();
}

void EquationGame::destroyObjects() {
    tw::log("Destroy fired");
    // After a menu the group was already destroyed by the menu's routine, so this step goes
    // through destroyIf, which passes over null.
    runEndSteps(variant_.destroyOrder, [this] { destroyIf(allObject.get()); });
}

}  // namespace tapwise
