// Particle bursts: nothing before the first update, the whole burst in the
// start colour set right after creation (children that inherit included),
// motion under gravity, fading, and nothing left after the lifetime.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/backend/headless/runner.hpp"
#include "engine/core/random.hpp"
#include "engine/render/particles.hpp"

using namespace tw;

namespace {

/** A splash like the bubble games': a root emitter with two child emitters, one inheriting. */
Template splash() {
    // Both children are created inside this callback, so a caller can find "Drops" and "Sparks" as
    // soon as instantiate returns, before any frame runs.
    return {"Splash", [](GameObject& root) {
                auto* ps = root.addComponent<ParticleSystem>();
                ps->burstCount = 12;
                ps->palette = {Color::green(), Color::blue()};
                auto* drops = root.engine().createObject("Drops", &root)->addComponent<ParticleSystem>();
                drops->burstCount = 8;
                // Drops also gets a white start colour and a green palette of its own, so red
                // drops in the test can only come from the root.
                drops->inheritColor = true;
                drops->startColor = Color::white();
                drops->palette = {Color::green()};
                auto* sparks = root.engine().createObject("Sparks", &root)->addComponent<ParticleSystem>();
                sparks->burstCount = 5;
                sparks->startColor = Color::bytes(255, 255, 0);
            }};
}

TEST(Particles, StartColourSetRightAfterCreationColoursTheWholeBurst) {
    HeadlessRunner run;
    run.frames(1);
    GameObject* fx = run.engine().instantiate(splash(), {1, 2, 3});
    auto* root = fx->getComponent<ParticleSystem>();
    // This call falls between creation and the first update, while there are no particles to
    // recolour. It has to win over the root's green and blue palette as well as reach the
    // inheriting child.
    root->setStartColor(Color::red());
    auto* drops = fx->transform().find("Drops")->gameObject().getComponent<ParticleSystem>();
    auto* sparks = fx->transform().find("Sparks")->gameObject().getComponent<ParticleSystem>();

    EXPECT_FALSE(root->emitted());
    EXPECT_TRUE(root->particles().empty());
    run.frames(1);
    ASSERT_TRUE(root->emitted());
    // The size checks are fatal and come before the loops, because a loop over an empty list would
    // pass without comparing a single colour.
    ASSERT_EQ(root->particles().size(), 12u);
    ASSERT_EQ(drops->particles().size(), 8u);
    for (auto& p : root->particles()) EXPECT_EQ(p.color, Color::red());
    for (auto& p : drops->particles()) EXPECT_EQ(p.color, Color::red());
    ASSERT_EQ(sparks->particles().size(), 5u);
    for (auto& p : sparks->particles()) EXPECT_EQ(p.color, Color::bytes(255, 255, 0));  // does not inherit
    // Exact equality holds only because the frame that emits the burst does not move it as well.
    for (auto& p : root->particles()) EXPECT_EQ(p.position, Vec3(1, 2, 3));
}

TEST(Particles, PaletteGivesEachParticleOneOfItsColours) {
    HeadlessRunner run;
    auto* ps = run.engine().createObject("fx")->addComponent<ParticleSystem>();
    // With 200 even draws from two colours, the chance of missing one is 2 * 0.5^200, so the
    // checks below do not depend on the seed.
    ps->burstCount = 200;
    ps->palette = {Color::red(), Color::blue()};
    run.frames(1);
    int red = 0, blue = 0;
    for (auto& p : ps->particles()) {
        red += p.color == Color::red();
        blue += p.color == Color::blue();
    }
    // A sum of 200 rules out blends of the two colours and the default start colour.
    EXPECT_EQ(red + blue, 200);
    EXPECT_GT(red, 0);
    EXPECT_GT(blue, 0);
}

TEST(Particles, NothingIsEmittedBeforeTheFirstUpdate) {
    HeadlessRunner run;
    GameObject* o = run.engine().createObject("fx");
    o->setActive(false);
    auto* ps = o->addComponent<ParticleSystem>();
    run.frames(3);
    EXPECT_FALSE(ps->emitted());  // an inactive emitter gets no update
    o->setActive(true);
    // Activation alone emits nothing; the burst waits for the update in the next frame.
    EXPECT_FALSE(ps->emitted());
    run.frames(1);
    EXPECT_TRUE(ps->emitted());
    // The test sets no burstCount, so 20 is the component's default.
    EXPECT_EQ(ps->particles().size(), 20u);
    run.advance(5);
    EXPECT_TRUE(ps->particles().empty());  // one burst only: nothing is emitted again
}

TEST(Particles, MoveUnderGravityFadeAndEndWithTheirLifetime) {
    HeadlessRunner run;
    auto* ps = run.engine().createObject("fx")->addComponent<ParticleSystem>();
    ps->burstCount = 30;
    ps->lifetime = 0.3f;
    ps->speed = 3;
    // With no spread in speed or angle, each particle has the same velocity and one expected value
    // fits them all.
    ps->speedSpread = 0;
    ps->spreadDegrees = 0;  // straight up
    ps->gravity = 6;
    run.frames(1);
    ASSERT_EQ(ps->particles().size(), 30u);
    // The first frame only emitted, so motion covers three frames of 1/30 s. The shortest life is
    // 0.75 * 0.3 = 0.225 s, so none has ended yet.
    run.frames(3);                           // 0.1 s of motion
    ASSERT_EQ(ps->particles().size(), 30u);  // every life is at least three quarters of the lifetime
    for (auto& p : ps->particles()) {
        EXPECT_NEAR(p.velocity.x, 0, 1e-4);
        EXPECT_NEAR(p.velocity.y, 3 - 6 * 0.1f, 1e-3);
        // Exact motion gives 3 * 0.1 - 3 * 0.1² = 0.27. Stepping frame by frame gives 0.26 or
        // 0.28, depending on whether velocity or position is updated first; the range accepts all
        // three.
        EXPECT_GT(p.position.y, 0.2f);
        EXPECT_LT(p.position.y, 0.3f);
        EXPECT_LT(p.fadedColor().a, 1.f);
        EXPECT_GT(p.fadedColor().a, 0.f);
        EXPECT_LE(p.life, 0.3f);
    }
    run.advance(0.3);
    EXPECT_TRUE(ps->particles().empty());
}

TEST(Particles, FollowTheSharedGeneratorAndTheEmitterRotation) {
    auto burst = [](uint32_t seed) {
        HeadlessRunner run;
        // Seeding follows the runner's construction, so nothing done while it starts up can shift
        // the sequence.
        Random::seed(seed);
        GameObject* o = run.engine().createObject("fx");
        o->transform().setLocalEulerAngles({0, 0, 90});  // "up" now points to -x
        auto* ps = o->addComponent<ParticleSystem>();
        ps->spreadDegrees = 30;
        run.frames(1);
        // The lambda returns a copy of the list, which is needed because the runner and its engine
        // are destroyed when it ends.
        return ps->particles();
    };
    auto a = burst(7), b = burst(7);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].velocity, b[i].velocity);
        EXPECT_EQ(a[i].life, b[i].life);
        EXPECT_LT(a[i].velocity.x, 0.f);
        // A spread of 30 degrees is the full cone, 15 to each side of the axis; 16 leaves one
        // degree for rounding.
        EXPECT_LE(std::fabs(a[i].velocity.y), std::fabs(a[i].velocity.x) * std::tan(16 * kDegToRad));
    }
}

TEST(Particles, WildSettingsStaySafe) {
    HeadlessRunner run;
    auto* ps = run.engine().createObject("fx")->addComponent<ParticleSystem>();
    ps->burstCount = -5;
    auto* wild = run.engine().createObject("wild")->addComponent<ParticleSystem>();
    wild->burstCount = 10;
    // Comparisons with NaN are false, so a plain "life <= 0" test would keep these particles for
    // ever.
    wild->lifetime = NAN;
    wild->speed = INFINITY;
    wild->size = -1;
    run.frames(2);
    EXPECT_TRUE(ps->particles().empty());
    EXPECT_TRUE(wild->particles().empty());  // no life: gone at the first step
}

}  // namespace
