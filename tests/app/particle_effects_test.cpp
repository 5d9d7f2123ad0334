// Particle bursts: which template each effect name makes, where, and for how long.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/particle_manager.hpp"
#include "engine/backend/headless/runner.hpp"
#include "engine/render/particles.hpp"
#include "engine/routine/scheduler.hpp"
#include "scenes/register.hpp"

namespace {

using tapwise::ParticleManager;

// Starts the effect routines of ParticleManager on a bare component and counts the template clones
// frame by frame to see when they appear and when they go. Host adds nothing of its own and is
// there because a routine is started on a component. A burst exists as soon as startRoutine
// returns, and lifetimes are then stepped at 30 frames a second. The fixture registers the
// templates first; the last test leaves that out on purpose.
class Host : public tw::Component {};

class ParticleTest : public ::testing::Test {
  protected:
    tw::HeadlessRunner run;
    Host* host = nullptr;

    void SetUp() override {
        tapwise::registerTemplates(run.engine());
        host = run.engine().createObject("GameManager")->addComponent<Host>();
        run.frames(1);
    }
    // Counts top-level objects only, so child objects of a burst are not taken for further bursts.
    // The pointers are good only until the next step that may remove a burst, so the tests ask
    // again after stepping.
    std::vector<tw::GameObject*> clones(const std::string& templateName) {
        std::vector<tw::GameObject*> out;
        for (auto* o : run.engine().objects())
            if (o->name == templateName + "(Clone)" && !o->parent()) out.push_back(o);
        return out;
    }
    // Rounds to the nearest frame, halves upwards: 0.3 s is 9 frames, and 0.25 s is 7.5 and
    // becomes 8, the first frame past the lifetime.
    static int framesOf(double seconds) { return static_cast<int>(std::lround(seconds * 30)); }
};

TEST_F(ParticleTest, EffectNamesMakeTheirBurstsAtTheirPlacesForTheirLifetimes) {
    struct Case {
        const char* name;
        std::string templateName;
        std::vector<tw::Vec3> at;
        double lifetime;
    };
    // The odd depth shows which parts of the point are used: blast keeps x and y but appears at z
    // 2.5, not at -5.
    const tw::Vec3 asked{1, 2, -5};
    const std::vector<Case> cases{
        {"blast", "Confetti2DBlastGreen(Mobile)", {{1, 2, 2.5f}}, 0.3},
        {"blastfast", "Confetti2DBlastGreen(Mobile)", {{1, 2, 2.5f}}, 0.25},
        {"confetti", "Confetti3DBlast(Mobile)", {{2.5f, 5, 2.5f}, {6.5f, 5, 2.5f}}, 3.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        host->startRoutine(ParticleManager::playParticle(c.name, asked));
        // Read without stepping a frame, so the burst has to be made while the routine is being
        // started.
        auto made = clones(c.templateName);
        ASSERT_EQ(made.size(), c.at.size());
        for (size_t i = 0; i < made.size(); ++i) {
            EXPECT_EQ(made[i]->transform().position(), c.at[i]);
            EXPECT_EQ(made[i]->transform().eulerAngles(), tw::Vec3{});
            EXPECT_NE(made[i]->getComponent<tw::ParticleSystem>(), nullptr);
        }
        run.frames(framesOf(c.lifetime) - 1);
        EXPECT_EQ(clones(c.templateName).size(), c.at.size()) << "still there one frame before the end";
        run.frames(1);
        EXPECT_TRUE(clones(c.templateName).empty()) << "gone at the end of its lifetime";
    }
}

TEST_F(ParticleTest, OtherNamesShowNothing) {
    const size_t before = run.engine().aliveCount();
    // Names must match exactly. A capital letter or a trailing space is enough to show nothing,
    // and the splash has no name here because popParticle makes it.
    for (const char* name : {"Blast", "", "confetti ", "BLASTFAST", "splash"}) {
        host->startRoutine(ParticleManager::playParticle(name, {0, 0, 0}));
        EXPECT_EQ(run.engine().aliveCount(), before) << name;
    }
    EXPECT_EQ(run.engine().routines().running(), 0u) << "the routines end at once";
}

TEST_F(ParticleTest, SplashTakesTheColourAndTheExactPoint) {
    const tw::Color red{1, 0, 0, 1};
    host->startRoutine(ParticleManager::popParticle({1, 2, -5}, red));
    auto made = clones("SplatCheapDrops");
    ASSERT_EQ(made.size(), 1u);
    // Unlike blast, the splash keeps the depth it is given.
    EXPECT_EQ(made[0]->transform().position(), (tw::Vec3{1, 2, -5}));
    auto* ps = made[0]->getComponent<tw::ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->startColor, red);
    run.frames(1);  // the burst is emitted on its first update
    ASSERT_FALSE(ps->particles().empty());
    for (auto& p : ps->particles()) {
        EXPECT_FLOAT_EQ(p.color.r, 1.f);
        EXPECT_FLOAT_EQ(p.color.g, 0.f);
        EXPECT_FLOAT_EQ(p.color.b, 0.f);
    }
    // The lifetime of 0.2 s is 6 frames. One has passed above and 4 pass here, so the splash is
    // still there after 5 and goes with the sixth.
    run.frames(framesOf(0.2) - 2);
    EXPECT_EQ(clones("SplatCheapDrops").size(), 1u);
    run.frames(1);
    EXPECT_TRUE(clones("SplatCheapDrops").empty());
}

TEST_F(ParticleTest, OverlappingEffectsEachRemoveTheirOwn) {
    // A splash and a burst started together: the splash goes at 0.2 s, the burst at 0.3 s.
    host->startRoutine(ParticleManager::popParticle({3, 3, 0}, tw::Color::blue()));
    host->startRoutine(ParticleManager::playParticle("blast", {3, 3, 0}));
    // Six frames are 0.2 s, the end of the splash; the three that follow reach 0.3 s, the end of
    // the burst.
    run.frames(6);
    EXPECT_TRUE(clones("SplatCheapDrops").empty());
    EXPECT_EQ(clones("Confetti2DBlastGreen(Mobile)").size(), 1u);
    run.frames(3);
    EXPECT_TRUE(clones("Confetti2DBlastGreen(Mobile)").empty());

    // Two quick bursts 0.1 s apart: each goes 0.25 s after its own start.
    host->startRoutine(ParticleManager::playParticle("blastfast", {1, 1, 0}));
    // Both bursts will have the same name, so a count cannot tell which one went. The handle
    // follows this one and turns false when it is destroyed.
    auto first = tw::Handle<tw::GameObject>(clones("Confetti2DBlastGreen(Mobile)").front());
    run.frames(3);
    host->startRoutine(ParticleManager::playParticle("blastfast", {2, 2, 0}));
    ASSERT_EQ(clones("Confetti2DBlastGreen(Mobile)").size(), 2u);
    run.frames(4);  // 0.233 s after the first
    EXPECT_TRUE(first);
    run.frames(1);  // 0.267 s: the first has gone at 0.25 s, the second is at 0.167 s
    EXPECT_FALSE(first);
    EXPECT_EQ(clones("Confetti2DBlastGreen(Mobile)").size(), 1u);
    // The second burst started 3 frames after the first, so it has now had its own 8 frames.
    run.frames(3);
    EXPECT_TRUE(clones("Confetti2DBlastGreen(Mobile)").empty());
}

// The component that started the effect is destroyed while the burst is showing. Removal must not
// depend on that component, or the clone would stay in the scene for good.
TEST_F(ParticleTest, BurstIsRemovedEvenWhenItsHostGoesFirst) {
    auto* other = run.engine().createObject("Word")->addComponent<Host>();
    other->startRoutine(ParticleManager::playParticle("blast", {0, 0, 0}));
    ASSERT_EQ(clones("Confetti2DBlastGreen(Mobile)").size(), 1u);
    run.engine().destroy(&other->gameObject());
    run.frames(framesOf(0.3));
    EXPECT_TRUE(clones("Confetti2DBlastGreen(Mobile)").empty());
}

TEST(ParticleTemplates, MissingTemplateShowsNothing) {
    tw::HeadlessRunner run;  // no templates registered
    auto* host = run.engine().createObject("GameManager")->addComponent<Host>();
    // Taken after the host is made, so any object added by the two effects would show in the
    // count.
    const size_t before = run.engine().aliveCount();
    host->startRoutine(ParticleManager::playParticle("blast", {0, 0, 0}));
    host->startRoutine(ParticleManager::popParticle({0, 0, 0}, tw::Color::red()));
    EXPECT_EQ(run.engine().aliveCount(), before);
    EXPECT_TRUE(run.logs().contains("Template not found: Prefabs/Confetti2DBlastGreen(Mobile)"));
    EXPECT_TRUE(run.logs().contains("Template not found: Prefabs/SplatCheapDrops"));
}

}  // namespace
