// The text field's Enter (submit), typing scripted for tools, a field focused
// by the very press that opened it, a field that keeps its focus, its focus
// outline and caret, and world canvases picked in the order they paint.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/backend/headless/runner.hpp"
#include "engine/input/collider.hpp"
#include "engine/input/pointer.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/screen.hpp"
#include "engine/render/text_measure.hpp"
#include "engine/render/ui.hpp"
#include "engine/render/ui_system.hpp"

using namespace tw;

namespace {

// Drives text fields in two ways: by direct calls such as setFocused, type and submit, whose
// effect is read at once, and by taps, whose effect is read after further frames. The fixture sets
// up a 1024 x 768 screen, a camera and a screen canvas, and field() puts a year field on it. Focus
// is checked from both ends, through the field's focused() and through UISystem's focusedField().
// The drawing test reads the freshly rebuilt draw list, and the last test replaces the fixture's
// canvas with two world canvases.
class UIInputTest : public ::testing::Test {
  protected:
    UIInputTest() {
        Screen::setSize(1024, 768);
        auto* cam = e.createObject("Main Camera");
        cam->transform().setLocalPosition({0, 0, -10});
        cam->addComponent<Camera>()->orthographicSize = 3.84f;
        canvasObj = e.createObject("Canvas");
        canvasObj->addComponent<Canvas>();
    }
    // The position goes in through the transform, in canvas pixels with y up. The same helper
    // therefore serves screen canvases and the scaled world canvases of the last test.
    GameObject* uiObject(const std::string& name, GameObject* parent, Vec2 size, Vec2 at) {
        auto* o = e.createObject(name, parent);
        o->transform().setLocalPosition({at.x, at.y, 0});
        o->addComponent<RectTransform>()->sizeDelta = size;
        return o;
    }
    // At the default place the field covers 70 to 130 pixels above the centre, so a tap on the
    // screen's centre misses it. The two filters let four digits through.
    UIInputField* field(Vec2 at = {0, 100}) {
        auto* f = uiObject("Year", canvasObj, {200, 60}, at)->addComponent<UIInputField>();
        f->digitsOnly = true;
        f->characterLimit = 4;
        return f;
    }

    // Has to be declared before e, whose initialiser uses it; the constructor body then relies on
    // both.
    HeadlessRunner run;
    Engine& e = run.engine();
    GameObject* canvasObj = nullptr;
};

TEST_F(UIInputTest, SubmitEndsTheEditThenHandsTheTextOn) {
    auto* f = field();
    std::vector<std::string> order;
    f->onEndEdit = [&](const std::string& s) { order.push_back("end " + s); };
    f->onSubmit = [&](const std::string& s) {
        // The word " focused" is added if the edit is still open, so the plain "submit 1990"
        // expected below also proves that the focus was gone before the handler ran.
        order.push_back("submit " + s + (f->focused() ? " focused" : ""));
    };
    run.frames(1);
    f->setFocused(true);
    f->type("1990");
    f->submit();
    EXPECT_EQ(order, (std::vector<std::string>{"end 1990", "submit 1990"}));
    EXPECT_EQ(e.system<UISystem>().focusedField(), nullptr);

    // A field that is not shown takes no Enter.
    order.clear();
    f->gameObject().setActive(false);
    f->submit();
    EXPECT_TRUE(order.empty());

    // A submit handler that throws is logged; the app goes on.
    f->gameObject().setActive(true);
    f->onSubmit = [](const std::string&) { throw std::runtime_error("no"); };
    // Nothing has the focus at this point: submit calls the handler of a shown field whether or
    // not it is being edited.
    f->submit();
    EXPECT_TRUE(run.logs().contains("submit failed: no"));
}

/** Focuses a field from its pointer-down handler, as a link button opening a question does. */
class Opener : public Component {
  public:
    Handle<UIInputField> target;
    void onPointerDown() override {
        // The field is still inactive when the press arrives, so it is shown first and focused
        // second, both within one pointer-down.
        target->gameObject().setActive(true);
        target->setFocused(true);
    }
};

TEST_F(UIInputTest, AFieldFocusedByThePressThatOpenedItKeepsTheFocusUntilTheNextPress) {
    auto* f = field();
    f->gameObject().setActive(false);
    auto* button = e.createObject("Link");
    button->transform().setPosition({3, -2, 0});
    // The two targets are world objects with colliders, not interface objects, so to the field a
    // press on either one is a press elsewhere.
    button->addComponent<BoxCollider2D>();
    button->addComponent<Opener>()->target = f;
    auto* elsewhere = e.createObject("Elsewhere");
    elsewhere->transform().setPosition({-3, -2, 0});
    elsewhere->addComponent<BoxCollider2D>();
    // Lets the new components start; pointer callbacks do not reach a component before that.
    run.frames(1);

    auto& pointer = e.system<PointerSystem>();
    pointer.tapObject(button);
    run.frames(2);
    EXPECT_TRUE(f->focused()) << "the press that showed the field is not a press elsewhere";
    EXPECT_EQ(e.system<UISystem>().focusedField(), f);

    pointer.tapObject(elsewhere);
    run.frames(2);
    EXPECT_FALSE(f->focused()) << "a later press elsewhere still ends the edit";
}

TEST_F(UIInputTest, ScriptedTypingWaitsForTheNextFieldThatTakesTheFocus) {
    auto* f = field();
    auto& ui = e.system<UISystem>();
    // Five characters for a field limited to four: the letter is dropped before the limit counts,
    // so 1, 9, 9 and 0 all get in.
    ui.typeWhenFocused("19a90");
    run.frames(3);
    EXPECT_EQ(f->text(), "") << "nothing has the focus yet";
    f->setFocused(true);
    run.frames(1);
    EXPECT_EQ(f->text(), "1990") << "typed as the keyboard would, through the field's filters";
    // Empties the field but leaves it focused. Had the scripted text stayed pending, the next
    // frames would type it again.
    f->setText("");
    run.frames(2);
    EXPECT_EQ(f->text(), "") << "once only";

    ui.typeWhenFocused("2001");  // a field already has the focus: at once
    // Read without running a frame, since the text goes straight into the focused field.
    EXPECT_EQ(f->text(), "2001");
}

TEST_F(UIInputTest, AFieldThatKeepsItsFocusLosesItOnlyToAnotherFieldItsEndOrItsHiding) {
    auto* f = field();
    f->keepFocus = true;
    auto* text = uiObject("Question", canvasObj, {400, 60}, {0, -100})->addComponent<UIText>();
    text->text = "Please type your year of birth.";
    auto* other = uiObject("Other", canvasObj, {200, 60}, {0, -250})->addComponent<UIInputField>();
    run.frames(1);
    auto& ui = e.system<UISystem>();
    int ends = 0;
    f->onEndEdit = [&](const std::string&) { ++ends; };

    f->setFocused(true);
    ui.tap(&text->gameObject());  // a press on the panel's text
    run.frames(2);
    EXPECT_TRUE(f->focused());
    // The field spans 70 to 130 pixels above the centre, the question 70 to 130 below and the
    // other field 220 to 280 below, so the centre hits none of them.
    e.system<PointerSystem>().tapObject(canvasObj);  // and on nothing at all (the screen's centre)
    run.frames(2);
    EXPECT_EQ(ui.focusedField(), f);
    EXPECT_EQ(ends, 0);

    ui.tap(&other->gameObject());
    run.frames(2);
    EXPECT_EQ(ui.focusedField(), other) << "another field still takes the focus";
    EXPECT_EQ(ends, 1);

    // Takes the focus straight from the other field, without a press.
    f->setFocused(true);
    f->endEdit();
    EXPECT_FALSE(f->focused());
    f->setFocused(true);
    f->gameObject().setActive(false);
    EXPECT_FALSE(f->focused()) << "hiding the field ends the edit";
    // One end from the tap on the other field, one from endEdit and one from hiding: 1 + 1 + 1.
    EXPECT_EQ(ends, 3);
}

TEST_F(UIInputTest, AFocusedFieldDrawsAnOutlineAndACaretAfterItsText) {
    auto* f = field({0, 0});
    // The colours serve as labels: rects() finds the caret by the text colour and the outline by
    // its own, so the two must differ from each other and from whatever else is drawn.
    f->color = Color::bytes(10, 20, 30);
    f->outlineColor = Color::bytes(30, 110, 230);
    f->fontSize = 40;
    f->padding = 20;
    run.frames(1);
    auto rects = [&](Color c) {
        std::vector<DrawItem> out;
        // The draw list is built anew for each call, so changes to the field show up without
        // running a frame.
        for (const auto& it : e.system<RenderSystem>().rebuild().items)
            if (it.kind == DrawItem::Kind::Rect && it.color == c) out.push_back(it);
        return out;
    };
    EXPECT_TRUE(rects(f->outlineColor).empty()) << "no marks without the focus";
    EXPECT_TRUE(rects(f->color).empty());

    f->setFocused(true);
    const auto outline = rects(f->outlineColor);
    ASSERT_EQ(outline.size(), 4u);
    // The four bars enclose the field's 200 x 60 rectangle (screen pixels: the canvas is at scale 1).
    float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
    // Draw items are placed by their centre, so each edge lies half a size away from the position.
    for (const auto& b : outline) {
        left = std::min(left, b.position.x - b.size.x / 2);
        right = std::max(right, b.position.x + b.size.x / 2);
        top = std::min(top, b.position.y - b.size.y / 2);
        bottom = std::max(bottom, b.position.y + b.size.y / 2);
    }
    const float line = UIInputField::kFocusLine;
    // The screen's centre is (512, 384) and the field is 200 x 60, so its left edge is at 412; the
    // bars lie outside it by one line width.
    EXPECT_NEAR(left, 512 - 100 - line, 0.01f);
    EXPECT_NEAR(right, 512 + 100 + line, 0.01f);
    EXPECT_NEAR(top, 384 - 30 - line, 0.01f);
    EXPECT_NEAR(bottom, 384 + 30 + line, 0.01f);

    // The caret stands at the padding while the field is empty, and after the text as it grows.
    auto caretX = [&] {
        const auto caret = rects(f->color);
        EXPECT_EQ(caret.size(), 1u);
        return caret.empty() ? 0.f : caret[0].position.x - caret[0].size.x / 2;
    };
    // 512 - 100 + 20 = 432, the field's left edge plus its padding. The tolerance of one line
    // width leaves open how the caret sits on that point.
    EXPECT_NEAR(caretX(), 512 - 100 + 20, line);
    f->type("19");
    const float after19 = caretX();
    EXPECT_NEAR(after19, 512 - 100 + 20 + TextMeasure::measure("19", 40).x, line);
    f->type("90");
    EXPECT_GT(caretX(), after19);
    f->backspace();
    f->backspace();
    // Two backspaces turn "1990" back into "19". The same text measures the same, so the tolerance
    // can be tight here.
    EXPECT_NEAR(caretX(), after19, 0.01f);

    f->endEdit();
    EXPECT_TRUE(rects(f->outlineColor).empty());
    EXPECT_TRUE(rects(f->color).empty());
}

TEST_F(UIInputTest, WorldCanvasesPickInTheOrderTheyPaint) {
    // Two world canvases over the same spot; the one made first paints above (higher sorting order).
    auto makeCanvas = [&](const char* name, int order) {
        auto* c = e.createObject(name);
        // Shrinks canvas pixels to world units: at a hundredth, the 200-pixel button is 2 units
        // wide around the origin.
        c->transform().setLocalScale({Canvas::kWorldScale, Canvas::kWorldScale, 1});
        auto* canvas = c->addComponent<Canvas>();
        canvas->mode = Canvas::Mode::World;
        canvas->sortingOrder = order;
        auto* b = uiObject(std::string(name) + "Button", c, {200, 200}, {0, 0});
        b->addComponent<UIImage>();
        b->addComponent<UIButton>();
        return b;
    };
    // Takes the fixture's own screen canvas out of the picture, leaving the two world canvases to
    // compete.
    canvasObj->setActive(false);
    auto* top = makeCanvas("Top", 40);
    auto* below = makeCanvas("Below", 30);
    run.frames(1);
    EXPECT_EQ(e.system<UISystem>().pick(PointerSystem::worldToScreen({0, 0, 0})), top);
    // The button's parent is its canvas object; with that inactive the pick falls through to the
    // canvas behind.
    top->transform().parent()->gameObject().setActive(false);
    EXPECT_EQ(e.system<UISystem>().pick(PointerSystem::worldToScreen({0, 0, 0})), below);
}

}  // namespace
