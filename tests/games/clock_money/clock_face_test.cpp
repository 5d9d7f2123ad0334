// The clock every clock game builds: hand angles for the times of the table,
// read back in [0, 360); each hand's lower end on the centre whatever its
// turn; the minute hand at 0.8 of its height; the judging of a hand by the
// shorter way round; parts without a sprite.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/headless/runner.hpp"
#include "engine/render/sprite.hpp"
#include "games/clock_money/clock_face.hpp"

namespace {

using tapwise::clockface::Shows;
namespace cf = tapwise::clockface;

/** Hands of 1 and 2 units and a face of 4.2, like the game's sprites. */
std::vector<tw::SpritePtr> handSprites() {
    // The order is what buildClock expects: hour hand, minute hand, face. At 100 pixels to the
    // unit, 30 by 100 gives a hand 1 unit high.
    return {tw::Sprite::solid(30, 100), tw::Sprite::solid(20, 200), tw::Sprite::solid(420, 420)};
}

/** The world point of the lower end of a hand's sprite object. */
tw::Vec3 lowerEnd(tw::GameObject& child) {
    // localSize is the sprite's size before any scale or turn. The point half that height below
    // its middle goes through transformPoint, which applies the scale and turn of the hand and its
    // parents, so the result holds for any angle.
    const float h = child.getComponent<tw::SpriteRenderer>()->localSize().y;
    return child.transform().transformPoint({0.f, -h / 2.f, 0.f});
}

// Compares x and y only, since the hands lie at a different depth from the face.
void expectOn(tw::Vec3 at, tw::Vec2 centre) {
    EXPECT_NEAR(at.x, centre.x, 1e-4);
    EXPECT_NEAR(at.y, centre.y, 1e-4);
}

TEST(ClockFace, TimesShowTheirAnglesWithEachHandFootOnTheCentre) {
    struct Case {
        int hour;
        Shows shows;
        // Degrees as read back, where clockwise turns are negative: 1 o'clock is -30 and reads
        // 330, half past 1 is -45 and reads 315. The minute hand is at 0 on the hour and 180 at
        // half past.
        float hourRead, minuteRead;
    };
    // Half past 12 turns the hour pivot by -375 and half past 6 by -195.
    const std::vector<Case> cases{
        {1, Shows::OClock, 330, 0},     {3, Shows::OClock, 270, 0},      {6, Shows::OClock, 180, 0},
        {12, Shows::OClock, 0, 0},      {1, Shows::HalfPast, 315, 180},  {6, Shows::HalfPast, 165, 180},
        {11, Shows::HalfPast, 15, 180}, {12, Shows::HalfPast, 345, 180},
    };
    tw::HeadlessRunner run;
    auto& e = run.engine();
    const auto sprites = handSprites();
    // Look keeps a pointer to the list, so the sprites must outlive every clock built from it.
    const cf::Look look{&sprites, {}};
    const auto table = cf::hoursTable();
    const tw::Vec2 centre{5.01f, 4.5f};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.hour) + (c.shows == Shows::HalfPast ? " half past" : " o'clock"));
        // Row hour - 1 must hold that hour in its first column, or the angles below would belong
        // to another time.
        ASSERT_EQ(table[static_cast<size_t>(c.hour - 1)][0], static_cast<float>(c.hour));
        tw::GameObject* group = e.createObject("Game Objects");
        const auto angles = cf::anglesOf(table[static_cast<size_t>(c.hour - 1)], c.shows);
        const auto clock = cf::buildClock(e, look, "clock Board", centre, angles.hour, angles.minute, group,
                                          cf::HandsOn::Group);

        const float hourRead = clock.hourHand->transform().eulerAngles().z;
        const float minuteRead = clock.minuteHand->transform().eulerAngles().z;
        EXPECT_NEAR(hourRead, c.hourRead, 1e-3);
        EXPECT_NEAR(minuteRead, c.minuteRead, 1e-3);
        // The half-open range matters at 12: a reading of -0.0005 would pass the near check
        // against 0 but fails here.
        for (float read : {hourRead, minuteRead}) {
            EXPECT_GE(read, 0.f);
            EXPECT_LT(read, 360.f);
        }
        // The sprite child is only shifted up by half its shown height, so turning the pivot
        // swings it about its lower end.
        EXPECT_EQ(clock.hourHandchild->transform().localEulerAngles().z, 0.f) << "the turn is on the pivot";
        expectOn(lowerEnd(*clock.hourHandchild), centre);
        expectOn(lowerEnd(*clock.minuteHandchild), centre);

        // A minute sprite 2 high shows 1.6 high, its centre 0.8 from the clock's centre.
        EXPECT_NEAR(clock.minuteHandchild->transform().lossyScale().y, 0.8f, 1e-6);
        EXPECT_NEAR(clock.minuteHandchild->transform().localPosition().y, 0.8f, 1e-5);
        // The hour hand keeps its full height of 1, so its middle sits 0.5 above the pivot.
        EXPECT_NEAR(clock.hourHandchild->transform().localPosition().y, 0.5f, 1e-5);

        EXPECT_EQ(clock.clockBoard->transform().position().z, 0.f);
        EXPECT_NEAR(clock.hourHand->transform().position().z, -0.1f, 1e-6) << "hands lie nearer the camera";
        EXPECT_EQ(clock.clockBoard->parent(), group);
        EXPECT_EQ(clock.hourHand->parent(), group);
        EXPECT_EQ(clock.minuteHand->parent(), group);
        // One engine serves all the cases, so each clock goes with its group before the next is
        // built.
        e.destroy(group);
        run.frames(1);
    }
}

TEST(ClockFace, HandsOnTheFaceShrinkAndTurnWithIt) {
    tw::HeadlessRunner run;
    auto& e = run.engine();
    const auto sprites = handSprites();
    const cf::Look look{&sprites, {}};
    const tw::Vec2 centre{2.6f, 5.f};
    // With HandsOn::Face the hands become children of the face, and the null group leaves the face
    // without a parent.
    const auto clock = cf::buildClock(e, look, "clock Board 0", centre, cf::angleOf(3), cf::angleOf(0),
                                      nullptr, cf::HandsOn::Face);
    tw::GameObject* face = clock.clockBoard.get();
    EXPECT_EQ(clock.hourHand->parent(), face);
    EXPECT_EQ(clock.minuteHand->parent(), face);
    face->transform().setLocalScale({0.6f, 0.6f, 1.f});
    expectOn(lowerEnd(*clock.minuteHandchild), centre);
    // Measured while the minute hand still stands upright, because bounds are in world axes: 2 x
    // 0.8 x 0.6 = 0.96. After the quarter turn below, its length would lie along x.
    EXPECT_NEAR(clock.minuteHandchild->getComponent<tw::SpriteRenderer>()->bounds().size.y, 2.f * 0.8f * 0.6f,
                1e-4);
    face->transform().setLocalEulerAngles({0, 0, 90});
    EXPECT_NEAR(clock.hourHand->transform().eulerAngles().z, 0.f, 1e-3) << "270 + 90";
    expectOn(lowerEnd(*clock.hourHandchild), centre);
}

TEST(ClockFace, AHandPointsAtItsTargetByTheShorterWayRound) {
    struct Case {
        // All three are in degrees, and the tolerance itself is already too far off.
        float target, hand, tolerance;
        bool right;
    };
    // A plain subtraction would fail the cases around 12: target 0 and hand 352.5 differ by 352.5,
    // but the shorter way is 7.5, which is within 8. Likewise 720 points where 0 does, 0.5 from
    // 359.5.
    const std::vector<Case> cases{
        // Hour 3: strictly between 262 and 278.
        {270, 262, 8, false},
        {270, 263, 8, true},
        {270, 277, 8, true},
        {270, 278, 8, false},
        // A target on 12 is reached from either side.
        {0, 359, 8, true},
        {0, 352.5f, 8, true},
        {0, 352, 8, false},
        {0, 7.9f, 8, true},
        {0, 8, 8, false},
        {0, 359, 3, true},
        {0, 357.5f, 3, true},
        {0, 357, 3, false},
        {0, 2.9f, 3, true},
        {0, 3, 3, false},
        {0, 180, 3, false},
        // Angles of any turn compare by where they point.
        {-360, 1, 3, true},
        {720, 359.5f, 3, true},
        {90, 270, 8, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(cf::pointsAt(c.target, c.hand, c.tolerance), c.right)
            << "target " << c.target << " hand " << c.hand << " within " << c.tolerance;
}

TEST(ClockFace, AMissingSpriteLeavesThatPartEmptyAndSaysSo) {
    tw::HeadlessRunner run;
    auto& e = run.engine();
    // Only the first place is filled, so the minute hand and the face have no sprite.
    const std::vector<tw::SpritePtr> onlyHour{tw::Sprite::solid(30, 100)};
    std::vector<std::string> lines;
    // The callback appends to lines by reference, so lines has to exist for as long as the
    // callback can be called.
    const cf::Look look{&onlyHour, [&](const std::string& line) { lines.push_back(line); }};
    const auto clock = cf::buildClock(e, look, "clock", {5.01f, 4.5f}, 0, 0, nullptr, cf::HandsOn::Group);
    // The objects are built even without their sprites; the checks below dereference them, hence
    // the assert.
    ASSERT_TRUE(clock.clockBoard && clock.hourHand && clock.minuteHand && clock.minuteHandchild);
    EXPECT_EQ(clock.clockBoard->getComponent<tw::SpriteRenderer>()->sprite, nullptr);
    EXPECT_NE(clock.hourHandchild->getComponent<tw::SpriteRenderer>()->sprite, nullptr);
    EXPECT_EQ(clock.minuteHandchild->getComponent<tw::SpriteRenderer>()->sprite, nullptr);
    EXPECT_NEAR(clock.minuteHandchild->transform().position().y, 4.5f, 1e-5) << "no height: on the centre";
    // One message comes for each missing part and none for the hour hand. The assert also guards
    // the read of lines[0].
    ASSERT_EQ(lines.size(), 2u) << "the face and the minute hand";
    EXPECT_NE(lines[0].find("spriteList has 1 sprites, the clock needs 3"), std::string::npos) << lines[0];
}

}  // namespace
