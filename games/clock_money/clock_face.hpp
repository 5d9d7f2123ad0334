#pragma once
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/render/sprite.hpp"

namespace tapwise {

/**
 * The analogue clock every clock game builds anew for each question from
 * plain sprite objects: no component, just the objects, which go with the
 * question's group. The hand sprites point straight up (towards 12) with
 * their pivot at their centre; the face's centre is its sprite's centre.
 */
namespace clockface {

/** Indices of the clock games' sprite list. */
inline constexpr size_t kHourSprite = 0, kMinuteSprite = 1, kFaceSprite = 2;
/** Degrees a hand turns per clock number (clockwise on screen). */
inline constexpr float kDegreesPerNumber = 30.f;
/** Hands lie this much nearer the camera than the face, so they draw over it. */
inline constexpr float kHandDepth = -0.1f;
/** The minute hand shows at this fraction of its sprite's height (its y scale; z scale 0). */
inline constexpr tw::Vec3 kMinuteScale{1.f, 0.8f, 0.f};

/** 12 rows of (hour, clock number the minute hand points at); a game picks a time by row. */
using TimesTable = std::array<std::array<float, 2>, 12>;
/** Row r is (r + 1, 0): the hours 1 to 12 on the hour. */
[[nodiscard]] TimesTable hoursTable();

/** The pivot angle about z of a hand on clock number v: -30 v (v = 0 or 12 at the top). */
[[nodiscard]] constexpr float angleOf(float clockNumber) {
    return -kDegreesPerNumber * clockNumber;
}
/** The hour pivot's angle at `minutes` past `hour`: -(30 hour + minutes / 2). */
[[nodiscard]] constexpr float hourAngleAt(float hour, float minutes) {
    return -(kDegreesPerNumber * hour + minutes / 2.f);
}

/** The two pivot angles of a clock. */
struct HandAngles {
    float hour = 0, minute = 0;
};
/** Which time of a row a clock shows. */
enum class Shows { OClock, HalfPast };
/**
 * A row of a times table shown on the hour (hour -30 H, minute hand on the
 * row's clock number) or at half past (hour -(30 H + 15), minute -180 whatever
 * the row's minute column).
 */
[[nodiscard]] HandAngles anglesOf(const std::array<float, 2>& row, Shows shows);

/**
 * Whether a hand at angle `hand` points at a target at angle `target`
 * (both in degrees, any turn) within `tolerance`: the shorter way round
 * between them is strictly below it, so 359 and 1 lie 2 apart.
 */
[[nodiscard]] bool pointsAt(float target, float hand, float tolerance);

/** The objects of one clock (empty handles for parts not built). */
struct Clock {
    tw::Handle<tw::GameObject> clockBoard, hourHand, hourHandchild, minuteHand, minuteHandchild;
};

/** Where the pivots of a clock go. */
enum class HandsOn {
    /** The face under the group at once, then the pivots under the group (one-clock games). */
    Group,
    /** The face stays unparented and the pivots go under it; the caller scales it and puts it under the
     * group.
     */
    Face,
};

/** Sprites by index and a way to say once that one is missing. */
struct Look {
    const std::vector<tw::SpritePtr>* sprites = nullptr;
    /** Called with a line when an index has no sprite; the part is built without one. */
    std::function<void(const std::string&)> warn;

    /** The sprite at `index`, or nullptr (and a warning) when the list has none there. */
    [[nodiscard]] tw::SpritePtr at(size_t index) const;
};

/**
 * One hand: a pivot `pivotName` at (cx, cy, -0.1) with a sprite child
 * `childName` (sprite `sprite`, local scale `childScale`), whose lower end
 * sits on the centre: the child's height is measured right after its sprite
 * and scale are set, while it stands unparented at the origin, and it goes
 * half that height above the centre. The child goes under the pivot keeping
 * its world place, the pivot turns to `angle` about z, then it goes under
 * `parent` keeping its world place (nothing when `parent` is null).
 * Returns the pivot; the child is its only child.
 */
tw::GameObject* buildHand(tw::Engine& e, const tw::SpritePtr& sprite, std::string pivotName,
                          std::string childName, tw::Vec2 centre, float angle, tw::Vec3 childScale,
                          tw::GameObject* parent);

/**
 * A whole clock with centre `centre`: the face `faceName` (sprite index 2)
 * at (cx, cy, 0), then the hour hand "Hour Hand" / "Hour child" (index 0)
 * turned to `hourAngle`, then the minute hand "minute Hand" / "minute child"
 * (index 1, shown at 0.8 of its height) turned to `minuteAngle`. With
 * HandsOn::Face the hands are built at the face's position as read back.
 */
Clock buildClock(tw::Engine& e, const Look& look, std::string faceName, tw::Vec2 centre, float hourAngle,
                 float minuteAngle, tw::GameObject* group, HandsOn handsOn);

}  // namespace clockface

}  // namespace tapwise
