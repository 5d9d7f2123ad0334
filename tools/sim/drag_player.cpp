/*
 * Plays one drag as a press, interpolated moves and a release, one per step() call, with frame_ as
 * both progress counter and idle mark (-1).
 */
#include "tools/sim/drag_player.hpp"

#include <algorithm>

#include "app/home_btn_pressed.hpp"
#include "engine/input/pointer.hpp"

namespace tapwise::sim {

bool leavesTheGame(const tw::GameObject* pressed) {
    return pressed && pressed->getComponent<HomeBtnPressed>() != nullptr;
}

void DragPlayer::start(tw::Vec3 from, tw::Vec3 to, int moves) {
    from_ = from;
    to_ = to;
    // Zero or negative counts become one, so a move to the end point still comes before the
    // release.
    moves_ = std::max(1, moves);
    frame_ = 0;
}

void DragPlayer::step(tw::PointerSystem& pointer) {
    if (frame_ < 0) return;
    if (frame_ == 0) {
        const tw::Vec2 at = tw::PointerSystem::worldToScreen(from_);
        if (leavesTheGame(pointer.pick(at))) {
            // Nothing has been pressed yet, so going idle here owes no release.
            frame_ = -1;
            return;
        }
        pointer.press(at);
    } else if (frame_ <= moves_) {
        // With moves_ = 8, frames 1 to 8 give t = 0.125 to 1; frame 9 releases.
        const float t = static_cast<float>(frame_) / static_cast<float>(moves_);
        const tw::Vec3 at{from_.x + (to_.x - from_.x) * t, from_.y + (to_.y - from_.y) * t, 0.f};
        pointer.move(tw::PointerSystem::worldToScreen(at));
    } else {
        pointer.release(tw::PointerSystem::worldToScreen(to_));
        frame_ = -1;
        return;
    }
    ++frame_;
}

}  // namespace tapwise::sim
