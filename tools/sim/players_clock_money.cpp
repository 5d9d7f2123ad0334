// The simulator's players of the clock and money games. The reading and
// money games are tapped through NewTouch and need none of their own; the
// two set-the-clock games are answered by dragging a hand.
#include <cmath>
#include <random>

#include "engine/input/collider.hpp"
#include "games/clock_money/clock_set_game.hpp"
#include "games/clock_money/clock_variant.hpp"
#include "tools/sim/players.hpp"

namespace tapwise::sim {

namespace {

/** How far from the pivot the right player lets go: far enough that a pixel is well under a degree. */
constexpr float kReleaseRadius = 1.5f;
/** The layout's world size (10.24 x 7.68 units, origin bottom-left). */
constexpr float kWorldWidth = 10.24f, kWorldHeight = 7.68f;

tw::Vec3 anywhere(std::mt19937& rng) {
    std::uniform_real_distribution<float> x(0.f, kWorldWidth), y(0.f, kWorldHeight);
    return {x(rng), y(rng), 0.f};
}

/** The point `radius` from the pivot where a hand at pivot angle `angle` points (0 up, counter-clockwise). */
tw::Vec3 pointedAt(tw::Vec3 pivot, float angle, float radius) {
    const float rad = (angle + 90.f) * tw::kDegToRad;
    return {pivot.x + radius * std::cos(rad), pivot.y + radius * std::sin(rad), 0.f};
}

/**
 * One turn of a set-the-clock game. The right player presses on the hand,
 * drags it over several frames and lets go pointing at the target. The
 * random player, as the tap player picks any live answer, mostly drags the
 * hand to a clock number drawn at random (so its questions end now and then)
 * and otherwise drags from the hand, or from anywhere, to anywhere. Nothing
 * is done once the hand has gone dead (the question is ending).
 */
void playSetHand(Turn& turn) {
    auto* game = dynamic_cast<ClockSetGame*>(turn.game);
    tw::GameObject* hand = game ? game->draggedHand() : nullptr;
    auto* box = hand ? hand->getComponent<tw::BoxCollider2D>() : nullptr;
    if (!box || !box->hittable()) return;
    const tw::Vec3 grab = box->worldCenter();
    const tw::Vec3 pivot = hand->transform().position();
    if (turn.who == Player::Right) {
        tw::GameObject* target = game->tempObjAnswer.get();
        if (target)
            turn.drag.start(grab, pointedAt(pivot, target->transform().eulerAngles().z, kReleaseRadius));
        return;
    }
    std::uniform_int_distribution<int> kind(0, 3), number(1, 12);
    switch (kind(turn.rng)) {
        case 0:
            turn.drag.start(grab, anywhere(turn.rng));
            break;
        case 1:
            turn.drag.start(anywhere(turn.rng), anywhere(turn.rng));
            break;
        default:
            turn.drag.start(grab,
                            pointedAt(pivot, -30.f * static_cast<float>(number(turn.rng)), kReleaseRadius));
            break;
    }
}

}  // namespace

void addClockMoneyPlayers(Players& players) {
    players.add(kSetHourHandVariant.className, playSetHand);
    players.add(kSetMinuteVariant.className, playSetHand);
}

}  // namespace tapwise::sim
