// Transforms: world and local values through parents, rotations read back in [0, 360).
#include <gtest/gtest.h>

#include "engine/backend/headless/runner.hpp"

using namespace tw;

namespace {

// Compares each axis on its own with an absolute tolerance, so a failure names the axis that is
// off.
void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, RotationsReadBackInZeroTo360) {
    HeadlessRunner run;
    auto* o = run.engine().createObject("hand");
    struct Case {
        // Whole turns are added or taken away until the angle lies in range: -375 + 720 = 345, and
        // 720 - 720 = 0.
        float set, read;
    } cases[] = {{-90, 270}, {-375, 345}, {360, 0}, {720, 0}, {45, 45}, {-0.f, 0}};
    for (auto c : cases) {
        o->transform().setLocalEulerAngles({0, 0, c.set});
        EXPECT_NEAR(o->transform().localEulerAngles().z, c.read, 1e-4) << c.set;
        // The object has no parent, so its world angle must equal the local one.
        EXPECT_NEAR(o->transform().eulerAngles().z, c.read, 1e-4) << c.set;
    }
}

TEST(Transform, WorldValuesComposeThroughParents) {
    HeadlessRunner run;
    auto& e = run.engine();
    auto* p = e.createObject("parent");
    p->transform().setLocalPosition({10, 0, 1});
    p->transform().setLocalEulerAngles({0, 0, 90});
    p->transform().setLocalScale({2, 2, 1});
    auto* c = e.createObject("child", p);
    c->transform().setLocalPosition({1, 0, 2});
    c->transform().setLocalEulerAngles({0, 0, 300});
    // Scale, then turn, then move: (1, 0) doubles to (2, 0), turns by 90 to (0, 2), and moves by
    // (10, 0) to (10, 2). For z, 2 * 1 + 1 = 3.
    expectNear(c->transform().position(), {10, 2, 3});
    // 90 + 300 = 390, which reads back as 30.
    EXPECT_NEAR(c->transform().eulerAngles().z, 30, 1e-3) << "world z rotation is the sum over ancestors";
    expectNear(c->transform().lossyScale(), {2, 2, 1});
    expectNear(c->transform().inverseTransformPoint(c->transform().transformPoint({0.5f, -0.25f, 0})),
               {0.5f, -0.25f, 0});
    c->transform().setPosition({10, 4, 0});
    // The same steps undone: (10, 4) less (10, 0) is (0, 4), turned back it is (4, 0), and halved
    // (2, 0). For z, 0 - 1 = -1.
    expectNear(c->transform().localPosition(), {2, 0, -1});
}

TEST(Transform, ZeroZScaleLeavesXYConversionsWorking) {
    HeadlessRunner run;
    auto& e = run.engine();
    auto* coin = e.createObject("coin");
    coin->transform().setLocalScale({0.6f, 0.6f, 0});
    auto* face = e.createObject("face", coin);
    face->transform().setLocalPosition({1, 1, 5});
    expectNear(face->transform().position(), {0.6f, 0.6f, 0});
    Vec3 local = face->transform().inverseTransformPoint({0.6f, 0.6f, 0});
    // Undoing a z scale of 0 by plain division would give infinity or NaN.
    EXPECT_TRUE(std::isfinite(local.x) && std::isfinite(local.y) && std::isfinite(local.z));
    expectNear(local, {0, 0, 0});
    // x is solved as 1.2 / 0.6 = 2, while no local z could reach 9 through a scale of 0.
    face->transform().setPosition({1.2f, 0, 9});
    // z keeps its value when it cannot be solved.
    expectNear(face->transform().localPosition(), {2, 0, 5});
}

TEST(Transform, ReparentingKeepsWorldValuesOrLocalOnes) {
    HeadlessRunner run;
    auto& e = run.engine();
    auto* group = e.createObject("group");
    group->transform().setLocalPosition({5, 5, 0});
    group->transform().setLocalScale({2, 2, 1});
    group->transform().setLocalEulerAngles({0, 0, 90});
    auto* a = e.createObject("a");
    a->transform().setLocalPosition({1, 2, 0});
    a->transform().setLocalScale({1, 1, 1});
    // With true the world values stay, so the local ones must change to cancel the group's move,
    // double scale and turn.
    a->transform().setParent(&group->transform(), true);
    expectNear(a->transform().position(), {1, 2, 0});
    expectNear(a->transform().lossyScale(), {1, 1, 1});
    EXPECT_NEAR(a->transform().eulerAngles().z, 0, 1e-3);
    auto* b = e.createObject("b");
    b->transform().setLocalPosition({1, 0, 0});
    b->transform().setParent(&group->transform(), false);
    expectNear(b->transform().localPosition(), {1, 0, 0});
    // With false the local (1, 0) stays and the group acts on it: doubled to (2, 0), turned to (0,
    // 2), moved by (5, 5) to (5, 7).
    expectNear(b->transform().position(), {5, 7, 0});
    // Moving under an inactive parent deactivates.
    group->setActive(false);
    EXPECT_FALSE(a->activeInHierarchy());
    // The object's own flag is untouched; only the answer that counts its ancestors changes.
    EXPECT_TRUE(a->activeSelf());
}

}  // namespace
