// The interface canvas: rectangle layout under screen and world canvases,
// texts that take the size of their text, fade groups, buttons reached
// through the pointer, and the text input field.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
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

// Builds small trees of rectangles under a canvas and checks them where they take effect: as
// canvas rectangles, as items of a rebuilt draw list, and as targets of picks and taps. The base
// fixture supplies the screen, camera, canvas and helpers, and derived fixtures add texts and
// buttons. Layout and drawing are mostly read straight after a change, while pointer tests run
// frames so that components start and presses arrive. Canvas rectangles are given from the top
// left with y down, whereas anchors, pivots and offsets count with y up.
constexpr float kEps = 1e-3f;

class UITest : public ::testing::Test {
  protected:
    // At 1024 x 768 the canvas has scale 1, so canvas pixels and screen pixels are the same
    // numbers in tests that leave the screen alone.
    UITest() {
        Screen::setSize(1024, 768);
        auto* cam = e.createObject("Main Camera");
        cam->transform().setLocalPosition({0, 0, -10});
        cam->addComponent<Camera>();
        canvasObj = e.createObject("Canvas");
        canvas = canvasObj->addComponent<Canvas>();
    }
    // The screen size is shared by the whole process and outlives the fixture, so a test that
    // changed it must not pass its size on to the next.
    ~UITest() override { Screen::setSize(1024, 768); }

    /** An interface object under `parent` with a rectangle. */
    RectTransform* rect(const std::string& name, GameObject* parent, Vec2 size, Vec2 anchor = {0.5f, 0.5f},
                        Vec2 pivot = {0.5f, 0.5f}, Vec2 pos = {0, 0}) {
        auto* o = e.createObject(name, parent);
        auto* rt = o->addComponent<RectTransform>();
        rt->sizeDelta = size;
        // Anchor and pivot are fractions with (0, 0) at the lower left and (1, 1) at the upper
        // right: the anchor of the parent's rectangle, the pivot of the object's own.
        rt->anchor = anchor;
        rt->pivot = pivot;
        // Distance from the anchor to the pivot in canvas pixels, y up: {0, -20} moves the object
        // 20 pixels down.
        rt->anchoredPosition = pos;
        return rt;
    }
    /** The draw items of kind `kind` in painting order. */
    std::vector<DrawItem> items(DrawItem::Kind kind) {
        std::vector<DrawItem> out;
        for (const auto& it : e.system<RenderSystem>().rebuild().items)
            if (it.kind == kind) out.push_back(it);
        return out;
    }
    static void expectRect(const RectTransform::Rect& r, float x, float y, float w, float h) {
        EXPECT_NEAR(r.x, x, kEps);
        EXPECT_NEAR(r.y, y, kEps);
        EXPECT_NEAR(r.w, w, kEps);
        EXPECT_NEAR(r.h, h, kEps);
    }

    // Declared ahead of e, which is initialised from it; members are built in this order.
    HeadlessRunner run;
    Engine& e = run.engine();
    GameObject* canvasObj = nullptr;
    Canvas* canvas = nullptr;
};

TEST_F(UITest, NestedRectanglesLayOutFromAnchorPivotAndTransform) {
    // A top bar 20 px below the top edge, pivoted at its top centre.
    auto* bar = rect("Bar", canvasObj, {400, 200}, {0.5f, 1}, {0.5f, 1}, {0, -20});
    auto* corner = rect("Corner", &bar->gameObject(), {50, 30}, {0, 0}, {0, 0}, {10, 10});
    // Centre anchor on a parent pivoted at its top: the anchor lies half the parent's height below its pivot.
    auto* moved = rect("Moved", &bar->gameObject(), {20, 20});
    moved->transform().setLocalPosition({30, 0, 0});
    auto* scaled = rect("Scaled", &bar->gameObject(), {20, 10}, {1, 1}, {1, 1});
    scaled->transform().setLocalScale({2, 3, 1});
    auto* turned = rect("Turned", canvasObj, {40, 20});
    turned->transform().setLocalEulerAngles({0, 0, 90});
    auto* stretchedParent =
        rect("Stretch", canvasObj, {0, 0}, {0, 0}, {0, 0});  // a zero-size parent at the corner
    auto* inZero = rect("InZero", &stretchedParent->gameObject(), {10, 10}, {1, 1});

    // The pivot is the top centre at (512, 20), so the left edge is 512 - 200 = 312.
    expectRect(bar->canvasRect(), 312, 20, 400, 200);
    // Counted from the bar's lower left corner at (312, 220): 10 to the right gives 322, and 10 up
    // with a height of 30 gives a top of 180.
    expectRect(corner->canvasRect(), 322, 180, 50, 30);
    // The offset of 30 starts at the anchor, the bar's centre (512, 120). That puts the middle at
    // (542, 120) and the corner at (532, 110).
    expectRect(moved->canvasRect(), 532, 110, 20, 20);
    // Scaling works about the pivot, here the upper right corner at (712, 20): 20 x 10 becomes 40
    // x 30 and grows to the left and down.
    expectRect(scaled->canvasRect(), 672, 20, 40, 30);
    // A quarter turn swaps the sides: 40 x 20 about the centre (512, 384) covers 20 x 40 from
    // (502, 364).
    expectRect(turned->canvasRect(), 502, 364, 20, 40);
    // In a parent of no size all anchors fall on one point, here the canvas's lower left corner
    // (0, 768), and the 10 x 10 child is centred on it.
    expectRect(inZero->canvasRect(), -5, 763, 10, 10);

    // Sizes read and set; the layout follows at once.
    bar->setSize(600, 100);
    EXPECT_FLOAT_EQ(bar->width(), 600);
    EXPECT_FLOAT_EQ(bar->height(), 100);
    // The pivot stays at (512, 20), so the wider bar spreads to both sides: 512 - 300 = 212. The
    // corner object follows the new lower left corner at (212, 120).
    expectRect(bar->canvasRect(), 212, 20, 600, 100);
    expectRect(corner->canvasRect(), 222, 80, 50, 30);
}

TEST_F(UITest, ScreenCanvasesScaleToFitAndCentre) {
    auto* box = rect("Box", canvasObj, {100, 50}, {0, 1}, {0, 1}, {0, 0});  // top-left corner
    struct Case {
        int w, h;
        float scale;
        Vec2 centre;  // of the box on screen
    };
    const Case cases[] = {
        {1024, 768, 1, {50, 25}},
        {2048, 1536, 2, {100, 50}},
        {2048, 768, 1, {512 + 50, 25}},   // wider: bars left and right
        {1024, 1536, 1, {50, 384 + 25}},  // taller: bars above and below
        {512, 768, 0.5f, {25, 192 + 12.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Screen::setSize(c.w, c.h);
        // The scale is the smaller of width / 1024 and height / 768, and what is left over is
        // split evenly. At 512 x 768 that is min(0.5, 1) = 0.5, so the canvas is 384 high with
        // bars of (768 - 384) / 2 = 192.
        EXPECT_FLOAT_EQ(canvas->scaleFactor(), c.scale);
        const Vec2 centre = UISystem::screenCenter(box->gameObject());
        EXPECT_NEAR(centre.x, c.centre.x, kEps);
        EXPECT_NEAR(centre.y, c.centre.y, kEps);
        expectRect(box->canvasRect(), 0, 0, 100, 50);  // canvas pixels do not change with the window
        box->gameObject().addComponent<UIImage>();
        auto imgs = items(DrawItem::Kind::Rect);
        ASSERT_FALSE(imgs.empty());
        const DrawItem& it = imgs.back();
        EXPECT_TRUE(it.screenSpace);
        EXPECT_NEAR(it.position.x, c.centre.x, kEps);
        EXPECT_NEAR(it.position.y, c.centre.y, kEps);
        EXPECT_NEAR(it.size.x, 100 * c.scale, kEps);
        EXPECT_NEAR(it.size.y, 50 * c.scale, kEps);
        box->gameObject().getComponent<UIImage>()->setEnabled(false);
    }
    // A minimised window draws and picks nothing instead of dividing by zero.
    Screen::setSize(0, 0);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0);
    // Gives the pick below something it might find, so that the null result comes from the zero
    // scale and not from a canvas without buttons.
    box->gameObject().addComponent<UIButton>();
    EXPECT_TRUE(items(DrawItem::Kind::Rect).empty());
    EXPECT_EQ(e.system<UISystem>().pick({0, 0}), nullptr);
}

TEST_F(UITest, WorldCanvasChildrenSitWhereTheirTransformsSayAndCollidersAgree) {
    canvas->mode = Canvas::Mode::World;
    canvasObj->transform().setLocalPosition({2, 1, 0});
    canvasObj->transform().setLocalScale({Canvas::kWorldScale, Canvas::kWorldScale, 1});
    auto* group = rect("Group", canvasObj, {600, 200});
    // The pivot is the middle of the left edge, so the transform's position marks where the word
    // begins, not its centre.
    auto* word = rect("Word", &group->gameObject(), {120, 40}, {0.5f, 0.5f}, {0, 0.5f});
    word->transform().setLocalPosition({-290, 100, 0});
    word->gameObject().addComponent<UIImage>();
    auto* col = word->gameObject().addComponent<BoxCollider2D>();
    // A collider is centred on the transform, which here is the word's left edge; half of the 120
    // width moves it over the word.
    col->offset = {60, 0};
    col->size = {120, 40};

    const Vec3 pos = word->transform().position();
    // The local offset (-290, 100) shrinks by the canvas scale to (-2.9, 1.0) and is added to the
    // canvas position (2, 1).
    EXPECT_NEAR(pos.x, 2 - 2.9f, kEps);
    EXPECT_NEAR(pos.y, 1 + 1.0f, kEps);
    auto imgs = items(DrawItem::Kind::Rect);
    ASSERT_EQ(imgs.size(), 1u);
    EXPECT_FALSE(imgs[0].screenSpace);
    EXPECT_NEAR(imgs[0].position.x, pos.x + 0.6f, kEps);  // the centre, half a width right of the pivot
    EXPECT_NEAR(imgs[0].position.y, pos.y, kEps);
    EXPECT_NEAR(imgs[0].size.x, 1.2f, kEps);
    EXPECT_NEAR(imgs[0].size.y, 0.4f, kEps);
    // The collider, offset half a width, covers the drawn word.
    EXPECT_TRUE(col->contains({imgs[0].position.x - 0.55f, imgs[0].position.y + 0.15f}));
    EXPECT_TRUE(col->contains({imgs[0].position.x + 0.55f, imgs[0].position.y - 0.15f}));
    EXPECT_FALSE(col->contains({imgs[0].position.x + 0.65f, imgs[0].position.y}));
    // Screen point and canvas point agree through the camera.
    const Vec2 screen = UISystem::screenCenter(word->gameObject());
    const Vec2 expected = PointerSystem::worldToScreen(imgs[0].position);
    EXPECT_NEAR(screen.x, expected.x, 0.01f);
    EXPECT_NEAR(screen.y, expected.y, 0.01f);
    EXPECT_TRUE(UISystem::containsScreenPoint(word->gameObject(), screen));
}

class UITextTest : public UITest {
  protected:
    void SetUp() override {
        if (TextMeasure::fontFile().empty()) GTEST_SKIP() << TextMeasure::missingFontMessage();
    }
    // The 10 x 10 start size makes an untouched rectangle easy to tell from a fitted one. With the
    // pivot on the left edge, a fitted text grows to the right and keeps its mid height.
    UIText* text(const std::string& name, bool fit) {
        auto* rt = rect(name, canvasObj, {10, 10}, {0.5f, 0.5f}, {0, 0.5f});
        auto* t = rt->gameObject().addComponent<UIText>();
        t->fitToText = fit;
        return t;
    }
};

TEST_F(UITextTest, FittedTextTakesItsMeasuredSizeAtOnce) {
    auto* t = text("Word", true);
    auto* rt = t->gameObject().getComponent<RectTransform>();
    t->setText("Choose the nouns");
    // The test sets no font size before this point, so 36 is the size a new text starts with.
    const Vec2 at36 = TextMeasure::measure("Choose the nouns", 36);
    EXPECT_EQ(rt->sizeDelta, at36);
    EXPECT_EQ(t->preferredSize(), at36);

    t->setFontSize(50);
    EXPECT_EQ(rt->sizeDelta, TextMeasure::measure("Choose the nouns", 50));

    // Fields written directly: right after refresh(), or after the next frame's drawing.
    t->fontSize = 60;
    t->text = "cat";
    t->refresh();
    EXPECT_EQ(rt->sizeDelta, TextMeasure::measure("cat", 60));
    t->text = "elephants";
    run.frames(1);
    EXPECT_EQ(rt->sizeDelta, TextMeasure::measure("elephants", 60));

    // Without fitToText the rectangle stays as set.
    auto* fixed = text("Fixed", false);
    fixed->setText("a long sentence that does not fit");
    // setText fits the rectangle just for texts that ask for it, so the start size survives.
    EXPECT_EQ(fixed->gameObject().getComponent<RectTransform>()->sizeDelta, (Vec2{10, 10}));
}

TEST_F(UITextTest, WordsLaidOutByWidthLineUpEndToEnd) {
    // The grammar layout: each word placed at the previous word's end plus a gap, by its fitted width.
    auto* group = rect("Group", canvasObj, {100, 300});
    std::vector<RectTransform*> words;
    float x = 0;
    for (const char* w : {"The", "dog", "runs", "."}) {
        auto* rt = rect(w, &group->gameObject(), {0, 0}, {0.5f, 0.5f}, {0, 0.5f});
        auto* t = rt->gameObject().addComponent<UIText>();
        // Fitting and font size have to be set before setText, which measures at once with the
        // values it finds. Set afterwards, they would leave a stale width for the sum below.
        t->fitToText = true;
        t->fontSize = 50;
        t->setText(w);
        rt->transform().setLocalPosition({x, 100, 0});
        // The width is already the fitted one, with no frame run, so the next word's left edge can
        // be worked out inside the loop.
        x += rt->width() + 20;
        words.push_back(rt);
    }
    for (size_t i = 1; i < words.size(); ++i) {
        const auto a = words[i - 1]->canvasRect(), b = words[i]->canvasRect();
        EXPECT_NEAR(b.x - (a.x + a.w), 20, kEps) << i;
        EXPECT_NEAR(a.y + a.h / 2, b.y + b.h / 2, kEps) << i;  // one line, mid heights level
    }
    // Each word is drawn as a text item of its own size at 50 px.
    auto texts = items(DrawItem::Kind::Text);
    ASSERT_EQ(texts.size(), 4u);
    // Items come in painting order, which follows the order of the children, so index 2 is the
    // third word.
    EXPECT_EQ(texts[2].text, "runs");
    EXPECT_EQ(texts[2].pixelSize, 50);
    EXPECT_NEAR(texts[2].size.x, words[2]->width(), kEps);
}

TEST_F(UITextTest, WrappedTextBreaksAtWordsToTheWidth) {
    auto* t = text("Para", true);
    t->wrap = true;
    auto* rt = t->gameObject().getComponent<RectTransform>();
    const float oneWord = TextMeasure::measure("sentence", 36).x;
    // Wrapping takes its width from the rectangle, so the width is set before the text. It has
    // room for little more than two "sentence" widths, while the text holds three of them and
    // three other words.
    rt->sizeDelta = {oneWord * 2.2f, 10};
    t->setText("one sentence two sentence three sentence");
    const std::string lines = t->displayText();
    EXPECT_GE(std::count(lines.begin(), lines.end(), '\n'), 2);
    EXPECT_FLOAT_EQ(rt->width(), oneWord * 2.2f);  // width kept, height fitted
    // The height is that of the text with its breaks put in, not of the single line passed to
    // setText.
    EXPECT_EQ(rt->height(), TextMeasure::measure(lines, 36).y);
    size_t from = 0;
    // Walks the lines one by one. The last has no newline, so its end is set to the text's length;
    // from then becomes length + 1 and the loop stops.
    while (from <= lines.size()) {
        size_t nl = lines.find('\n', from);
        if (nl == std::string::npos) nl = lines.size();
        EXPECT_LE(TextMeasure::measure(lines.substr(from, nl - from), 36).x, rt->width());
        from = nl + 1;
    }
}

TEST_F(UITest, FadeGroupsMultiplyTheAlphaOfEverythingBelow) {
    auto* group = rect("Group", canvasObj, {400, 400});
    auto* fade = group->gameObject().addComponent<CanvasGroup>();
    fade->alpha = 0.5f;
    auto* inner = rect("Inner", &group->gameObject(), {100, 100});
    inner->gameObject().addComponent<UIImage>()->color = {1, 0, 0, 0.8f};
    inner->gameObject().addComponent<UIText>()->setText("A");
    auto* nested = rect("Nested", &inner->gameObject(), {50, 50});
    // Sits inside the outer group, so its factor comes on top: a picture of alpha 1 below both
    // ends at 0.5 x 0.5 = 0.25.
    nested->gameObject().addComponent<CanvasGroup>()->alpha = 0.5f;
    nested->gameObject().addComponent<UIImage>();
    auto* outside = rect("Outside", canvasObj, {50, 50});
    outside->gameObject().addComponent<UIImage>();
    auto* hidden = rect("Hidden", &group->gameObject(), {50, 50});
    hidden->gameObject().addComponent<UIImage>();
    hidden->gameObject().setActive(false);

    struct Case {
        float fade;
        float inner, nested, outside;
    };
    // Inner is 0.8 x 0.5 = 0.4. Nested is 0.25 and not 0.2, because a parent picture's own alpha
    // is not handed down; that is left to groups. Outside lies beside the group and stays at 1.
    for (const Case c : {Case{0.5f, 0.4f, 0.25f, 1}, Case{0, 0, 0, 1}, Case{1, 0.8f, 0.5f, 1}}) {
        SCOPED_TRACE(c.fade);
        fade->alpha = c.fade;
        auto imgs = items(DrawItem::Kind::Rect);
        ASSERT_EQ(imgs.size(), 3u);  // faded-out items keep their place; inactive ones are not drawn
        EXPECT_NEAR(imgs[0].color.a, c.inner, kEps);
        EXPECT_FLOAT_EQ(imgs[0].color.r, 1);
        EXPECT_NEAR(imgs[1].color.a, c.nested, kEps);
        EXPECT_NEAR(imgs[2].color.a, c.outside, kEps);
        auto texts = items(DrawItem::Kind::Text);
        ASSERT_EQ(texts.size(), 1u);
        // The text shares its object with the 0.8 picture but has its own colour, so the group's
        // factor alone shows.
        EXPECT_NEAR(texts[0].color.a, c.fade, kEps);
    }
    // A disabled group fades nothing.
    fade->setEnabled(false);
    EXPECT_NEAR(items(DrawItem::Kind::Rect)[0].color.a, 0.8f, kEps);
}

TEST_F(UITest, AChildMovedLastIsPaintedOverItsSiblings) {
    auto* group = rect("Group", canvasObj, {400, 400});
    std::vector<GameObject*> kids;
    for (int i = 0; i < 3; ++i) {
        auto* k = rect("Kid" + std::to_string(i), &group->gameObject(), {10, 10});
        // The alphas 0.25, 0.5 and 0.75 act as name tags, telling which child a draw item belongs
        // to.
        k->gameObject().addComponent<UIImage>()->color = {0, 0, 0, 0.25f * static_cast<float>(i + 1)};
        kids.push_back(&k->gameObject());
    }
    kids[0]->transform().setAsLastSibling();
    EXPECT_EQ(&group->transform().getChild(2)->gameObject(), kids[0]);
    EXPECT_EQ(&group->transform().getChild(0)->gameObject(), kids[1]);
    auto imgs = items(DrawItem::Kind::Rect);
    ASSERT_EQ(imgs.size(), 3u);
    // Moving child 0 to the end shifts the other two forward: the order 0, 1, 2 becomes 1, 2, 0.
    EXPECT_FLOAT_EQ(imgs[0].color.a, 0.5f);
    EXPECT_FLOAT_EQ(imgs[1].color.a, 0.75f);
    EXPECT_FLOAT_EQ(imgs[2].color.a, 0.25f);  // drawn last, on top
    // The last one stays last; an object at the scene root has no siblings to pass.
    kids[0]->transform().setAsLastSibling();
    EXPECT_EQ(&group->transform().getChild(2)->gameObject(), kids[0]);
    canvasObj->transform().setAsLastSibling();
    // The call on a root object must neither fail nor give it a parent.
    EXPECT_EQ(canvasObj->parent(), nullptr);
}

TEST_F(UITest, ScreenCanvasesPaintInSortingOrderAboveTheWorld) {
    auto* back = rect("Back", canvasObj, {10, 10});
    back->gameObject().addComponent<UIImage>()->color = Color::red();
    canvas->sortingOrder = 5;
    auto* otherObj = e.createObject("Canvas2");
    otherObj->addComponent<Canvas>()->sortingOrder = 1;
    auto* front = rect("Front", otherObj, {10, 10});
    front->gameObject().addComponent<UIImage>()->color = Color::blue();
    auto* sprite = e.createObject("Sprite")->addComponent<SpriteRenderer>();
    sprite->sprite = Sprite::solid(10, 10);
    // Far above both canvas orders, yet the sprite is painted first: sorting orders of world
    // objects are not weighed against those of screen canvases.
    sprite->sortingOrder = 100;

    const auto& list = e.system<RenderSystem>().rebuild().items;
    ASSERT_EQ(list.size(), 3u);
    EXPECT_FALSE(list[0].screenSpace);
    EXPECT_EQ(list[1].color, Color::blue());  // order 1 below order 5
    EXPECT_EQ(list[2].color, Color::red());
}

// Each canvas's objects and components are found once and kept; every change to the tree after the first
// frame must still reach what is painted, in the right order.
TEST_F(UITest, KeptCanvasTreesFollowEveryChangeOfTheTree) {
    // The alpha identifies the picture in the results: 0.1 for A shows up as 1, 0.2 for B as 2,
    // and so on.
    auto image = [&](const std::string& name, GameObject* parent, float alpha) {
        auto* rt = rect(name, parent, {10, 10});
        rt->gameObject().addComponent<UIImage>()->color = {0, 0, 0, alpha};
        return &rt->gameObject();
    };
    GameObject* a = image("A", canvasObj, 0.1f);
    GameObject* b = image("B", canvasObj, 0.2f);
    GameObject* inner = image("Inner", b, 0.3f);
    auto* otherObj = e.createObject("Canvas2");
    auto* other = otherObj->addComponent<Canvas>();
    other->sortingOrder = 1;
    GameObject* c = image("C", otherObj, 0.4f);
    /** The alphas of the painted rectangles, in painting order (x 10, rounded). */
    auto alphas = [&] {
        std::vector<int> out;
        for (const auto& it : items(DrawItem::Kind::Rect))
            out.push_back(static_cast<int>(std::lround(it.color.a * 10)));
        return out;
    };
    run.frames(1);
    // Depth first within a canvas: A, B, then B's child Inner. Canvas2 has the higher order, so C
    // follows.
    ASSERT_EQ(alphas(), (std::vector<int>{1, 2, 3, 4}));

    // Declared outside the table because one step creates the group and the next one switches it
    // off.
    CanvasGroup* fade = nullptr;
    // The steps build on each other: each starts from the tree the one before it left, so none can
    // be moved or dropped without working out the later results again.
    struct Step {
        const char* name;
        std::function<void()> apply;
        std::vector<int> expected;
    } steps[] = {
        {"moved over its sibling", [&] { a->transform().setAsLastSibling(); }, {2, 3, 1, 4}},
        {"child deactivated", [&] { inner->setActive(false); }, {2, 1, 4}},
        {"child active again", [&] { inner->setActive(true); }, {2, 3, 1, 4}},
        {"picture disabled", [&] { b->getComponent<UIImage>()->setEnabled(false); }, {3, 1, 4}},
        {"picture enabled again", [&] { b->getComponent<UIImage>()->setEnabled(true); }, {2, 3, 1, 4}},
        {"fade group added", [&] { (fade = b->addComponent<CanvasGroup>())->alpha = 0.5f; }, {1, 2, 1, 4}},
        {"fade group disabled", [&] { fade->setEnabled(false); }, {2, 3, 1, 4}},
        {"canvas order changed", [&] { other->sortingOrder = -1; }, {4, 2, 3, 1}},
        {"moved to the other canvas",
         [&] { inner->transform().setParent(&c->transform(), false); },
         {4, 3, 2, 1}},
        {"own canvas on a child", [&] { b->addComponent<Canvas>()->sortingOrder = 9; }, {4, 3, 1, 2}},
        {"new child", [&] { image("D", canvasObj, 0.6f); }, {4, 3, 1, 6, 2}},
        {"canvas disabled", [&] { other->setEnabled(false); }, {1, 6, 2}},
        {"object destroyed", [&] { e.destroy(a); }, {6, 2}},
    };
    // With the group on B, 0.2 is halved to 0.1 and shows as 1, while Inner's 0.3 becomes 0.15 and
    // rounds up to 2, giving {1, 2, 1, 4}. Disabling B's picture leaves its child painted, whereas
    // disabling Canvas2 removes C and the Inner moved under it.
    for (auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.apply();
        run.frames(1);
        EXPECT_EQ(alphas(), step.expected);
    }
}

class UIButtonTest : public UITest {
  protected:
    // The picture is what shows and what catches presses; the button beside it on the same object
    // handles the click.
    UIButton* button(const std::string& name, GameObject* parent, Vec2 size, Vec2 pos) {
        auto* rt = rect(name, parent, size, {0.5f, 0.5f}, {0.5f, 0.5f}, pos);
        rt->gameObject().addComponent<UIImage>();
        return rt->gameObject().addComponent<UIButton>();
    }
    /** Screen point of canvas pixel (x, y) from the centre, y up. */
    Vec2 at(float x, float y) const { return {512 + x, 384 - y}; }
    // Press and release fall into separate frames, and the move comes before the release so that
    // the pointer is already at the new point when it lets go.
    void tapAt(Vec2 down, Vec2 up) {
        pointer.press(down);
        run.frames(1);
        pointer.move(up);
        pointer.release(up);
        run.frames(1);
    }
    // Initialised from e, a member of the base fixture and therefore already built.
    PointerSystem& pointer = e.system<PointerSystem>();
};

TEST_F(UIButtonTest, AReleaseInsideClicksWithTheBoundArgument) {
    std::vector<std::string> got;
    auto* rating = button("Rating", canvasObj, {200, 80}, {0, 0});
    rating->bind([&](const std::string& key) { got.push_back(key); }, "RATING");
    auto* level = button("Level3", canvasObj, {100, 100}, {300, 0});
    level->bind([&](int n) { got.push_back(std::to_string(n)); }, 3);
    run.frames(1);  // pointer callbacks reach started components only

    // The button reaches 100 to each side and 40 up and down, so (90, 30) is inside. At x = 110
    // the point lies between it and the second button, which starts at 250.
    EXPECT_EQ(e.system<UISystem>().pick(at(90, 30)), &rating->gameObject());
    EXPECT_EQ(e.system<UISystem>().pick(at(110, 0)), nullptr);
    // Press and release are at opposite ends of the same button; a click asks for the same target,
    // not the same point.
    tapAt(at(90, 30), at(-90, -30));
    EXPECT_EQ(got, (std::vector<std::string>{"RATING"}));
    // 60 above the centre is beyond the half height of 40, so the release lands outside.
    tapAt(at(0, 0), at(0, 60));  // slid off before the release: no click
    EXPECT_EQ(got.size(), 1u);
    e.system<UISystem>().tap(&level->gameObject());
    run.frames(2);
    EXPECT_EQ(got, (std::vector<std::string>{"RATING", "3"}));
}

TEST_F(UIButtonTest, OnlyTheTopmostInteractableButtonTakesThePress) {
    int under = 0, over = 0, label = 0;
    auto* below = button("Below", canvasObj, {300, 300}, {0, 0});
    below->onClick = [&] { ++under; };
    // A panel image above the button stops presses; its own button still works, also through its label.
    auto* panel = rect("Panel", canvasObj, {200, 200});
    panel->gameObject().addComponent<UIImage>();
    // Covers 30 to 90 in both directions from the centre, which leaves (0, 0) to the bare panel.
    auto* close = button("Close", &panel->gameObject(), {60, 60}, {60, 60});
    close->onClick = [&] { ++over; };
    auto* caption = rect("Caption", &close->gameObject(), {40, 20});
    caption->gameObject().addComponent<UIText>()->setText("x");
    // Spans -325 to -275, clear of the large button that ends at -150, so its clicks do not mix
    // with the other counts.
    auto* other = button("Other", canvasObj, {50, 50}, {-300, 0});
    other->onClick = [&] { ++label; };
    run.frames(1);

    auto& ui = e.system<UISystem>();
    EXPECT_EQ(ui.pick(at(0, 0)), nullptr);  // the panel's picture: nothing pressed through it
    // 130 is past the panel's edge at 100 but within the lower button's at 150.
    EXPECT_EQ(ui.pick(at(130, 130)), &below->gameObject());  // outside the panel
    EXPECT_EQ(ui.pick(at(60, 60)), &close->gameObject());    // on the label: its button
    tapAt(at(0, 0), at(0, 0));
    tapAt(at(60, 60), at(60, 60));
    EXPECT_EQ(under, 0);
    EXPECT_EQ(over, 1);

    struct Case {
        const char* what;
        std::function<void()> set, undo;
    };
    auto* group = other->gameObject().addComponent<CanvasGroup>();
    // Each entry undoes its own change, so the four conditions are tried one at a time and each
    // has to block the click by itself.
    const std::vector<Case> off = {
        {"button not interactable", [&] { other->interactable = false; },
         [&] { other->interactable = true; }},
        {"group not interactable", [&] { group->interactable = false; }, [&] { group->interactable = true; }},
        {"button disabled", [&] { other->setEnabled(false); }, [&] { other->setEnabled(true); }},
        {"object inactive", [&] { other->gameObject().setActive(false); },
         [&] { other->gameObject().setActive(true); }},
    };
    for (const auto& c : off) {
        SCOPED_TRACE(c.what);
        c.set();
        tapAt(at(-300, 0), at(-300, 0));
        // Calling click() directly is refused under the same conditions as a tap.
        other->click();
        EXPECT_EQ(label, 0);
        c.undo();
    }
    tapAt(at(-300, 0), at(-300, 0));
    // With everything restored a tap counts again, which shows that the zeros above came from the
    // conditions and not from a missed target.
    EXPECT_EQ(label, 1);
}

TEST_F(UIButtonTest, AThrowingHandlerIsLoggedAndTheFrameGoesOn) {
    auto* b = button("Bad", canvasObj, {100, 100}, {0, 0});
    b->onClick = [] { throw std::runtime_error("boom"); };
    run.frames(1);
    tapAt(at(0, 0), at(0, 0));
    // The entry names the object and the component, then gives the exception's own text.
    EXPECT_TRUE(run.logs().contains("Bad (UIButton): click handler failed: boom"));
    run.frames(1);
}

TEST_F(UIButtonTest, InputFieldFiltersTypingAndEndsItsEditWhenThePressGoesElsewhere) {
    auto* rt = rect("Year", canvasObj, {200, 60}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 100});
    auto* field = rt->gameObject().addComponent<UIInputField>();
    field->digitsOnly = true;
    field->characterLimit = 4;
    std::vector<std::string> ended;
    field->onEndEdit = [&](const std::string& s) { ended.push_back(s); };
    auto* ok = button("Confirm", canvasObj, {100, 50}, {0, -100});
    run.frames(1);

    struct Case {
        const char* typed;
        const char* expected;
    };
    // Unwanted characters are dropped one by one and the rest is kept: "19a9" gives "199" and is
    // not refused. "20155" loses its fifth digit to the limit.
    const Case cases[] = {
        {"2015", "2015"}, {"19a9", "199"},        {"20155", "2015"},
        {" +199", "199"}, {"1\n2\t3\x7f", "123"}, {"١٢٣", ""},  // digits of other scripts are not accepted
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        field->setText("");
        field->type(c.typed);
        EXPECT_EQ(field->text(), c.expected);
    }
    field->setText("12345678");
    EXPECT_EQ(field->text(), "1234");  // setting obeys the same rules
    field->backspace();
    EXPECT_EQ(field->text(), "123");
    field->backspace();
    field->backspace();
    field->backspace();
    // The fourth backspace on three characters, so this one meets an empty field.
    field->backspace();  // nothing left: no harm
    EXPECT_EQ(field->text(), "");

    // A free-text field keeps blanks, signs and letters; backspace takes whole characters.
    field->digitsOnly = false;
    // 0 means no limit; the seven characters typed next would not pass the earlier limit of four.
    field->characterLimit = 0;
    field->type(" +199é€");
    EXPECT_EQ(field->text(), " +199é€");
    field->backspace();
    // The euro sign takes three bytes in UTF-8 and goes in one step, without leaving half a
    // character behind.
    EXPECT_EQ(field->text(), " +199é");

    // Focus comes with a press on the field and goes with a press elsewhere.
    auto& ui = e.system<UISystem>();
    EXPECT_EQ(ui.focusedField(), nullptr);
    ui.tap(&field->gameObject());
    run.frames(2);
    EXPECT_TRUE(field->focused());
    EXPECT_EQ(ui.focusedField(), field);
    // Gaining the focus and typing report nothing; onEndEdit waits for the edit to end.
    EXPECT_TRUE(ended.empty());
    ui.tap(&ok->gameObject());
    run.frames(2);
    EXPECT_FALSE(field->focused());
    EXPECT_EQ(ui.focusedField(), nullptr);
    // One entry, with the full text: the press on the button ended the edit once.
    EXPECT_EQ(ended, (std::vector<std::string>{" +199é"}));

    // The Enter key, and destroying a focused field, end the edit too.
    field->setFocused(true);
    field->endEdit();
    EXPECT_EQ(ended.size(), 2u);
    field->setFocused(true);
    e.destroy(&field->gameObject());
    run.frames(1);
    // Destroying the field while it is focused still reports its text, and the system lets go of
    // it, so focusedField() does not keep pointing at a dead object.
    EXPECT_EQ(ended.size(), 3u);
    EXPECT_EQ(ui.focusedField(), nullptr);
}

TEST_F(UITest, InputFieldShowsItsTextOrAFadedPlaceholder) {
    auto* rt = rect("Year", canvasObj, {200, 60});
    auto* field = rt->gameObject().addComponent<UIInputField>();
    field->placeholder = "Year of birth";
    auto texts = items(DrawItem::Kind::Text);
    // One text item in either state: the placeholder stands in for the text and is not drawn
    // beside it.
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "Year of birth");
    EXPECT_FLOAT_EQ(texts[0].color.a, 0.5f);
    EXPECT_EQ(texts[0].align, TextAlign::Left);
    // Goes in without the focus; typing by a direct call does not need it.
    field->type("2001");
    texts = items(DrawItem::Kind::Text);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "2001");
    EXPECT_FLOAT_EQ(texts[0].color.a, 1.f);
}

}  // namespace
