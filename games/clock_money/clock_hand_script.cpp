/*
 * Turns the pivot of a clock hand after the pointer and hands the result over for judging. The
 * constructor wires press, drag and release to the same turning step; start looks up both possible
 * games once, and the release picks one of them by currentGame, which must be set by then.
 */
#include "games/clock_money/clock_hand_script.hpp"

#include <cmath>

#include "app/game_catalogue.hpp"
#include "engine/core/log.hpp"
#include "games/clock_money/clock_set_game.hpp"
#include "games/clock_money/clock_variant.hpp"

namespace tapwise {

namespace {

constexpr float kRadToDeg = 57.29578f;

// A missing holder and a game of another class both give nullptr, which released copes with.
ClockSetGame* setGameOn(const tw::GameObject* holder, std::string_view name) {
    return holder ? dynamic_cast<ClockSetGame*>(findGame(*holder, name)) : nullptr;
}

}  // namespace

ClockHandScript::ClockHandScript() {
    follows = false;
    onGrab = [this](DragHandle&) { turnToPointer(); };
    onDragged = [this](DragHandle&) { turnToPointer(); };
    onRelease = [this](DragHandle&) { released(); };
}

void ClockHandScript::start() {
    gameManager = engine().find("GameManager");
    setHourHand = setGameOn(gameManager.get(), kSetHourHandVariant.className);
    setMinute = setGameOn(gameManager.get(), kSetMinuteVariant.className);
}

void ClockHandScript::turnToPointer() {
    const tw::Vec3 pointer = pointerWorld();
    const tw::Vec3 pivot = transform().position();
    v3Pos = {pointer.x - pivot.x, pointer.y - pivot.y, 0.f};
    fAngle = std::atan2(v3Pos.y, v3Pos.x) * kRadToDeg;
    // std::atan2 answers in -180 to 180. A pointer down and left by equal amounts gives -135,
    // stored as 225; less 90 for a sprite that points up when unturned, the pivot turns to 135.
    if (fAngle < 0.f) fAngle += 360.f;
    transform().setLocalEulerAngles({0.f, 0.f, fAngle - 90.f});
}

void ClockHandScript::released() {
    tw::log("sticker placed");
    // Turned once more before judging, because checkAngle reads the pivot's angle and not the
    // pointer.
    turnToPointer();
    tw::log(currentGame);
    const ClockSetVariant* variant = nullptr;
    ClockSetGame* game = nullptr;
    if (currentGame == kSetHourHandVariant.handKey) {
        variant = &kSetHourHandVariant;
        game = setHourHand.get();
    } else if (currentGame == kSetMinuteVariant.handKey) {
        variant = &kSetMinuteVariant;
        game = setMinute.get();
    }
    // An unknown key leaves both pointers null and ends here silently; only a known key whose game
    // was not found logs the line.
    if (game)
        game->checkAngle(&gameObject());
    else if (variant)
        tw::log("ClockHandScript: no " + std::string(variant->className) +
                " on \"GameManager\"; the hand is not judged");
}

}  // namespace tapwise
