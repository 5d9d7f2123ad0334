// The multiplication game: a sweep over seeds (factors, four distinct choices,
// the 1-based answer slot), the layout table of groups and dots, the right and
// wrong taps, the order at the end, and the unattached MultiplyTouch.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>

#include "app/unreached/multiply_touch.hpp"
#include "engine/tween/tween.hpp"
#include "tests/games/arithmetic/arithmetic_world.hpp"

namespace {

using arithtest::World;
using tapwise::MultiplyGame;

// The layout, written out here as the game must show it.
const std::map<int, std::vector<tw::Vec2>> kCentres{
    {1, {{5.12f, 3.7f}}},
    {2, {{3.5f, 3.7f}, {6.5f, 3.7f}}},
    {3, {{3.f, 3.7f}, {5.12f, 3.7f}, {7.3f, 3.7f}}},
    {4, {{2.f, 3.7f}, {4.f, 3.7f}, {6.f, 3.7f}, {8.f, 3.7f}}},
    {5, {{2.f, 3.7f}, {3.5f, 3.7f}, {5.f, 3.7f}, {6.5f, 3.7f}, {8.f, 3.7f}}},
};
// Dot offsets from a shape's centre, keyed by the second factor. The order inside each row
// matters, because the layout test compares dot j with entry j. Five is the pattern of four with
// the middle dot added last.
const std::map<int, std::vector<tw::Vec2>> kOffsets{
    {1, {{0, 0}}},
    {2, {{-0.3f, 0}, {0.3f, 0}}},
    {3, {{0.3f, -0.2f}, {-0.3f, -0.2f}, {0, 0.3f}}},
    {4, {{-0.3f, -0.3f}, {0.3f, -0.3f}, {-0.3f, 0.3f}, {0.3f, 0.3f}}},
    {5, {{-0.3f, -0.3f}, {0.3f, -0.3f}, {-0.3f, 0.3f}, {0.3f, 0.3f}, {0, 0}}},
};

// The pool that wrong choices must come from. Equal products merge in the set: 2 x 9 and 3 x 6
// both give 18, 3 x 8 and 4 x 6 both give 24, so the twenty pairs leave eighteen values.
std::set<int> products() {
    std::set<int> out;
    for (int k = 1; k <= 4; ++k)
        for (int m = 5; m <= 9; ++m) out.insert(k * m);
    return out;
}

// Compares with a tolerance because the wanted positions are float sums such as 3.5 + 0.3, which
// need not round the same way as the game's own arithmetic. EXPECT is used so that one wrong
// coordinate does not hide the other two.
void expectNear(tw::Vec3 got, tw::Vec3 want) {
    EXPECT_NEAR(got.x, want.x, 1e-5f);
    EXPECT_NEAR(got.y, want.y, 1e-5f);
    EXPECT_NEAR(got.z, want.z, 1e-5f);
}

// Removes a question without answering it, so that a sweep can set up the next one on the same
// manager. The groups are the parents of the boxes, shapes, dots and buttons, so two destroys
// cover them, and the frame lets the destroyed objects really go before the next setUp.
void clear(World& w, MultiplyGame& g) {
    tw::destroy(g.objGroup.get());
    tw::destroy(g.btnGroup.get());
    w.run->frames(1);
}

// Builds 600 questions in one world and checks the rules that must hold for every draw, then
// checks after the loop that the draws together covered each range. ASSERT stops at the first bad
// seed, since later ones would only repeat the failure.
TEST(MultiplyGame, SweepOverSeedsGivesFourDistinctChoicesWithTheProductAtTheOneBasedSlot) {
    World w;
    const auto allowed = products();
    std::set<int> firsts, seconds, slots, shapes;
    for (uint32_t seed = 1; seed <= 600; ++seed) {
        // The product wraps modulo 2^32, which is well defined for uint32_t: seed 2 becomes
        // 1013904226. The multiplier is odd, so different seeds stay different while neighbouring
        // ones end up far apart.
        MultiplyGame& g = w.setUp<MultiplyGame>(seed * 2654435761u);
        ASSERT_GE(g.firstNum, 1);
        ASSERT_LE(g.firstNum, 5);
        ASSERT_GE(g.secondNum, 1);
        ASSERT_LE(g.secondNum, 5);
        ASSERT_EQ(g.AnswerNum, g.firstNum * g.secondNum);
        // The answer slot counts from 1 and ranPlace from 0, so ranPlace 2 means slot 3 and btn3.
        // Tap handlers carry the 1-based number, which is why touch->answerNumber is compared with
        // n below.
        const int slot = w.slot().correctAnswer;
        ASSERT_GE(slot, 1);
        ASSERT_LE(slot, 4);
        ASSERT_EQ(slot, g.ranPlace + 1);
        tw::GameObject* buttons[4] = {g.btn1.get(), g.btn2.get(), g.btn3.get(), g.btn4.get()};
        std::set<int> shown;
        int matches = 0;
        for (int n = 1; n <= 4; ++n) {
            tw::GameObject* b = buttons[n - 1];
            const int v = std::stoi(arithtest::textOf(b));
            ASSERT_EQ(v, g.choice[static_cast<size_t>(n - 1)]);
            shown.insert(v);
            auto* touch = b->getComponent<tapwise::NewTouch>();
            ASSERT_EQ(touch->answerNumber, n);
            ASSERT_EQ(touch->currentGame, "multiply");
            // The right value is tested first because it need not be in the pool: 1 x 3 = 3 is
            // not, while 2 x 5 = 10 is. Any other value has to be in the pool, and a second copy
            // of the answer would fail on its slot.
            if (v == g.AnswerNum) {
                ++matches;
                ASSERT_EQ(n, slot);
            } else {
                ASSERT_TRUE(allowed.count(v)) << v << " is no product of 1-4 and 5-9";
            }
        }
        ASSERT_EQ(shown.size(), 4u);
        ASSERT_EQ(matches, 1);
        firsts.insert(g.firstNum);
        seconds.insert(g.secondNum);
        slots.insert(slot);
        // The chosen shape is recognised by comparing sprite pointers with shapeList. Entry 0 of
        // disObj is enough, because the first factor is at least 1 and all groups of a question
        // share one shape.
        const auto* shapeSprite = arithtest::spriteOf(g.disObj[0].get())->sprite.get();
        for (size_t s = 0; s < 4; ++s)
            if (g.shapeList[s].get() == shapeSprite) shapes.insert(static_cast<int>(s));
        clear(w, g);
    }
    // With 600 draws every factor, slot and shape should turn up. These sets catch a range that is
    // cut short at one end, which the bounds checked inside the loop would let through.
    EXPECT_EQ(firsts, (std::set<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(seconds, (std::set<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(slots, (std::set<int>{1, 2, 3, 4}));
    EXPECT_EQ(shapes, (std::set<int>{0, 1, 2, 3}));
}

// Walks through seeds until each of the 25 factor pairs has been laid out once, and checks the
// whole picture for each new pair. The bound of 3000 seeds ends the search if some pair is never
// drawn, and the count after the loop then fails.
TEST(MultiplyGame, LayoutTableForEveryPairOfFactors) {
    World w;
    std::set<std::pair<int, int>> seen;
    for (uint32_t seed = 1; seed <= 3000 && seen.size() < 25; ++seed) {
        MultiplyGame& g = w.setUp<MultiplyGame>(seed);
        const int a = g.firstNum, b = g.secondNum;
        // insert reports false for a pair that was already checked. That question must still be
        // cleared, or its groups would be standing when the next one is set up.
        if (!seen.insert({a, b}).second) {
            clear(w, g);
            continue;
        }
        SCOPED_TRACE(std::to_string(a) + " x " + std::to_string(b));
        tw::GameObject* objs = g.objGroup.get();
        tw::GameObject* buttons = g.btnGroup.get();
        ASSERT_EQ(objs->name, "Obj group");
        ASSERT_EQ(buttons->name, "button group");
        EXPECT_EQ(tapwise::QuestionManager::tmp->text, "Multiplication");

        // The equation row.
        struct Box {
            tw::GameObject* obj;
            tw::Vec3 at;
            std::string text;
            int spriteOrder, textOrder;
        };
        // One row per box, with separate orders for sprite and text, because the answer's text is
        // expected on order 3 while the two factors have both on 2.
        for (const Box& box : {Box{g.leftObj.get(), {2.6f, 5.3f, 0}, std::to_string(a), 2, 2},
                               Box{g.rightObj.get(), {5.4f, 5.3f, 0}, std::to_string(b), 2, 2},
                               Box{g.AnswerObj.get(), {8.f, 5.3f, 0}, std::to_string(a * b), 2, 3}}) {
            ASSERT_NE(box.obj, nullptr);
            EXPECT_EQ(box.obj->transform().position(), box.at);
            EXPECT_EQ(box.obj->parent(), objs);
            EXPECT_EQ(arithtest::textOf(box.obj), box.text);
            EXPECT_EQ(arithtest::textMeshOf(box.obj)->fontSize, 6.f);
            EXPECT_EQ(arithtest::spriteOf(box.obj)->sortingOrder, box.spriteOrder);
            EXPECT_EQ(arithtest::textMeshOf(box.obj)->sortingOrder, box.textOrder);
            EXPECT_EQ(box.obj->getComponent<tapwise::NewTouch>(), nullptr) << "the boxes take no taps";
        }
        // The answer box is built complete, product included, and hidden by alpha 0 alone. The
        // right tap therefore has only to change two colours to reveal it.
        EXPECT_EQ(arithtest::spriteOf(g.AnswerObj.get())->color, tw::Color(1, 1, 1, 0));
        EXPECT_EQ(arithtest::textMeshOf(g.AnswerObj.get())->color, tw::Color(1, 1, 1, 0));
        // Both signs carry the same object name, so a lookup by name cannot tell them apart. Their
        // positions and sprites do.
        EXPECT_EQ(g.operatorObj->name, "mutiplySymbol");
        EXPECT_EQ(g.equalObj->name, "mutiplySymbol");
        EXPECT_EQ(g.operatorObj->transform().position(), tw::Vec3(4.f, 5.3f, 0));
        EXPECT_EQ(g.equalObj->transform().position(), tw::Vec3(6.7f, 5.3f, 0));
        EXPECT_EQ(arithtest::spriteOf(g.operatorObj.get())->sprite, g.spriteList[0]);
        EXPECT_EQ(arithtest::spriteOf(g.equalObj.get())->sprite, g.spriteList[1]);
        EXPECT_EQ(g.operatorObj->parent(), objs);

        // Buttons: positions, the third one's smaller number.
        const tw::Vec3 buttonAt[4] = {{2.23f, 2.3f, 0}, {4.23f, 2.3f, 0}, {6.23f, 2.3f, 0}, {8.23f, 2.3f, 0}};
        const float sizes[4] = {6, 6, 5, 6};
        tw::GameObject* btns[4] = {g.btn1.get(), g.btn2.get(), g.btn3.get(), g.btn4.get()};
        for (int n = 0; n < 4; ++n) {
            EXPECT_EQ(btns[n]->transform().position(), buttonAt[n]);
            EXPECT_EQ(btns[n]->parent(), buttons);
            EXPECT_EQ(arithtest::textMeshOf(btns[n])->fontSize, sizes[n]);
            EXPECT_EQ(arithtest::spriteOf(btns[n])->sortingOrder, 2);
            EXPECT_EQ(arithtest::textMeshOf(btns[n])->sortingOrder, 3);
        }

        // a shapes at the centres of the table, each with b dots at the offsets.
        std::vector<tw::GameObject*> shapes, dots;
        // Sorts the children by name into shapes and dots. The index checks below rely on
        // children() giving them in the order they were built, group by group. rfind with position
        // 0 matches at the start of the name and nowhere else.
        for (auto* child : objs->children()) {
            if (child->name == "displayObject") shapes.push_back(child);
            if (child->name.rfind("dot ", 0) == 0) dots.push_back(child);
        }
        ASSERT_EQ(static_cast<int>(shapes.size()), a);
        ASSERT_EQ(static_cast<int>(dots.size()), a * b);
        const auto& centres = kCentres.at(a);
        const auto& offsets = kOffsets.at(b);
        for (int i = 0; i < a; ++i) {
            expectNear(shapes[static_cast<size_t>(i)]->transform().position(),
                       {centres[static_cast<size_t>(i)].x, centres[static_cast<size_t>(i)].y, 0});
            EXPECT_EQ(g.disObj[static_cast<size_t>(i)].get(), shapes[static_cast<size_t>(i)]);
            EXPECT_EQ(arithtest::spriteOf(shapes[static_cast<size_t>(i)])->sprite,
                      arithtest::spriteOf(shapes[0])->sprite)
                << "one shape for all groups";
            EXPECT_EQ(arithtest::spriteOf(shapes[static_cast<size_t>(i)])->sortingOrder, 2);
            for (int j = 0; j < b; ++j) {
                // Dots lie in one flat list, b for each shape. With a = 3 and b = 2, dot 1 of
                // shape 2 is entry 2 * 2 + 1 = 5.
                tw::GameObject* dot = dots[static_cast<size_t>(i * b + j)];
                EXPECT_EQ(dot->name, "dot " + std::to_string(j));
                const tw::Vec2 c = centres[static_cast<size_t>(i)];
                const tw::Vec2 d = offsets[static_cast<size_t>(j)];
                // A dot has the same sorting order as its shape, 2, and differs in depth by its z
                // of -0.1.
                expectNear(dot->transform().position(), {c.x + d.x, c.y + d.y, -0.1f});
                EXPECT_EQ(arithtest::spriteOf(dot)->sprite, g.spriteList[2]);
                EXPECT_EQ(arithtest::spriteOf(dot)->sortingOrder, 2);
            }
        }
        // dotObj is filled again for each group, so at the end it holds the last group's dots.
        // With a = 3 and b = 2 these are entries 4 and 5 of the list.
        for (int j = 0; j < b; ++j)
            EXPECT_EQ(g.dotObj[static_cast<size_t>(j)].get(), dots[static_cast<size_t>((a - 1) * b + j)]);
        // The spoken question: a, times, b, equals.
        EXPECT_EQ(tapwise::QuestionAnswerAudio::questionPart1->path, "audio/numbers/" + std::to_string(a));
        EXPECT_EQ(tapwise::QuestionAnswerAudio::questionPart2->path, "audio/questions/times");
        EXPECT_EQ(tapwise::QuestionAnswerAudio::questionPart3->path, "audio/numbers/" + std::to_string(b));
        EXPECT_EQ(tapwise::QuestionAnswerAudio::questionPart4->path, "audio/questions/equals");
        clear(w, g);
    }
    EXPECT_EQ(seen.size(), 25u);
}

// Counts the clips whose path begins with the prefix. Praise and scolding clips have numbered
// variants, so the tests match the part before the number.
int countPrefix(const std::vector<std::string>& clips, const std::string& prefix) {
    return static_cast<int>(std::count_if(clips.begin(), clips.end(),
                                          [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

// Follows a right answer from the tap to the end of the question: what changes at once, what
// happens on the frame that completes three seconds, and in which order.
TEST(MultiplyGame, RightTapRevealsSpinsAndEndsThreeSecondsLaterWithThePointFirst) {
    World w(arithtest::kNoCategory, /*withAds=*/true);
    int finished = 0;
    auto token = tapwise::GameDecider::subscribeQuestionFinished([&] { ++finished; });
    MultiplyGame& g = w.setUp<MultiplyGame>(17);
    tw::GameObject* btns[4] = {g.btn1.get(), g.btn2.get(), g.btn3.get(), g.btn4.get()};
    tw::GameObject* right = btns[g.ranPlace];
    // Drops what setting up the question has played, so that the counts below cover the tap alone.
    w.audio().clearEvents();
    w.tap(right);
    for (auto* b : btns) EXPECT_FALSE(arithtest::colliderOn(b));
    // The one tween on the right button is its spin. The other buttons lose their colliders too
    // but do not move.
    for (auto* b : btns) EXPECT_EQ(tw::Tween::count(b), b == right ? 1 : 0);
    EXPECT_EQ(arithtest::spriteOf(g.AnswerObj.get())->color, tw::Color(1, 1, 1, 1));
    EXPECT_EQ(arithtest::textMeshOf(g.AnswerObj.get())->color, tw::Color(1, 1, 1, 1));
    EXPECT_EQ(countPrefix(w.clipsOn("QuestionAudio"), "audio/positive/positive-"), 2);
    EXPECT_EQ(countPrefix(w.clipsOn("AudioFx"), "audio/fx/correct"), 1)
        << "the right sound only from the tap handler";
    EXPECT_EQ(w.mascot().currentState(), "Yes");
    EXPECT_EQ(finished, 1);
    int blasts = 0;
    for (auto* o : w.engine().objects())
        if (o->name == "Confetti2DBlastGreen(Mobile)(Clone)") {
            ++blasts;
            EXPECT_EQ(o->transform().position(), tw::Vec3(right->transform().position().x, 2.3f, 2.5f));
        }
    EXPECT_EQ(blasts, 1);

    // Handles are taken now because the raw pointers would dangle later. A destroyed object first
    // reports destroyed(), and its handle becomes empty a frame afterwards.
    tw::Handle<tw::GameObject> objs(g.objGroup.get()), buttons(g.btnGroup.get());
    std::vector<std::string> seen;
    // The listener looks at the groups at the moment the point is sent, which shows an order that
    // checks made after the frame could no longer see.
    auto watch = w.engine().dispatcher().add("QUESTIONOVER", [&](const tw::Value&) {
        seen.push_back(objs->destroyed() || buttons->destroyed() ? "point after destroy" : "point first");
    });
    // Stops one frame short of three seconds, where nothing may have happened yet. The next single
    // frame must bring all three journal entries in order.
    w.run->frames(arithtest::framesOf(3.0) - 1);
    EXPECT_TRUE(w.journal.empty());
    w.run->frames(1);
    EXPECT_EQ(w.journal, (std::vector<std::string>{"QUESTIONOVER", "decide", "check"}));
    EXPECT_EQ(seen, (std::vector<std::string>{"point first"}));
    w.run->frames(1);
    EXPECT_EQ(objs.get(), nullptr);
    EXPECT_EQ(buttons.get(), nullptr);
    // The listener and the subscription capture locals of this test by reference, so both have to
    // be removed before it returns.
    w.engine().dispatcher().remove(watch);
    tapwise::GameDecider::unsubscribeQuestionFinished(token);
}

// A wrong answer gives one sound of each kind and leaves the question open: the groups stay, and
// the right button still has its collider. After a second the tapped button has dropped 6 units,
// from 2.3 to -3.7.
TEST(MultiplyGame, WrongTapIsNoWithTheHandlersSoundsOnlyAndTheButtonSinks) {
    World w;
    MultiplyGame& g = w.setUp<MultiplyGame>(23);
    w.audio().clearEvents();
    tw::GameObject* wrong = w.wrongButton();
    w.tap(wrong);
    EXPECT_EQ(w.mascot().currentState(), "No");
    EXPECT_EQ(countPrefix(w.clipsOn("QuestionAudio"), "audio/negative/negative-"), 1);
    EXPECT_EQ(countPrefix(w.clipsOn("AudioFx"), "audio/fx/mini-wrong"), 1);
    w.run->frames(arithtest::framesOf(1.0));
    EXPECT_EQ(w.mascot().currentState(), "Idle");
    EXPECT_NEAR(wrong->transform().position().y, 2.3f - 6.f, 1e-4);
    EXPECT_TRUE(arithtest::colliderOn(w.rightButton()));
    EXPECT_NE(g.objGroup.get(), nullptr);
}

// Calls destroyObjects directly, without a tap. The handles can still be read because no frame has
// passed, and the next question is decided although no point was sent.
TEST(MultiplyGame, DestroyObjectsClearsAndStartsTheNextQuestionWithoutAPoint) {
    World w;
    MultiplyGame& g = w.setUp<MultiplyGame>(31);
    tw::Handle<tw::GameObject> objs(g.objGroup.get()), buttons(g.btnGroup.get());
    g.destroyObjects();
    EXPECT_TRUE(objs->destroyed());
    EXPECT_TRUE(buttons->destroyed());
    EXPECT_EQ(w.decides, 1);
    EXPECT_TRUE(w.questionOvers.empty());
    EXPECT_EQ(w.run->logs().count("Destroy fired"), 1);
}

// A scene with fewer shapes or signs than the game draws from leaves those sprites empty and logs once;
// every question is still built and can be answered.
TEST(MultiplyGame, ShortSpriteListsLeaveSpritesEmptyAndLogOnce) {
    // Shape 0 stays, and so do signs 0 and 1, so drawing shape 1, 2 or 3, or the dot at index 2,
    // finds no entry.
    World w(arithtest::kNoCategory, false, [](tw::GameObject& manager) {
        auto* g = manager.getComponent<MultiplyGame>();
        g->shapeList.resize(1);
        g->spriteList.resize(2);  // no dot
    });
    std::set<bool> emptyShapes;
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        MultiplyGame& g = w.setUp<MultiplyGame>(seed);
        emptyShapes.insert(arithtest::spriteOf(g.disObj[0].get())->sprite == nullptr);
        EXPECT_EQ(arithtest::spriteOf(g.dotObj[0].get())->sprite, nullptr);
        w.tap(w.rightButton());
        // The slightly longer wait steps past the three-second end, so each question has sent its
        // point and is gone before the next setUp.
        w.run->advance(3.05);
    }
    EXPECT_EQ(emptyShapes, (std::set<bool>{false, true}));
    EXPECT_EQ(w.questionOvers.size(), 20u);
    EXPECT_EQ(w.run->logs().count("MultiplyGame: spriteList has no entry 2; that sprite stays empty"), 1);
    for (int i = 1; i < 4; ++i) {
        const auto line =
            "MultiplyGame: shapeList has no entry " + std::to_string(i) + "; that sprite stays empty";
        // At most once, not exactly once, because twenty seeds need not draw every missing shape.
        // The dot is needed in each question, so its line can be counted exactly.
        EXPECT_LE(w.run->logs().count(line), 1) << line;
    }
}

// Presses a hand-made button whose handler the game does not attach itself. Each case needs a
// fresh world, because a right press that reaches the game ends the question.
TEST(MultiplyTouch, RightPressReachesTheGameOnlyForItsKeyWrongPressOnlySounds) {
    struct Case {
        const char* label;
        bool right;
        const char* key;
        bool reachesGame;
    };
    for (const Case c :
         {Case{"right multiply", true, "multiply", true}, Case{"right other key", true, "other", false},
          Case{"wrong", false, "multiply", false}}) {
        SCOPED_TRACE(c.label);
        World w;
        MultiplyGame& g = w.setUp<MultiplyGame>(41);
        auto* button = w.engine().createObject("touch button");
        button->transform().setPosition({5.f, 0.6f, 0});
        button->addComponent<tw::BoxCollider2D>()->size = {1.f, 0.6f};
        auto* touch = button->addComponent<tapwise::MultiplyTouch>();
        touch->currentGame = c.key;
        // The remainder plus one gives a different slot that is still between 1 and 4: slot 2
        // becomes 3, and slot 4 becomes 1.
        touch->answerNumber = c.right ? w.slot().correctAnswer : w.slot().correctAnswer % 4 + 1;
        w.run->frames(1);
        w.audio().clearEvents();
        w.tap(button);
        EXPECT_FALSE(arithtest::colliderOn(button));
        EXPECT_EQ(touch->correctAnswer, w.slot().correctAnswer);
        // The game switches off its own buttons when it receives a right answer, so the collider
        // of btn1 shows whether the press got through.
        EXPECT_EQ(arithtest::colliderOn(g.btn1.get()), !c.reachesGame);
        const auto spoken = w.clipsOn("QuestionAudio");
        const auto fx = w.clipsOn("AudioFx");
        // The handler plays one praise clip for a right press whatever its key. The second comes
        // when the press reaches the game.
        EXPECT_EQ(countPrefix(spoken, "audio/positive/"), c.right ? (c.reachesGame ? 2 : 1) : 0);
        EXPECT_EQ(countPrefix(spoken, "audio/negative/"), c.right ? 0 : 1);
        EXPECT_EQ(countPrefix(fx, "audio/fx/correct"), c.right ? 1 : 0);
        EXPECT_EQ(countPrefix(fx, "audio/fx/mini-wrong"), c.right ? 0 : 1);
        EXPECT_NE(w.mascot().currentState(), "No") << "wrongAnswer is never called";
        w.run->advance(1.0);
        EXPECT_EQ(button->transform().position(), tw::Vec3(5.f, 0.6f, 0)) << "nothing sinks";
    }
}

}  // namespace
