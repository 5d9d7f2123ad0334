/*
 * Builds a multiplication question as a dot picture with four answers, and plays its end.
 * SetupQuestion draws the factors, mixes the product in among wrong numbers, queues the speech and
 * then builds the objects. The result box exists from the start but is transparent, and
 * spinCorrect reveals it by colour alone. ranPlace, chosen at set-up, later tells spinCorrect
 * which button to spin. Every visible part hangs under one of two group objects, so clearQuestion
 * needs only those two handles.
 */
#include "games/arithmetic/multiply_game.hpp"

#include <algorithm>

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
#include "engine/render/text_mesh.hpp"

namespace tapwise {

// Row a - 1 must hold exactly a centres: SetupQuestion draws one group per entry, and disObj has
// room for five.
const std::array<std::vector<tw::Vec2>, 5> MultiplyGame::kGroupCentres{{
    {{5.12f, 3.7f}},
    {{3.5f, 3.7f}, {6.5f, 3.7f}},
    {{3.f, 3.7f}, {5.12f, 3.7f}, {7.3f, 3.7f}},
    {{2.f, 3.7f}, {4.f, 3.7f}, {6.f, 3.7f}, {8.f, 3.7f}},
    {{2.f, 3.7f}, {3.5f, 3.7f}, {5.f, 3.7f}, {6.5f, 3.7f}, {8.f, 3.7f}},
}};

// Row b - 1 must hold exactly b offsets. They stay within 0.3 of the centre, so even with five
// groups 1.5 apart, the dots of neighbouring groups keep a gap of 0.9.
const std::array<std::vector<tw::Vec2>, 5> MultiplyGame::kDotOffsets{{
    {{0.f, 0.f}},
    {{-0.3f, 0.f}, {0.3f, 0.f}},
    {{0.3f, -0.2f}, {-0.3f, -0.2f}, {0.f, 0.3f}},
    {{-0.3f, -0.3f}, {0.3f, -0.3f}, {-0.3f, 0.3f}, {0.3f, 0.3f}},
    {{-0.3f, -0.3f}, {0.3f, -0.3f}, {-0.3f, 0.3f}, {0.3f, 0.3f}, {0.f, 0.f}},
}};

namespace {

constexpr tw::Color kShown{1, 1, 1, 1};
// White with alpha 0: the object stays in place and needs only a colour change to appear.
constexpr tw::Color kHidden{1, 1, 1, 0};
constexpr std::array<tw::Vec3, 4> kButtonPos{
    {{2.23f, 2.3f, 0}, {4.23f, 2.3f, 0}, {6.23f, 2.3f, 0}, {8.23f, 2.3f, 0}}};
// The third button's number is drawn a size smaller.
constexpr std::array<float, 4> kButtonFontSize{6.f, 6.f, 5.f, 6.f};
// Shapes and dots both get sorting order 2 from makeSprite, so only this depth sets the dots apart
// from their shape at z 0.
constexpr float kDotDepth = -0.1f;

using frame::keepUnder;
using frame::spriteOf;
using frame::textOf;

// Lists every value the wrong-answer draw in SetupQuestion can give, so both must keep the same
// ranges. The 20 products hold 18 (2 x 9, 3 x 6) and 24 (3 x 8, 4 x 6) twice, which leaves 18
// values.
std::vector<int> productChoices() {
    std::vector<int> out;
    for (int k = 1; k <= 4; ++k)
        for (int m = 5; m <= 9; ++m) out.push_back(k * m);
    std::sort(out.begin(), out.end());
    // std::unique removes only neighbouring duplicates, hence the sort before it.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace

void MultiplyGame::awake() {
    defineMethod("destroyObjects", [this](const tw::Params&) { destroyObjects(); });
}

void MultiplyGame::start() {
    findMascot();
}

tw::GameObject* MultiplyGame::makeBox(tw::Vec3 position, int value, float fontSize, int spriteOrder,
                                      int textOrder, tw::GameObject* group) {
    tw::GameObject* o = makeCopy(btnPrefabs, position, "button");
    // Callers get null when no copy could be made and must test for it before using the box.
    if (!o) return nullptr;
    if (auto* s = spriteOf(o)) s->sortingOrder = spriteOrder;
    if (auto* t = textOf(o)) {
        t->text = tw::toText(value);
        t->fontSize = fontSize;
        t->sortingOrder = textOrder;
    }
    keepUnder(o, group);
    return o;
}

tw::GameObject* MultiplyGame::makeSprite(const char* name, const tw::SpritePtr& sprite, tw::Vec3 position) {
    tw::GameObject* o = engine().createObject(name);
    o->transform().setPosition(position);
    auto* r = o->addComponent<tw::SpriteRenderer>();
    r->sprite = sprite;
    r->sortingOrder = 2;
    return o;
}

void MultiplyGame::SetupQuestion() {
    gameManager = engine().find("GameManager");
    gameDecider = gameObject().getComponent<GameDecider>();
    tw::Clock::reseedRandom();
    btnGroup = engine().createObject("button group");
    objGroup = engine().createObject("Obj group");
    tw::GameObject* objs = objGroup.get();
    tw::GameObject* buttons = btnGroup.get();

    lowNum = 1;
    highNum = 5;
    choice = {};
    disObj = {};
    dotObj = {};
    QuestionManager::setQuestionText("Multiplication");

    // The upper end is excluded, so + 1 lets highNum itself come up. Both factors must stay within
    // 1 to 5, as they index the five-row layout tables below.
    firstNum = tw::Random::range(lowNum, highNum + 1);
    secondNum = tw::Random::range(lowNum, highNum + 1);
    AnswerNum = firstNum * secondNum;

    static const std::vector<int> kProducts = productChoices();
    // Four different numbers, none equal to the product; one of them is then overwritten by it, so
    // the buttons never show a number twice. For 3 x 4, a draw of 5, 18, 24, 7 with ranPlace 2
    // becomes 5, 18, 12, 7.
    const auto drawn = drawDistinct(
        4, [] { return tw::Random::range(1, 5) * tw::Random::range(5, 10); }, {AnswerNum}, kProducts,
        "MultiplyGame");
    for (size_t i = 0; i < 4; ++i) choice[i] = drawn[i];

    ranPlace = tw::Random::range(0, 4);
    choice[static_cast<size_t>(ranPlace)] = AnswerNum;
    // Counts from 1 to match the answerNumber given to the buttons, i + 1.
    setAnswerSlot(ranPlace + 1);

    QuestionAnswerAudio::queQuestion("multiply", tw::toText(firstNum), tw::toText(secondNum));
    startRoutine(QuestionAnswerAudio::playQuestion());

    // The equation row; the result box waits invisible.
    leftObj = makeBox({2.6f, 5.3f, 0}, firstNum, 6.f, 2, 2, objs);
    operatorObj = makeSprite("mutiplySymbol", spriteAt(spriteList, 0, "spriteList"), {4.f, 5.3f, 0});
    keepUnder(operatorObj.get(), objs);
    rightObj = makeBox({5.4f, 5.3f, 0}, secondNum, 6.f, 2, 2, objs);
    equalObj = makeSprite("mutiplySymbol", spriteAt(spriteList, 1, "spriteList"), {6.7f, 5.3f, 0});
    keepUnder(equalObj.get(), objs);
    AnswerObj = makeBox({8.f, 5.3f, 0}, AnswerNum, 6.f, 2, 3, objs);
    if (auto* t = textOf(AnswerObj.get())) t->color = kHidden;
    if (auto* s = spriteOf(AnswerObj.get())) s->color = kHidden;

    tw::Handle<tw::GameObject>* slots[4] = {&btn1, &btn2, &btn3, &btn4};
    for (size_t i = 0; i < 4; ++i) {
        tw::GameObject* b = makeBox(kButtonPos[i], choice[i], kButtonFontSize[i], 2, 3, buttons);
        *slots[i] = b;
        if (b) {
            auto* touch = b->addComponent<NewTouch>();
            touch->currentGame = "multiply";
            touch->answerNumber = static_cast<int>(i) + 1;
        }
    }

    // a groups of b dots, one shape for every group.
    const size_t shape = static_cast<size_t>(tw::Random::range(0, 4));
    const tw::SpritePtr shapeSprite = spriteAt(shapeList, shape, "shapeList");
    const tw::SpritePtr dotSprite = spriteAt(spriteList, 2, "spriteList");
    const auto& centres = kGroupCentres[static_cast<size_t>(firstNum - 1)];
    const auto& offsets = kDotOffsets[static_cast<size_t>(secondNum - 1)];
    for (size_t i = 0; i < centres.size(); ++i) {
        const tw::Vec2 c = centres[i];
        tw::GameObject* display = makeSprite("displayObject", shapeSprite, {c.x, c.y, 0});
        disObj[i] = display;
        for (size_t j = 0; j < offsets.size(); ++j) {
            tw::GameObject* dot = makeSprite(("dot " + std::to_string(j)).c_str(), dotSprite,
                                             {c.x + offsets[j].x, c.y + offsets[j].y, kDotDepth});
            keepUnder(dot, objs);
            // Each group writes the same indices, so dotObj ends up with the dots of the last
            // group; clean-up relies on objGroup instead.
            dotObj[j] = dot;
        }
        keepUnder(display, objs);
    }
}

void MultiplyGame::spinCorrect() {
    spinRightButton({btn1.get(), btn2.get(), btn3.get(), btn4.get()}, ranPlace);
    QuestionAnswerAudio::playPositiveAudio();
    mascotPlays("Yes");
    if (auto* t = textOf(AnswerObj.get())) t->color = kShown;
    if (auto* s = spriteOf(AnswerObj.get())) s->color = kShown;
    // The groups are kept for the delay, so the revealed result can be seen before clearQuestion
    // takes it away.
    startRoutine(delayedDestroyObjects());
    finishQuestion();
}

void MultiplyGame::wrongAnswer() {
    mascotPlays("No");
}

void MultiplyGame::clearQuestion() {
    // Either group may already be gone, so each handle is tested by itself; the parts under a
    // group go with it.
    if (auto* o = objGroup.get()) tw::destroy(o);
    if (auto* o = btnGroup.get()) tw::destroy(o);
}

tw::Routine MultiplyGame::delayedDestroyObjects() {
    return endAfter(3.0, kEndOverDestroyDecide, [this] { clearQuestion(); });
}

void MultiplyGame::destroyObjects() {
    destroyAndContinue([this] { clearQuestion(); });
}

}  // namespace tapwise
