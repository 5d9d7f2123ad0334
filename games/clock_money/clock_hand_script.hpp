#pragma once
#include <string>

#include "app/drag_handle.hpp"

namespace tapwise {

class ClockSetGame;

/**
 * The drag of a clock hand: a thin face of DragHandle that does not move its
 * object but turns it. Put on the dragged hand's pivot (which carries the
 * box collider) when the question is built. On the press, in every frame
 * while held (also once the pointer has left the thin collider) and on the
 * release, the pivot turns so the hand points from the pivot at the pointer;
 * on the release it logs "sticker placed", turns, logs currentGame and asks
 * the game named by currentGame to judge the hand (checkAngle).
 */
class ClockHandScript : public DragHandle {
  public:
    /** The two games, taken from "GameManager" when the script starts. */
    tw::Handle<ClockSetGame> setHourHand, setMinute;
    /** Which game judges the hand: "setHourHand" or "setMinute"; any other key reaches neither. */
    std::string currentGame;
    tw::Handle<tw::GameObject> gameManager;
    /** The pointer relative to the pivot at the last turn (world units). */
    tw::Vec3 v3Pos{};
    /** Direction from the pivot to the pointer at the last turn: 0 right, 90 up, in [0, 360). */
    float fAngle = 0.f;

    ClockHandScript();

    void start() override;

    /** Turns the pivot towards the pointer: local rotation fAngle - 90 about z. */
    void turnToPointer();

  private:
    void released();
};

}  // namespace tapwise
