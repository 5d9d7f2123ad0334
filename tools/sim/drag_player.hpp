#pragma once
#include "engine/core/math.hpp"

namespace tw {
class GameObject;
class PointerSystem;
}  // namespace tw

namespace tapwise::sim {

/**
 * One scripted drag, the way a finger makes it: a press at a world point,
 * moves over several frames, and a release at another point. The simulator
 * calls step() once before every frame; while a drag is under way nothing
 * else touches the pointer. A drag whose press would land on the home
 * button (leavesTheGame) is dropped before it begins: a child playing
 * carelessly still plays on, and a run that left the game would measure
 * nothing.
 */
/** Whether a press on `pressed` would take the player out of the game (the game scene's home button). */
[[nodiscard]] bool leavesTheGame(const tw::GameObject* pressed);

class DragPlayer {
  public:
    /** Frames between the press and the release, moves included. */
    static constexpr int kDefaultMoves = 8;

    /** Starts a drag from `from` to `to` (world points, z ignored). A drag under way is replaced. */
    void start(tw::Vec3 from, tw::Vec3 to, int moves = kDefaultMoves);
    /** Whether a drag is under way (its release not yet queued). */
    [[nodiscard]] bool busy() const { return frame_ >= 0; }
    /** Queues this frame's part of the drag: the press, one move, or the release. */
    void step(tw::PointerSystem& pointer);

  private:
    tw::Vec3 from_{}, to_{};
    int moves_ = kDefaultMoves;
    int frame_ = -1;
};

}  // namespace tapwise::sim
