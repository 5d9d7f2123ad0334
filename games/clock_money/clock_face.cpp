/*
 * Builds an analogue clock out of bare sprite objects and does the angle arithmetic that goes with
 * it. A times table row becomes two pivot angles through anglesOf; buildClock places the face and
 * has buildHand make each hand as a pivot with an offset sprite child. pointsAt later compares two
 * such angles. No state is kept between calls, so everything a caller needs afterwards is in the
 * returned handles.
 */
#include "games/clock_money/clock_face.hpp"

#include <cmath>

#include "engine/render/sprite.hpp"

namespace tapwise::clockface {

TimesTable hoursTable() {
    TimesTable t{};
    for (size_t r = 0; r < t.size(); ++r) t[r] = {static_cast<float>(r + 1), 0.f};
    return t;
}

HandAngles anglesOf(const std::array<float, 2>& row, Shows shows) {
    // Hour 3 at half past gives -(90 + 15) = -105 for the hour pivot and -180 for the minute
    // pivot.
    if (shows == Shows::HalfPast) return {hourAngleAt(row[0], 30.f), angleOf(6.f)};
    return {angleOf(row[0]), angleOf(row[1])};
}

bool pointsAt(float target, float hand, float tolerance) {
    // The difference folded into [-180, 180): its size is the shorter way round.
    const double d = std::fmod(static_cast<double>(hand) - target + 540.0, 360.0);
    // std::fmod keeps the sign of its dividend, so a hand more than 540 below the target leaves d
    // negative and needs one more turn. Target 1 and hand 359: 898 mod 360 is 178, less 180 is -2,
    // so they lie 2 apart.
    const double folded = (d < 0 ? d + 360.0 : d) - 180.0;
    return std::fabs(folded) < tolerance;
}

tw::SpritePtr Look::at(size_t index) const {
    // A null list, an index past the end and an empty entry all fall through to the same warning
    // and nullptr.
    if (sprites && index < sprites->size() && (*sprites)[index]) return (*sprites)[index];
    // One line whichever parts are missing: the game says each line once.
    if (warn)
        warn("spriteList has " + std::to_string(sprites ? sprites->size() : 0) +
             " sprites, the clock needs 3 (hour hand, minute hand, face); the missing parts stay empty");
    return nullptr;
}

tw::GameObject* buildHand(tw::Engine& e, const tw::SpritePtr& sprite, std::string pivotName,
                          std::string childName, tw::Vec2 centre, float angle, tw::Vec3 childScale,
                          tw::GameObject* parent) {
    tw::GameObject* pivot = e.createObject(std::move(pivotName));
    tw::GameObject* child = e.createObject(std::move(childName));
    auto* renderer = child->addComponent<tw::SpriteRenderer>();
    renderer->sprite = sprite;
    // The scale must come before the measurement: a sprite 2 high at y scale 0.8 measures 1.6, so
    // the child goes 0.8 above the centre.
    child->transform().setLocalScale(childScale);
    // Measured now, unparented at the origin, so the height is the sprite's at the child's own scale.
    const float height = renderer->bounds().size.y;
    child->transform().setPosition({centre.x, centre.y + height / 2.f, kHandDepth});
    pivot->transform().setPosition({centre.x, centre.y, kHandDepth});
    // Joined while the pivot is still unturned, so the half-height offset becomes part of the
    // child's local place and the turn below swings the sprite round the clock's centre. Turning
    // the pivot first would leave the hand upright.
    child->transform().setParent(&pivot->transform(), true);
    pivot->transform().setLocalEulerAngles({0.f, 0.f, angle});
    if (parent) pivot->transform().setParent(&parent->transform(), true);
    return pivot;
}

Clock buildClock(tw::Engine& e, const Look& look, std::string faceName, tw::Vec2 centre, float hourAngle,
                 float minuteAngle, tw::GameObject* group, HandsOn handsOn) {
    Clock c;
    tw::GameObject* face = e.createObject(std::move(faceName));
    face->addComponent<tw::SpriteRenderer>()->sprite = look.at(kFaceSprite);
    face->transform().setPosition({centre.x, centre.y, 0.f});
    c.clockBoard = face;

    tw::GameObject* handsParent = group;
    if (handsOn == HandsOn::Group) {
        if (group) face->transform().setParent(&group->transform(), true);
    } else {
        const tw::Vec3 at = face->transform().position();
        centre = {at.x, at.y};
        handsParent = face;
    }

    tw::GameObject* hour = buildHand(e, look.at(kHourSprite), "Hour Hand", "Hour child", centre, hourAngle,
                                     tw::Vec3::one(), handsParent);
    c.hourHand = hour;
    // Relies on buildHand giving the pivot exactly one child, the sprite object.
    c.hourHandchild = &hour->transform().getChild(0)->gameObject();
    tw::GameObject* minute = buildHand(e, look.at(kMinuteSprite), "minute Hand", "minute child", centre,
                                       minuteAngle, kMinuteScale, handsParent);
    c.minuteHand = minute;
    c.minuteHandchild = &minute->transform().getChild(0)->gameObject();
    return c;
}

}  // namespace tapwise::clockface
