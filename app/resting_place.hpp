#pragma once
#include <optional>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/render/screen.hpp"

namespace tapwise {

/**
 * Where a piece let go may stay so that a finger can get it again: wholly on
 * the board (Screen::board(), the part of the window the camera shows) and
 * overlapping nothing that would take a press before it: the interface
 * buttons and fields (the ad banner among them) and the scenes' world
 * buttons (a TapBinding on a collider, the home button among them).
 *
 * Everything is measured in window pixels through the main camera. A piece's
 * extent is what is seen of it: an interface object's rectangle, else its
 * sprite's bounds, else (neither) its hittable colliders, else its position.
 * What takes presses counts by its hit area.
 */
namespace resting {

/** The piece's extent on screen; nullopt without a main camera. */
[[nodiscard]] std::optional<tw::PixelRect> extentOf(const tw::GameObject& piece);

/** The screen rectangles of what would take a press instead of the piece (the piece's own tree excluded). */
[[nodiscard]] std::vector<tw::PixelRect> pressTakers(const tw::Engine& engine, const tw::GameObject& piece);

/**
 * The world position closest to where the piece lies now at which it rests
 * wholly on the board and clear of every press taker: first the piece moved
 * onto the board, then moved just out of the way of what it covers (above
 * the banner, beside a button), then `fallback` (where it was picked up)
 * moved onto the board. When none of them is clear (a full-screen ad covers
 * everything) the first is taken. Depth is kept. Without a main camera the
 * piece's own position is returned.
 */
[[nodiscard]] tw::Vec3 restingPlace(const tw::GameObject& piece, tw::Vec3 fallback);

}  // namespace resting
}  // namespace tapwise
