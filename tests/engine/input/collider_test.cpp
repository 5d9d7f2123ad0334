// Box and circle colliders: hit tests through the object's full world transform, and sizes taken from
// sprites.
#include "tests/engine/input/input_fixture.hpp"

using namespace tw;
using twtest::InputTest;

namespace {

using ColliderTest = InputTest;

struct Probe {
    Vec2 world;
    bool inside;
};

void expectHits(const Collider2D& c, std::initializer_list<Probe> probes, const char* what) {
    for (const Probe& p : probes)
        EXPECT_EQ(c.contains(p.world), p.inside) << what << ": (" << p.world.x << ", " << p.world.y << ")";
}

TEST_F(ColliderTest, ARotatedThinHandIsHitAlongItsLengthOnly) {
    // A clock hand: pivot at (5, 4.5, -0.1), box (0.5 x 1) reaching up from the pivot, turned 90 degrees
    // counter-clockwise so it points left (towards 9).
    auto* pivot = e.createObject("Hour Hand");
    pivot->transform().setLocalPosition({5, 4.5f, -0.1f});
    auto* c = pivot->addComponent<BoxCollider2D>();
    c->offset = {0, 0.5f};
    c->size = {0.5f, 1};
    pivot->transform().setLocalEulerAngles({0, 0, 90});
    expectHits(*c,
               {{{4.1f, 4.5f}, true},    // near the tip
                {{4.9f, 4.6f}, true},    // near the pivot, inside the half width
                {{4.5f, 4.8f}, false},   // beside the hand, past its half width
                {{5.5f, 4.5f}, false},   // behind the pivot
                {{5.f, 5.2f}, false},    // where the unturned hand would have been
                {{3.9f, 4.5f}, false}},  // past the tip
               "turned 90");
    // Turned to -90 (pointing at 3), also through a parent's rotation.
    auto* face = e.createObject("Face");
    face->transform().setLocalEulerAngles({0, 0, -45});
    pivot->transform().setParent(&face->transform(), true);
    pivot->transform().setLocalEulerAngles({0, 0, 90 - 45 - 90});
    EXPECT_NEAR(pivot->transform().eulerAngles().z, 270, 1e-3);
    expectHits(*c, {{{5.9f, 4.5f}, true}, {{4.1f, 4.5f}, false}, {{5.5f, 4.9f}, false}},
               "turned -90 under a parent");
}

TEST_F(ColliderTest, AChildOfAMovingScaledParentIsHitWhereItIsDrawn) {
    auto* parent = e.createObject("Word");
    parent->transform().setLocalPosition({3, 2, 0});
    parent->transform().setLocalScale({2, 2, 0});  // a z scale of 0 plays no part in the 2D test
    auto* child = e.createObject("Letter", parent);
    child->transform().setLocalPosition({1, 0, -1});
    auto* c = child->addComponent<BoxCollider2D>();
    // World centre (5, 2), world size 2 x 2.
    expectHits(*c, {{{5.9f, 2.9f}, true}, {{4.1f, 1.1f}, true}, {{6.1f, 2}, false}, {{5, 3.1f}, false}},
               "scaled");

    // The parent moves every frame; the collider follows at once.
    struct Mover : Component {
        void update() override { transform().setLocalPosition(transform().localPosition() + Vec3{-1, 0, 0}); }
    };
    parent->addComponent<Mover>();
    run.frames(3);
    expectHits(*c, {{{2, 2}, true}, {{5, 2}, false}}, "moved");
    // Seen through the pointer too.
    EXPECT_EQ(pointer.pick(px(2.5f, 2.5f)), child);
    EXPECT_EQ(pointer.pick(px(5, 2)), nullptr);
}

TEST_F(ColliderTest, AFlattenedObjectHasNothingInside) {
    auto* o = e.createObject("Flat");
    auto* c = o->addComponent<BoxCollider2D>();
    o->transform().setLocalScale({0, 1, 1});
    expectHits(*c, {{{0, 0}, false}, {{0, 0.4f}, false}}, "x scale 0");
    auto* circle = o->addComponent<CircleCollider2D>();
    o->transform().setLocalScale({0, 0, 1});
    EXPECT_FALSE(circle->contains({0, 0}));
    o->transform().setLocalScale({-1, 1, 1});  // mirrored: still a full box
    expectHits(*c, {{{-0.4f, 0.4f}, true}, {{0.4f, -0.4f}, true}, {{0.6f, 0}, false}}, "mirrored");
    EXPECT_FALSE(c->contains({NAN, 0}));
}

TEST_F(ColliderTest, ABoxTakesTheSizeOfASpriteItsObjectAlreadyHas) {
    auto spriteSized = [&](bool spriteFirst, SpritePtr sprite) {
        auto* o = e.createObject("o");
        BoxCollider2D* c = nullptr;
        if (!spriteFirst) c = o->addComponent<BoxCollider2D>();
        o->addComponent<SpriteRenderer>()->sprite = std::move(sprite);
        if (spriteFirst) c = o->addComponent<BoxCollider2D>();
        return c->size;
    };
    EXPECT_EQ(spriteSized(true, Sprite::solid(200, 100)), (Vec2{2, 1}));
    EXPECT_EQ(spriteSized(false, Sprite::solid(200, 100)), (Vec2{1, 1}))
        << "a sprite set later does not resize it";
    EXPECT_EQ(spriteSized(true, nullptr), (Vec2{1, 1})) << "a renderer with no sprite leaves the default";
    EXPECT_EQ(spriteSized(true, Sprite::solid(0, 0)), (Vec2{1, 1})) << "an empty sprite leaves the default";

    // The sprite's size is in the object's own space: the object's scale applies on top.
    auto* o = e.createObject("Button");
    o->transform().setLocalScale({0.5f, 2, 1});
    o->addComponent<SpriteRenderer>()->sprite = Sprite::solid(200, 100);
    auto* c = o->addComponent<BoxCollider2D>();
    expectHits(*c, {{{0.45f, 0.95f}, true}, {{0.55f, 0}, false}, {{0, 1.05f}, false}}, "scaled sprite");
}

TEST_F(ColliderTest, InsideABuildASizeSetAfterAddingIsKept) {
    BoxCollider2D *kept = nullptr, *taken = nullptr, *before = nullptr;
    CircleCollider2D* circle = nullptr;
    e.registerScene("S", [&](Engine& en) {
        auto* a = en.createObject("a");
        a->addComponent<SpriteRenderer>()->sprite = Sprite::solid(300, 300);
        kept = a->addComponent<BoxCollider2D>();
        kept->size = {0.5f, 1.5f};  // creation runs at the end of the build, after this
        circle = a->addComponent<CircleCollider2D>();
        circle->radius = 0.25f;
        auto* b = en.createObject("b");
        b->addComponent<SpriteRenderer>()->sprite = Sprite::solid(300, 100);
        taken = b->addComponent<BoxCollider2D>();
        // Collider first, sprite after: the object had no sprite when the collider came.
        auto* c = en.createObject("c");
        before = c->addComponent<BoxCollider2D>();
        c->addComponent<SpriteRenderer>()->sprite = Sprite::solid(300, 100);
    });
    run.load("S");
    EXPECT_EQ(kept->size, (Vec2{0.5f, 1.5f}));
    EXPECT_EQ(circle->radius, 0.25f);
    EXPECT_EQ(taken->size, (Vec2{3, 1}));
    EXPECT_EQ(before->size, (Vec2{1, 1}));
}

TEST_F(ColliderTest, ACircleStaysRoundAndTakesHalfTheLargerSide) {
    auto* plain = e.createObject("plain");
    auto* c = plain->addComponent<CircleCollider2D>();
    EXPECT_EQ(c->radius, 0.5f);
    expectHits(*c, {{{0.35f, 0.35f}, true}, {{0.36f, 0.36f}, false}, {{0, -0.5f}, true}}, "default");

    auto* bubble = e.createObject("bubble");
    bubble->transform().setLocalPosition({2, 1, 0});
    bubble->addComponent<SpriteRenderer>()->sprite = Sprite::solid(100, 300);
    auto* b = bubble->addComponent<CircleCollider2D>();
    EXPECT_FLOAT_EQ(b->radius, 1.5f);
    // Scale (2, 1): a circle of radius 3 (the larger scale), centre moved by the scaled offset.
    bubble->transform().setLocalScale({2, 1, 1});
    b->offset = {0.5f, 0};
    expectHits(*b,
               {{{3 + 2.9f, 1}, true}, {{3, 1 + 2.9f}, true}, {{3, 1 + 3.1f}, false}, {{3 - 3.1f, 1}, false}},
               "scaled");
}

}  // namespace
