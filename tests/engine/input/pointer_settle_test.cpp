// The settle after a screen change: a burst of taps that changed the screen (a scene load, a card
// closing, a panel opening) stays on the screen it began on, for as long as it lasts up to a limit,
// while a single deliberate tap is never held back.
#include <functional>
#include <string>

#include "engine/input/screen_panel.hpp"
#include "tests/engine/input/input_fixture.hpp"

using namespace tw;
using twtest::InputTest;

namespace {

constexpr double kFrame = HeadlessRunner::kFrame;
constexpr double kRhythm = 0.15;  // a child's burst: a tap every 150 ms
constexpr double kEpsilon = 1e-6;

/**
 * The scene "board": a camera, the button "Target" over the whole view (it journals its presses) and
 * the panel "Card" (a ScreenPanel with nothing to press), shown or not as the case starts.
 */
class SettleTest : public InputTest {
  protected:
    SettleTest() {
        e.registerScene("board", [this](Engine& en) {
            auto* camObj = en.createObject("Main Camera");
            camObj->transform().setLocalPosition({0, 0, -10});
            camObj->addComponent<Camera>();
            box("Target", {0, 0, 0}, {20, 20});
            auto* card = en.createObject("Card");
            card->addComponent<ScreenPanel>();
            card->setActive(cardShown);
        });
        e.registerScene("next", [this](Engine& en) {
            auto* camObj = en.createObject("Main Camera");
            camObj->transform().setLocalPosition({0, 0, -10});
            camObj->addComponent<Camera>();
            box("Target", {0, 0, 0}, {20, 20});
        });
    }

    /** The board built at once (as at start-up), drawn once, with the card shown or not. */
    void openBoard(bool withCard) {
        cardShown = withCard;
        e.loadSceneNow("board");
        run.frames(1);
        events.clear();
    }

    /**
     * A tap on the target in the first frame at or past `at` (engine seconds): the press in that
     * frame, the release in the next. Whether the press reached the target; `pressedAt` is the time of
     * the frame that took the press.
     */
    bool tapAt(double at, double& pressedAt) {
        while (e.time() + kFrame < at - kEpsilon) run.frames(1);
        const size_t before = pointerEvents().size();
        pointer.tapObject(e.find("Target"));
        run.frames(1);
        pressedAt = e.time();
        const bool reached = pointerEvents().size() > before;
        run.frames(1);
        return reached;
    }

  public:
    /** The card, shown or not. */
    GameObject* card() {
        for (GameObject* o : e.objects())
            if (o->name == "Card" && !o->destroyed()) return o;
        return nullptr;
    }

    bool cardShown = false;
};

/** A screen change of each kind, made now; returns the engine time it counts from. */
struct Change {
    const char* what;
    bool cardAtStart;
    std::function<double(SettleTest&, Engine&)> make;
};

const Change kChanges[] = {
    {"a scene load", false,
     [](SettleTest&, Engine& en) {
         en.loadScene("next");
         en.step(kFrame);  // the load happens at the end of this frame
         return en.time();
     }},
    {"a card closing", true,
     [](SettleTest& t, Engine& en) {
         t.card()->setActive(false);
         return en.time();
     }},
    {"a panel opening", false,
     [](SettleTest& t, Engine& en) {
         t.card()->setActive(true);
         return en.time();
     }},
};

TEST_F(SettleTest, ABurstAfterAScreenChangeIsDroppedForAsLongAsItLastsUpToTheLimit) {
    struct Burst {
        int presses;  // 150 ms apart, the first 150 ms after the change
        int dropped;  // how many of them reach nothing
    };
    const Burst bursts[] = {
        {0, 0},
        {1, 1},
        {4, 4},
        // Tapping on and on: the press at the limit (1.5 s after the change) and the ones after it work.
        {12, 9},
    };
    for (const Change& change : kChanges)
        for (const Burst& b : bursts) {
            SCOPED_TRACE(std::string(change.what) + ", a burst of " + std::to_string(b.presses));
            openBoard(change.cardAtStart);
            const double changedAt = change.make(*this, e);
            ASSERT_TRUE(pointer.settling());
            double last = changedAt;  // the last press dropped, or the change
            double firstReached = -1;
            for (int k = 1; k <= b.presses; ++k) {
                double pressedAt = 0;
                const bool reached = tapAt(changedAt + kRhythm * k, pressedAt);
                EXPECT_EQ(reached, k > b.dropped)
                    << "press " << k << " at +" << pressedAt - changedAt << " s";
                if (!reached) last = pressedAt;
                if (reached && firstReached < 0) firstReached = pressedAt;
            }
            if (b.dropped < b.presses) {
                EXPECT_NEAR(firstReached, changedAt + PointerSystem::kSettleLimit, kEpsilon)
                    << "the first press at the limit works";
                continue;
            }
            // The first press 0.3 s after the last one dropped (or after the change) works.
            double pressedAt = 0;
            EXPECT_TRUE(tapAt(last + PointerSystem::kSettle, pressedAt));
            EXPECT_NEAR(pressedAt, last + PointerSystem::kSettle, kEpsilon);
            // A dropped press got nothing later either: no drag, no release.
            const twtest::Events want{"Target.down@" + std::to_string(e.frameCount() - 1),
                                      "Target.up@" + std::to_string(e.frameCount())};
            EXPECT_EQ(pointerEvents(), want);
        }
}

TEST_F(SettleTest, APressAFrameBeforeTheSettleEndsIsDroppedAndLengthensIt) {
    for (const Change& change : kChanges) {
        SCOPED_TRACE(change.what);
        openBoard(change.cardAtStart);
        const double changedAt = change.make(*this, e);
        double pressedAt = 0;
        EXPECT_FALSE(tapAt(changedAt + PointerSystem::kSettle - kFrame, pressedAt));
        EXPECT_TRUE(pointer.settling()) << "0.3 s from that press, not from the change";
        double second = 0;
        EXPECT_FALSE(tapAt(pressedAt + PointerSystem::kSettle - kFrame, second));
        EXPECT_TRUE(tapAt(second + PointerSystem::kSettle, second));
    }
}

TEST_F(SettleTest, ATapAfterAQuietPointerWorksAtOnce) {
    openBoard(false);
    run.advance(2.0);
    pointer.tapObject(e.find("Target"));
    run.frames(2);
    EXPECT_EQ(pointerEvents(), (twtest::Events{"Target.down@" + std::to_string(e.frameCount() - 1),
                                               "Target.up@" + std::to_string(e.frameCount())}))
        << "the press in the frame after it came, the release in the next";

    // A press already down when the screen changes is the child's own: its drag and release still come.
    events.clear();
    pointer.press(PointerSystem::screenCenterOf(*e.find("Target")));
    run.frames(1);
    card()->setActive(true);
    ASSERT_TRUE(pointer.settling());
    run.frames(1);
    pointer.release(PointerSystem::screenCenterOf(*e.find("Target")));
    run.frames(1);
    const long long f = e.frameCount();
    EXPECT_EQ(pointerEvents(),
              (twtest::Events{"Target.down@" + std::to_string(f - 2), "Target.drag@" + std::to_string(f - 1),
                              "Target.up@" + std::to_string(f)}));
}

TEST_F(SettleTest, AScreenBuildingItselfOrBuiltAtOnceTakesPressesAtOnce) {
    // A panel its scene hides as it starts, before the first frame is drawn, is part of the new screen.
    e.registerScene("hides", [this](Engine& en) {
        auto* camObj = en.createObject("Main Camera");
        camObj->transform().setLocalPosition({0, 0, -10});
        camObj->addComponent<Camera>();
        box("Target", {0, 0, 0}, {20, 20});
        auto* card = en.createObject("Card");
        card->addComponent<ScreenPanel>();
        struct HideAtStart : Component {
            void start() override { gameObject().setActive(false); }
        };
        card->addComponent<HideAtStart>();
    });
    e.loadSceneNow("hides");
    EXPECT_FALSE(pointer.settling());
    pointer.tapObject(e.find("Target"));
    run.frames(2);
    EXPECT_FALSE(card()->activeSelf()) << "hidden by its start";
    EXPECT_EQ(pointerEvents().size(), 2u) << "the first tap on a screen built at once works";

    // Built at once in the middle of a settle (a test, a tool): the new screen takes presses at once.
    events.clear();
    openBoard(true);
    card()->setActive(false);
    ASSERT_TRUE(pointer.settling());
    e.loadSceneNow("next");
    EXPECT_FALSE(pointer.settling());
    pointer.tapObject(e.find("Target"));
    run.frames(2);
    EXPECT_EQ(pointerEvents().size(), 2u);
}

TEST_F(SettleTest, AChangeInsideASettleCountsTheLimitFromItself) {
    openBoard(false);
    const double loadedAt = kChanges[0].make(*this, e);  // a scene load, then a panel a second later
    double pressedAt = 0;
    for (int k = 1; k <= 6; ++k) EXPECT_FALSE(tapAt(loadedAt + kRhythm * k, pressedAt));
    e.createObject("Ad")->addComponent<ScreenPanel>();  // made shown
    const double openedAt = e.time();
    bool reached = false;
    for (int k = 1; !reached && k <= 20; ++k) {  // 3 s of tapping at most
        reached = tapAt(openedAt + kRhythm * k, pressedAt);
        if (!reached) {
            EXPECT_LT(pressedAt, openedAt + PointerSystem::kSettleLimit - kEpsilon);
        }
    }
    EXPECT_TRUE(reached);
    EXPECT_NEAR(pressedAt, openedAt + PointerSystem::kSettleLimit, kFrame) << "the panel's own limit";
}

TEST_F(SettleTest, AShowOrHideThatChangesNothingStartsNoSettle) {
    openBoard(true);
    card()->setActive(true);  // already shown
    EXPECT_FALSE(pointer.settling());
    auto* parent = e.createObject("Parent");
    card()->transform().setParent(&parent->transform());
    EXPECT_FALSE(pointer.settling()) << "moving it is no show or hide";
    // A card under a parent that hides goes out of sight with it: a change.
    parent->setActive(false);
    EXPECT_TRUE(pointer.settling());
}

}  // namespace
