// The text field's Enter (submit), typing scripted for tools, a field focused
// by the very press that opened it, and world canvases picked in the order
// they paint.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/headless/runner.hpp"
#include "engine/input/collider.hpp"
#include "engine/input/pointer.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/screen.hpp"
#include "engine/render/ui.hpp"
#include "engine/render/ui_system.hpp"

using namespace tw;

namespace {

class UIInputTest : public ::testing::Test {
  protected:
    UIInputTest() {
        Screen::setSize(1024, 768);
        auto* cam = e.createObject("Main Camera");
        cam->transform().setLocalPosition({0, 0, -10});
        // Half the view height is 3.84 units, so 768 pixels cover 7.68 units and one unit is 100
        // pixels on screen.
        cam->addComponent<Camera>()->orthographicSize = 3.84f;
        canvasObj = e.createObject("Canvas");
        canvasObj->addComponent<Canvas>();
    }
    GameObject* uiObject(const std::string& name, GameObject* parent, Vec2 size, Vec2 at) {
        auto* o = e.createObject(name, parent);
        o->transform().setLocalPosition({at.x, at.y, 0});
        o->addComponent<RectTransform>()->sizeDelta = size;
        return o;
    }
    UIInputField* field(Vec2 at = {0, 100}) {
        auto* f = uiObject("Year", canvasObj, {200, 60}, at)->addComponent<UIInputField>();
        f->digitsOnly = true;
        // The filters work together: of "19a90" the letter is dropped, and the four digits left
        // just fill the limit.
        f->characterLimit = 4;
        return f;
    }

    // The runner must stay declared before the reference, because members are initialised in this
    // order and e is bound to the runner's engine.
    HeadlessRunner run;
    Engine& e = run.engine();
    GameObject* canvasObj = nullptr;
};

TEST_F(UIInputTest, SubmitEndsTheEditThenHandsTheTextOn) {
    auto* f = field();
    std::vector<std::string> order;
    f->onEndEdit = [&](const std::string& s) { order.push_back("end " + s); };
    f->onSubmit = [&](const std::string& s) {
        // Both handlers write to one list, which records their order. The suffix would appear if
        // the field still had the focus when its text is handed on.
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
    // The field lost its focus in the first submit and does not get it back, so this also shows
    // that a shown field can be submitted without it.
    f->onSubmit = [](const std::string&) { throw std::runtime_error("no"); };
    f->submit();
    EXPECT_TRUE(run.logs().contains("submit failed: no"));
}

/** Focuses a field from its pointer-down handler, as a link button opening a question does. */
class Opener : public Component {
  public:
    Handle<UIInputField> target;
    void onPointerDown() override {
        // The field starts out inactive, so it is shown first and focused second, both while the
        // press is still being handled.
        target->gameObject().setActive(true);
        target->setFocused(true);
    }
};

TEST_F(UIInputTest, AFieldFocusedByThePressThatOpenedItKeepsTheFocusUntilTheNextPress) {
    auto* f = field();
    f->gameObject().setActive(false);
    auto* button = e.createObject("Link");
    // The view reaches 5.12 units to each side and 3.84 up and down, so both targets are on
    // screen, and 6 units apart so that a tap hits only one.
    button->transform().setPosition({3, -2, 0});
    button->addComponent<BoxCollider2D>();
    button->addComponent<Opener>()->target = f;
    auto* elsewhere = e.createObject("Elsewhere");
    elsewhere->transform().setPosition({-3, -2, 0});
    elsewhere->addComponent<BoxCollider2D>();
    run.frames(1);

    auto& pointer = e.system<PointerSystem>();
    // The press has to go through the pointer system: calling the handler directly would focus the
    // field without any press that could take the focus away again.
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
    ui.typeWhenFocused("19a90");
    // Several frames pass without a focused field, and the waiting text must be neither dropped
    // nor typed into the unfocused one.
    run.frames(3);
    EXPECT_EQ(f->text(), "") << "nothing has the focus yet";
    f->setFocused(true);
    run.frames(1);
    EXPECT_EQ(f->text(), "1990") << "typed as the keyboard would, through the field's filters";
    // The field keeps its focus while it is emptied, so text still waiting would show up again in
    // the next frames. It also makes room for the four digits typed below.
    f->setText("");
    run.frames(2);
    EXPECT_EQ(f->text(), "") << "once only";

    ui.typeWhenFocused("2001");  // a field already has the focus: at once
    EXPECT_EQ(f->text(), "2001");
}

TEST_F(UIInputTest, WorldCanvasesPickInTheOrderTheyPaint) {
    // Two world canvases over the same spot; the one made first paints above (higher sorting order).
    auto makeCanvas = [&](const char* name, int order) {
        auto* c = e.createObject(name);
        // The canvas is scaled down so that sizes given in canvas units, such as the 200 by 200
        // button, come out in world proportions.
        c->transform().setLocalScale({Canvas::kWorldScale, Canvas::kWorldScale, 1});
        auto* canvas = c->addComponent<Canvas>();
        canvas->mode = Canvas::Mode::World;
        canvas->sortingOrder = order;
        auto* b = uiObject(std::string(name) + "Button", c, {200, 200}, {0, 0});
        b->addComponent<UIImage>();
        b->addComponent<UIButton>();
        return b;
    };
    // The fixture's own canvas is switched off so that only the two world canvases compete.
    canvasObj->setActive(false);
    // Top is made first and has the higher order, so a pick that favoured the newest canvas would
    // return the wrong button.
    auto* top = makeCanvas("Top", 40);
    auto* below = makeCanvas("Below", 30);
    run.frames(1);
    // The camera looks straight at the world origin, where both buttons are centred, so this point
    // lies inside both.
    EXPECT_EQ(e.system<UISystem>().pick(PointerSystem::worldToScreen({0, 0, 0})), top);
    // The button's parent is its canvas object. Hiding that takes the button out of picking at
    // once, with no frame in between.
    top->transform().parent()->gameObject().setActive(false);
    EXPECT_EQ(e.system<UISystem>().pick(PointerSystem::worldToScreen({0, 0, 0})), below);
}

}  // namespace
