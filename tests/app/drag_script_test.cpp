// The drag handle of the punctuation marks and the stickers: it keeps the
// grab, follows the pointer within the window, logs every release and
// reports it to a drop target on "GameManager" only when one is there.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/drag_script.hpp"
#include "engine/adnet/ad_placeholders.hpp"
#include "engine/backend/headless/runner.hpp"
#include "engine/input/collider.hpp"
#include "engine/input/pointer.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/screen.hpp"

namespace {

/** A drop target that notes every report with the log lines written before it. */
class Target : public tw::Component, public tapwise::MarkDropTarget {
  public:
    struct Report {
        int num;
        int logLinesBefore;
    };
    std::vector<Report> reports;
    tw::LogCapture* logs = nullptr;
    void dropPunctuation(int num) override {
        reports.push_back({num, logs ? logs->count("sticker placed") : -1});
    }
};

class DragScriptTest : public ::testing::Test {
  protected:
    DragScriptTest() {
        tw::Screen::setSize(1024, 768);
        auto* cam = e.createObject("Main Camera");
        cam->transform().setLocalPosition({0, 0, -10});
        cam->addComponent<tw::Camera>();
    }
    /** A 1 x 0.5 piece whose position is its left end (its collider offset half a width right). */
    tapwise::DragScript* piece(tw::Vec3 at, int number) {
        auto* o = e.createObject("piece");
        o->transform().setLocalPosition(at);
        auto* box = o->addComponent<tw::BoxCollider2D>();
        box->size = {1.f, 0.5f};
        box->offset = {0.5f, 0.f};
        auto* d = o->addComponent<tapwise::DragScript>();
        d->spriteNumber = number;
        return d;
    }
    Target* gameManagerWithTarget() {
        auto* manager = e.createObject("GameManager");
        auto* t = manager->addComponent<Target>();
        t->logs = &run.logs();
        return t;
    }
    static tw::Vec2 px(float x, float y) { return tw::PointerSystem::worldToScreen({x, y, 0}); }
    void dragTo(tw::Vec2 from, std::vector<tw::Vec2> path) {
        pointer.press(from);
        run.frames(1);
        for (tw::Vec2 p : path) {
            pointer.move(p);
            run.frames(1);
        }
        pointer.release(path.empty() ? from : path.back());
        run.frames(1);
    }

    tw::HeadlessRunner run;
    tw::Engine& e = run.engine();
    tw::PointerSystem& pointer = e.system<tw::PointerSystem>();
};

TEST_F(DragScriptTest, AGrabNearTheRightEdgeStaysUnderTheFingerAndTheReleaseIsLoggedThenReported) {
    Target* target = gameManagerWithTarget();
    auto* d = piece({-1, 0, 0.25f}, 7);
    run.frames(1);
    ASSERT_EQ(d->dropTarget(), target);
    dragTo(px(-0.1f, 0.1f), {px(0.9f, 0.6f), px(1.9f, 1.1f)});  // grabbed 0.9 right of its left end
    EXPECT_NEAR(d->transform().position().x, 1.f, 0.02f) << "it does not jump to centre on the pointer";
    EXPECT_NEAR(d->transform().position().y, 1.f, 0.02f);
    EXPECT_FLOAT_EQ(d->transform().position().z, 0.25f);
    EXPECT_EQ(run.logs().count("sticker placed"), 1);
    ASSERT_EQ(target->reports.size(), 1u);
    EXPECT_EQ(target->reports[0].num, 7);
    EXPECT_EQ(target->reports[0].logLinesBefore, 1) << "the log line comes first";

    // A tap with no drag between is a drop where the piece lies.
    dragTo(px(1.5f, 1.f), {});
    ASSERT_EQ(target->reports.size(), 2u);
    EXPECT_NEAR(d->transform().position().x, 1.f, 0.02f);
    // A handle that cannot be grabbed logs and reports nothing.
    d->draggable = false;
    dragTo(px(1.5f, 1.f), {px(3, 3)});
    EXPECT_EQ(target->reports.size(), 2u);
    EXPECT_EQ(run.logs().count("sticker placed"), 2);
}

TEST_F(DragScriptTest, WithoutADropTargetAReleaseOnlyLogsAndThePieceStaysWhereItWasLetGo) {
    struct Case {
        const char* name;
        bool manager;  // a "GameManager" object, without a target
    };
    for (const Case c : {Case{"no GameManager", false}, Case{"GameManager without a target", true}}) {
        SCOPED_TRACE(c.name);
        tw::HeadlessRunner local;
        tw::Engine& en = local.engine();
        en.createObject("Main Camera")->addComponent<tw::Camera>()->transform().setLocalPosition({0, 0, -10});
        if (c.manager) en.createObject("GameManager");
        auto* o = en.createObject("sticker");
        o->addComponent<tw::BoxCollider2D>();
        auto* d = o->addComponent<tapwise::DragScript>();
        local.frames(1);
        EXPECT_EQ(d->dropTarget(), nullptr);
        EXPECT_EQ(d->gameManager() != nullptr, c.manager);
        auto& p = en.system<tw::PointerSystem>();
        p.press(px(0, 0));
        local.frames(1);
        p.move(px(2, -1));
        local.frames(1);
        p.release(px(2, -1));
        local.frames(1);
        EXPECT_NEAR(o->transform().position().x, 2.f, 0.02f);
        EXPECT_NEAR(o->transform().position().y, -1.f, 0.02f);
        EXPECT_EQ(local.logs().count("sticker placed"), 1);
    }
}

TEST_F(DragScriptTest, TheTargetIsLookedUpOnceAndAGoneTargetIsNoLongerReported) {
    auto* d = piece({0, 0, 0}, 2);
    run.frames(1);  // starts before any target exists
    Target* late = gameManagerWithTarget();
    dragTo(px(0.5f, 0), {px(1.5f, 0)});
    EXPECT_TRUE(late->reports.empty()) << "a target made after the start is not looked up again";

    auto* d2 = piece({-3, 0, 0}, 3);
    run.frames(1);
    ASSERT_EQ(d2->dropTarget(), late);
    e.destroy(&late->gameObject());
    run.frames(1);
    EXPECT_EQ(d2->dropTarget(), nullptr);
    dragTo(px(-2.5f, 0), {px(-2, 0)});
    EXPECT_EQ(run.logs().count("sticker placed"), 2);
    (void)d;
}

TEST_F(DragScriptTest, ThePointerStaysInTheWindowSoAPieceCannotBeDraggedOutOfView) {
    auto* d = piece({0, 0, 0}, 0);
    run.frames(1);
    dragTo(px(0.5f, 0), {{-400.f, 300.f}, {-4000.f, 9000.f}});
    const tw::Vec2 grabbed =
        tw::PointerSystem::worldToScreen(d->transform().position() + tw::Vec3{0.5f, 0, 0});
    EXPECT_NEAR(grabbed.x, 0.f, 0.5f) << "the grabbed point sits on the window's edge";
    EXPECT_NEAR(grabbed.y, 768.f, 0.5f);
}

}  // namespace

namespace {

TEST_F(DragScriptTest, APieceLetGoUnderAnInterfaceButtonGoesBackWhereItWasGrabbed) {
    Target* target = gameManagerWithTarget();
    auto* d = piece({-1, 0, 0.25f}, 3);
    // An ad banner along the bottom edge: an interface button above the world, 64 px high.
    e.system<tw::adnet::AdPlaceholders>().openStrip("Advertisement");
    run.frames(1);
    struct Case {
        tw::Vec2 to;  // world point the grab point is dragged to
        bool back;
    } cases[] = {
        {{0.1f, -4.8f}, true},  // under the strip: a press there would reach the banner
        {{3.1f, -4.9f}, true},
        {{0.1f, -3.0f}, false},  // above it
        {{2.1f, 2.0f}, false},
    };
    for (const auto& c : cases) {
        d->transform().setPosition({-1, 0, 0.25f});
        const size_t reports = target->reports.size();
        dragTo(px(-0.9f, 0.f), {px(c.to.x, c.to.y)});
        const tw::Vec3 at = d->transform().position();
        if (c.back) {
            EXPECT_NEAR(at.x, -1.f, 1e-4f) << c.to.x << "," << c.to.y;
            EXPECT_NEAR(at.y, 0.f, 1e-4f);
        } else {
            EXPECT_NEAR(at.x, c.to.x - 0.1f, 0.02f) << c.to.x << "," << c.to.y;
            EXPECT_NEAR(at.y, c.to.y, 0.02f);
        }
        EXPECT_EQ(at.z, 0.25f);
        EXPECT_EQ(target->reports.size(), reports + 1) << "the release is reported either way";
    }
}

}  // namespace
