// The frame's draw list: what is collected, the painting order (sorting
// order, then farther z, then creation; interface last) and a version that
// moves only when the content does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/backend/headless/runner.hpp"
#include "engine/net/image.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/particles.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/text_mesh.hpp"
#include "engine/render/ui.hpp"

using namespace tw;

namespace {

// Sets up sprites, texts, cameras, particles and extra producers in a headless engine and examines
// the DrawList that RenderSystem makes of them. rebuild() collects the list on demand and returns
// it, while drawList() hands out the one made last, for instance by a frame. Most tests change the
// scene, build, and then read the items in painting order. The version is compared between builds
// to see whether the content counted as changed.
class DrawListTest : public ::testing::Test {
  protected:
    HeadlessRunner run;
    Engine& e = run.engine();
    RenderSystem& render = e.system<RenderSystem>();

    // The 100 x 100 solid is one unit square. z is local, so under a parent the world z can
    // differ. The renderer is returned so that a test can change it or reach its object.
    SpriteRenderer* sprite(const std::string& name, int order, float z, GameObject* parent = nullptr) {
        GameObject* o = e.createObject(name, parent);
        o->transform().setLocalPosition({0, 0, z});
        auto* r = o->addComponent<SpriteRenderer>();
        r->sprite = Sprite::solid(100, 100);
        r->sortingOrder = order;
        return r;
    }

    /** Each item's tag: the object's name for world items, the text for screen items. */
    std::vector<std::string> order() {
        std::vector<std::string> out;
        // Builds a fresh list on every call, so changes made just before are included.
        for (auto& it : render.rebuild().items) {
            std::string tag = it.text;
            // World items are traced back to their object by serial. Screen items skip this and
            // keep their text, whatever serial they carry.
            for (auto* o : e.objects())
                if (!it.screenSpace && o->serial() == it.serial) tag = o->name;
            out.push_back(tag);
        }
        return out;
    }
};

TEST_F(DrawListTest, OrdersBySortingOrderThenFartherZThenCreation) {
    render.addProducer([](DrawList& list) {
        DrawItem ui;
        ui.kind = DrawItem::Kind::Rect;
        ui.screenSpace = true;
        ui.sortingOrder = -100;  // interface still comes after every world item
        ui.text = "ui-1";
        // push_back copies the item, so the same variable can be altered and added a second time.
        list.items.push_back(ui);
        ui.sortingOrder = -200;
        ui.text = "ui-2";  // screen items keep their producer's order
        list.items.push_back(ui);
    });
    sprite("front-high-order", 1, 9);
    sprite("near", 0, -1);
    sprite("far-first", 0, 5);
    sprite("far-second", 0, 5);
    GameObject* holder = e.createObject("holder");
    holder->transform().setLocalPosition({0, 0, 2});
    sprite("child-at-z3", 0, 1, holder);  // world z counts, not local z
    sprite("negative-order", -3, -50);

    // Order -3 goes first and order 1 last, whatever their z. Within order 0 the world z runs 5,
    // 5, 3, -1, and the two at 5 stay in the order of creation. The screen items follow although
    // their orders are -100 and -200, and they are not sorted by those.
    EXPECT_EQ(order(), (std::vector<std::string>{"negative-order", "far-first", "far-second", "child-at-z3",
                                                 "near", "front-high-order", "ui-1", "ui-2"}));
}

TEST_F(DrawListTest, CollectsOnlyWhatIsShown) {
    sprite("shown", 0, 0);
    sprite("disabled", 0, 0)->setEnabled(false);
    sprite("inactive", 0, 0)->gameObject().setActive(false);
    GameObject* parentOff = e.createObject("parent-off");
    // The child itself stays active; it is left out because its parent is switched off below.
    sprite("child-of-inactive", 0, 0, parentOff);
    parentOff->setActive(false);
    sprite("no-sprite", 0, 0)->sprite = nullptr;
    // Zero alpha does not remove an item, unlike a missing sprite: it stays in the list with its
    // clear colour.
    sprite("invisible", 0, 0)->color = Color::clear();
    auto* gone = sprite("destroyed", 0, 0);
    e.destroy(&gone->gameObject());  // marked: not painted even before the end of the frame
    auto* text = e.createObject("empty-text")->addComponent<TextMesh>();
    text->text = "";

    EXPECT_EQ(order(), (std::vector<std::string>{"shown", "invisible"}));
    // Reads the list that order() has just built, without building another.
    const auto& items = render.drawList().items;
    // A solid sprite has no picture behind it and is listed as a plain rectangle.
    EXPECT_EQ(items[0].kind, DrawItem::Kind::Rect);
    EXPECT_EQ(items[1].color.a, 0.f);
}

TEST_F(DrawListTest, PicturesInMemoryAreListedAsSpritesInTheWorldAndTheInterface) {
    auto img = std::make_shared<Image>(Image::blank(40, 20));
    sprite("world", 0, 0)->sprite = Sprite::fromImage(img);
    GameObject* canvas = e.createObject("canvas");
    canvas->addComponent<Canvas>();
    GameObject* pic = e.createObject("pic", canvas);
    pic->addComponent<RectTransform>();
    pic->addComponent<UIImage>()->sprite = Sprite::fromImage(img);
    const auto& items = render.rebuild().items;
    ASSERT_EQ(items.size(), 2u);
    for (const auto& it : items) {
        EXPECT_EQ(it.kind, DrawItem::Kind::Sprite);
        // Both items point to the same image object, so the pixels are shared and not copied for
        // each item. The path stays empty because pixels, not a resource name, identify the
        // picture.
        EXPECT_EQ(it.pixels, img);
        EXPECT_TRUE(it.image.empty());
    }
    EXPECT_FALSE(items[0].screenSpace);
    EXPECT_TRUE(items[1].screenSpace);
}

TEST_F(DrawListTest, ItemsCarryTheWorldPlacement) {
    GameObject* parent = e.createObject("parent");
    parent->transform().setLocalPosition({1, 2, 0});
    parent->transform().setLocalEulerAngles({0, 0, 90});
    parent->transform().setLocalScale({2, 2, 1});
    auto* r = sprite("s", 4, 3, parent);
    // The negative x scale must come out as a mirrored flag with a positive width, not as a
    // negative size.
    r->transform().setLocalScale({-1, 0.5f, 1});
    r->sprite = Sprite::solid(200, 100);
    r->color = Color::red();

    GameObject* label = e.createObject("label");
    label->transform().setLocalScale({2, 2, 1});
    auto* t = label->addComponent<TextMesh>();
    t->text = "Hi";
    t->fontSize = 5;
    t->rectSize = {3, 0};
    t->alignment = TextAlign::Left;

    const auto& items = render.rebuild().items;
    ASSERT_EQ(items.size(), 2u);
    // The two items are told apart by kind, so the checks do not depend on which is painted first.
    const DrawItem& s = items[0].kind == DrawItem::Kind::Text ? items[1] : items[0];
    const DrawItem& txt = items[0].kind == DrawItem::Kind::Text ? items[0] : items[1];
    EXPECT_EQ(s.kind, DrawItem::Kind::Rect);
    // The child's local x and y are 0, so the parent's turn and scale leave it at the parent's (1,
    // 2). Its z of 3 is scaled by 1 and added to 0.
    EXPECT_NEAR(s.position.x, 1, 1e-5);
    EXPECT_NEAR(s.position.y, 2, 1e-5);
    EXPECT_NEAR(s.position.z, 3, 1e-5);
    EXPECT_NEAR(s.size.x, 4, 1e-5);  // 2 units x |-1| x 2
    EXPECT_NEAR(s.size.y, 1, 1e-5);  // 1 unit x 0.5 x 2
    EXPECT_NEAR(s.rotation, 90, 1e-3);
    EXPECT_TRUE(s.mirrored);
    EXPECT_EQ(s.color, Color::red());
    EXPECT_EQ(s.sortingOrder, 4);

    EXPECT_EQ(txt.text, "Hi");
    EXPECT_EQ(txt.pixelSize, 100);  // fontSize 5 = 50 px, twice as large through the scale
    EXPECT_EQ(txt.align, TextAlign::Left);
    EXPECT_NEAR(txt.size.x, 6, 1e-5);  // the box width, scaled
    // The text box was given no height, so the height comes from the measured text, doubled by the
    // scale.
    EXPECT_NEAR(txt.size.y, t->textSize().y * 2, 1e-5);
    EXPECT_FALSE(txt.mirrored);
}

TEST_F(DrawListTest, TakesTheMainCamera) {
    GameObject* camObj = e.createObject("Main Camera");
    camObj->transform().setLocalPosition({3, 4, -10});
    auto* cam = camObj->addComponent<Camera>();
    cam->orthographicSize = 7;
    cam->background = Color::bytes(10, 20, 30);
    // Nobody hands the camera over: rebuild() finds it in the scene and copies its position, size
    // and background into the list.
    const DrawList& list = render.rebuild();
    EXPECT_EQ(list.cameraPosition, Vec3(3, 4, -10));
    EXPECT_EQ(list.cameraSize, 7.f);
    EXPECT_EQ(list.background, Color::bytes(10, 20, 30));
}

TEST_F(DrawListTest, VersionMovesOnlyWhenTheContentChanges) {
    auto* r = sprite("s", 0, 0);
    run.frames(1);
    const uint64_t v1 = render.drawList().version;
    EXPECT_GT(v1, 0u);
    run.frames(5);
    // Five more frames over an unchanged scene keep the number, and so does the explicit build
    // below: building alone is not a change.
    EXPECT_EQ(render.drawList().version, v1);
    EXPECT_EQ(render.rebuild().version, v1);

    // The steps are closures run one by one in the loop, and each works on the scene the earlier
    // ones left behind, so their order matters. "shown again", for example, needs "hidden" before
    // it. The two picture steps use blank images of equal size, so a picture must count as new by
    // its identity, not by its dimensions.
    struct Change {
        const char* name;
        std::function<void()> apply;
    } changes[] = {
        {"colour", [&] { r->color = Color::blue(); }},
        {"alpha only", [&] { r->color.a = 0.5f; }},
        {"position",
         [&] {
             r->transform().setLocalPosition({0.01f, 0, 0});
         }},
        {"rotation",
         [&] {
             r->transform().rotate({0, 0, 1});
         }},
        {"sorting order", [&] { r->sortingOrder = 2; }},
        {"sprite", [&] { r->sprite = Sprite::solid(100, 101); }},
        {"picture in memory",
         [&] { r->sprite = Sprite::fromImage(std::make_shared<Image>(Image::blank(100, 101))); }},
        {"another picture of the same size",
         [&] { r->sprite = Sprite::fromImage(std::make_shared<Image>(Image::blank(100, 101))); }},
        {"new object", [&] { sprite("t", 0, 0); }},
        {"hidden", [&] { r->setEnabled(false); }},
        {"shown again", [&] { r->setEnabled(true); }},
        {"text", [&] { e.createObject("label")->addComponent<TextMesh>()->text = "a"; }},
    };
    uint64_t last = v1;
    for (auto& c : changes) {
        SCOPED_TRACE(c.name);
        c.apply();
        run.frames(1);
        // Compared with the version just before the step; the test asks for a different number and
        // does not demand a step of one.
        EXPECT_NE(render.drawList().version, last);
        last = render.drawList().version;
        // Quiet frames after each step show that a change moves the version once and not again on
        // every later frame.
        run.frames(2);
        EXPECT_EQ(render.drawList().version, last);
    }
    // Changing and changing back between two builds is no change at all.
    const Color before = r->color;
    r->color = Color::green();
    r->color = before;
    // Writing to the colour does not move the version by itself; what counts is the content found
    // when the list is built.
    EXPECT_EQ(render.rebuild().version, last);
}

// The renderers are found once and kept: every change to the tree after the first frame must still reach
// the list, and a change of an order key alone must still re-sort it.
TEST_F(DrawListTest, KeptRenderersFollowEveryChangeOfTheTree) {
    auto* a = sprite("a", 0, 0);
    auto* b = sprite("b", 0, 0);
    GameObject* parent = e.createObject("parent");
    auto* c = sprite("c", 0, 0, parent);
    GameObject* loose = e.createObject("loose");
    auto* label = e.createObject("label")->addComponent<TextMesh>();
    label->text = "label";
    run.frames(1);
    ASSERT_EQ(order(), (std::vector<std::string>{"a", "b", "c", "label"}));

    struct Step {
        const char* name;
        std::function<void()> apply;
        std::vector<std::string> expected;
    } steps[] = {
        {"renderer disabled", [&] { b->setEnabled(false); }, {"a", "c", "label"}},
        {"renderer enabled again", [&] { b->setEnabled(true); }, {"a", "b", "c", "label"}},
        {"parent deactivated", [&] { parent->setActive(false); }, {"a", "b", "label"}},
        {"moved under the inactive parent",
         [&] { a->transform().setParent(&parent->transform()); },
         {"b", "label"}},
        {"parent active again", [&] { parent->setActive(true); }, {"a", "b", "c", "label"}},
        {"sorting order raised", [&] { a->sortingOrder = 5; }, {"b", "c", "label", "a"}},
        {"moved nearer",
         [&] {
             b->transform().setLocalPosition({0, 0, -1});
         },
         {"c", "label", "b", "a"}},
        {"renderer added to a shown object",
         [&] { loose->addComponent<SpriteRenderer>()->sprite = Sprite::solid(1, 1); },
         {"c", "loose", "label", "b", "a"}},
        {"text emptied", [&] { label->text.clear(); }, {"c", "loose", "b", "a"}},
        {"renderer removed", [&] { e.destroy(loose->getComponent<SpriteRenderer>()); }, {"c", "b", "a"}},
        {"object destroyed", [&] { e.destroy(&c->gameObject()); }, {"b", "a"}},
        {"new object", [&] { sprite("d", 0, 0); }, {"d", "b", "a"}},
    };
    for (auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.apply();
        run.frames(1);
        EXPECT_EQ(order(), step.expected);
    }
}

// The list is kept between frames and re-ordered only when something moved: frame after frame of random
// changes, it must equal the made items stably put in order, and its version must move exactly when they
// differ from the last frame's.
TEST_F(DrawListTest, KeptListMatchesAFreshOrderFrameAfterFrame) {
    std::vector<DrawItem> made;
    render.addProducer(
        [&](DrawList& list) { list.items.insert(list.items.end(), made.begin(), made.end()); });
    std::mt19937 rng(7);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const float depths[] = {0.f, -0.f, 1.f, 2.5f, -3.f, NAN, INFINITY};
    auto randomItem = [&] {
        DrawItem it;
        it.kind = pick(2) ? DrawItem::Kind::Rect : DrawItem::Kind::Text;
        it.text = it.kind == DrawItem::Kind::Text ? "t" + std::to_string(pick(3)) : "";
        it.screenSpace = pick(4) == 0;
        it.sortingOrder = pick(3);
        it.depth = depths[pick(7)];
        it.serial = pick(4);
        it.position = {static_cast<float>(pick(3)), 0, 0};
        it.color.a = static_cast<float>(pick(2));
        return it;
    };
    for (int i = 0; i < 12; ++i) made.push_back(randomItem());
    /** Depths that are no number sort (and paint) as 0. */
    auto normalised = [](std::vector<DrawItem> v) {
        for (auto& it : v)
            if (!std::isfinite(it.depth)) it.depth = 0;
        return v;
    };
    /** The items as a fresh build orders them. */
    auto expected = [&] {
        std::vector<DrawItem> v = normalised(made);
        auto screen =
            std::stable_partition(v.begin(), v.end(), [](const DrawItem& it) { return !it.screenSpace; });
        std::stable_sort(v.begin(), screen, [](const DrawItem& a, const DrawItem& b) {
            if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
            if (a.depth != b.depth) return a.depth > b.depth;
            return a.serial < b.serial;
        });
        return v;
    };
    /** What each item shows and where it sorts; -0 and 0 paint the same. */
    auto tags = [](const std::vector<DrawItem>& v) {
        std::vector<std::string> out;
        for (const auto& it : v)
            out.push_back(it.text + "/" + std::to_string(it.screenSpace) + "/" +
                          std::to_string(it.sortingOrder) + "/" +
                          std::to_string(it.depth == 0 ? 0.f : it.depth) + "/" + std::to_string(it.serial) +
                          "/" + std::to_string(it.position.x) + "/" + std::to_string(it.color.a));
        return out;
    };
    uint64_t version = render.rebuild().version;
    for (int frame = 0; frame < 300; ++frame) {
        SCOPED_TRACE("frame " + std::to_string(frame));
        const std::vector<DrawItem> before = made;
        switch (pick(6)) {
            case 0:  // nothing
                break;
            case 1:
                made[static_cast<size_t>(pick(static_cast<int>(made.size())))].position.x += 1;
                break;
            case 2:
                made[static_cast<size_t>(pick(static_cast<int>(made.size())))].sortingOrder = pick(3);
                break;
            case 3:
                made[static_cast<size_t>(pick(static_cast<int>(made.size())))].depth = depths[pick(7)];
                break;
            case 4:
                if (made.size() < 20)
                    made.insert(made.begin() + pick(static_cast<int>(made.size()) + 1), randomItem());
                break;
            default:
                if (made.size() > 1) made.erase(made.begin() + pick(static_cast<int>(made.size())));
                break;
        }
        const DrawList& list = render.rebuild();
        EXPECT_EQ(tags(list.items), tags(expected()));
        const bool differs = tags(normalised(before)) != tags(normalised(made));
        EXPECT_EQ(list.version != version, differs);
        version = list.version;
    }
}

TEST_F(DrawListTest, ProducersAndParticlesJoinTheList) {
    int calls = 0;
    // Captures calls by reference, so no list may be built with this producer once the test body
    // has ended.
    render.addProducer([&](DrawList& list) {
        ++calls;
        DrawItem world;
        world.kind = DrawItem::Kind::Sprite;
        world.image = "sprites/ui/panel";
        world.sortingOrder = 10;
        list.items.push_back(world);
    });
    // The exception must stay inside the build: it is logged with its text, and the sprite, the
    // panel and the particles still arrive.
    render.addProducer([](DrawList&) { throw std::runtime_error("broken canvas"); });
    auto* fx = e.createObject("fx")->addComponent<ParticleSystem>();
    fx->burstCount = 3;
    fx->sortingOrder = 50;
    sprite("s", 0, 0);
    run.frames(2);  // start, then the burst
    const auto& items = render.drawList().items;
    // One sprite, one panel and three particles; the failing producer adds nothing. Their sorting
    // orders 0, 10 and 50 fix the positions checked below.
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].kind, DrawItem::Kind::Rect);
    EXPECT_EQ(items[1].image, "sprites/ui/panel");
    for (size_t i = 2; i < 5; ++i) {
        EXPECT_EQ(items[i].kind, DrawItem::Kind::Particle);
        EXPECT_EQ(items[i].sortingOrder, 50);
    }
    // Two frames were run, and the producer is called at least once for each.
    EXPECT_GE(calls, 2);
    EXPECT_TRUE(run.logs().contains("Draw producer failed: broken canvas"));
}

}  // namespace
