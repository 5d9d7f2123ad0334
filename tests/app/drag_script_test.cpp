// The drag handle of the punctuation marks and the stickers: it keeps the
// grab, follows the pointer within the window, logs every release and
// reports it to a drop target on "GameManager" only when one is there.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/drag_script.hpp"
#include "app/resting_place.hpp"
#include "app/tap_binding.hpp"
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
    pointer.press(px(0.5f, 0));
    run.frames(1);
    for (tw::Vec2 p : {tw::Vec2{-400.f, 300.f}, tw::Vec2{-4000.f, 9000.f}}) {
        pointer.move(p);
        run.frames(1);
    }
    const tw::Vec2 grabbed =
        tw::PointerSystem::worldToScreen(d->transform().position() + tw::Vec3{0.5f, 0, 0});
    EXPECT_NEAR(grabbed.x, 0.f, 0.5f) << "while held, the grabbed point sits on the window's edge";
    EXPECT_NEAR(grabbed.y, 768.f, 0.5f);
    pointer.release({-4000.f, 9000.f});
    run.frames(1);
    const auto extent = tapwise::resting::extentOf(d->gameObject());
    ASSERT_TRUE(extent);
    EXPECT_NEAR(extent->x, 0.f, 0.01f) << "let go, it rests wholly on the board, against the corner";
    EXPECT_NEAR(extent->y + extent->h, 768.f, 0.01f);
}

}  // namespace

namespace {

/** Whether every part of the piece is on the board and a press on it reaches it. */
void expectReachable(tw::Engine& e, tw::GameObject& piece, const char* what) {
    SCOPED_TRACE(what);
    const auto extent = tapwise::resting::extentOf(piece);
    ASSERT_TRUE(extent);
    const tw::PixelRect board = tw::Screen::board();
    EXPECT_GE(extent->x, board.x - 0.01f);
    EXPECT_GE(extent->y, board.y - 0.01f);
    EXPECT_LE(extent->x + extent->w, board.x + board.w + 0.01f);
    EXPECT_LE(extent->y + extent->h, board.y + board.h + 0.01f);
    for (const tw::PixelRect& t : tapwise::resting::pressTakers(e, piece)) {
        const bool apart = extent->x >= t.x + t.w || t.x >= extent->x + extent->w || extent->y >= t.y + t.h ||
                           t.y >= extent->y + extent->h;
        EXPECT_TRUE(apart) << "covers a button at " << t.x << "," << t.y << " " << t.w << "x" << t.h;
    }
    // Every corner of the piece (a little inside) takes a press: no sliver and nothing over it.
    auto& pointer = e.system<tw::PointerSystem>();
    for (float fx : {0.02f, 0.5f, 0.98f})
        for (float fy : {0.02f, 0.5f, 0.98f})
            EXPECT_EQ(pointer.pick({extent->x + fx * extent->w, extent->y + fy * extent->h}), &piece)
                << fx << "," << fy;
}

TEST_F(DragScriptTest, APieceLetGoAtAnyEdgeOrOverAButtonRestsWhereAFingerCanGetIt) {
    Target* target = gameManagerWithTarget();
    auto* d = piece({-1, 0, 0.25f}, 3);
    // An ad banner along the bottom edge (an interface button above the world, 64 px high) and a
    // world button like the home button in the top-left corner.
    e.system<tw::adnet::AdPlaceholders>().openStrip("Advertisement");
    auto* home = e.createObject("HomeButton");
    home->transform().setPosition({-5.9f, 4.3f, 0});
    home->addComponent<tw::BoxCollider2D>()->size = {1.2f, 1.2f};
    home->addComponent<tapwise::TapBinding>()->method = "HomeBtnPress";
    run.frames(1);
    const float banner = 768.f - 64.f;  // its top edge on screen
    const float any = std::nanf("");
    struct Case {
        const char* what;
        tw::Vec2 to;   // screen point the grab point (0.1 right of the left end) is dragged to
        float x, y;    // where the left end should end up (world, within 0.02; NaN: not checked)
        float bottom;  // where the piece's lower edge should end up on screen (NaN: not checked)
    } cases[] = {
        {"in the open", px(2.1f, 2.0f), 2.0f, 2.0f, any},
        {"past the left edge", {0.f, 300.f}, -6.6667f, any, any},
        {"past the right edge", {1024.f, 300.f}, 5.6667f, any, any},
        {"past the top edge", {500.f, 0.f}, any, 4.75f, any},
        {"at the bottom edge, under the banner", {500.f, 768.f}, any, any, banner - 1.f},
        {"over the banner", {300.f, banner + 30.f}, any, any, banner - 1.f},
        {"over the home button", px(-5.8f, 4.3f), any, any, any},
    };
    for (const auto& c : cases) {
        d->transform().setPosition({-1, 0, 0.25f});
        const size_t reports = target->reports.size();
        dragTo(px(-0.9f, 0.f), {c.to});
        const tw::Vec3 at = d->transform().position();
        EXPECT_EQ(at.z, 0.25f);
        EXPECT_EQ(target->reports.size(), reports + 1) << "the release is reported either way";
        expectReachable(e, d->gameObject(), c.what);
        const auto extent = tapwise::resting::extentOf(d->gameObject());
        ASSERT_TRUE(extent);
        if (!std::isnan(c.x)) {
            EXPECT_NEAR(at.x, c.x, 0.02f) << c.what;
        }
        if (!std::isnan(c.y)) {
            EXPECT_NEAR(at.y, c.y, 0.02f) << c.what;
        }
        if (!std::isnan(c.bottom)) {
            EXPECT_NEAR(extent->y + extent->h, c.bottom, 0.05f) << c.what << ": just above the banner";
            EXPECT_NEAR(tw::PointerSystem::worldToScreen(at + tw::Vec3{0.1f, 0, 0}).x, c.to.x, 1.f)
                << c.what << ": straight up from where it was let go";
        }
    }

    // A piece that moves up and down only (a word card) rests on its line, straight above the banner.
    d->axis = tapwise::DragHandle::Axis::VerticalOnly;
    d->transform().setPosition({-1, 0, 0.25f});
    dragTo(px(-0.9f, 0.f), {{300.f, banner + 30.f}});
    EXPECT_FLOAT_EQ(d->transform().position().x, -1.f);
    expectReachable(e, d->gameObject(), "a card let go over the banner");
}

}  // namespace
