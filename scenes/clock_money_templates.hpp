#pragma once
#include <string_view>

#include "engine/core/engine.hpp"

namespace tapwise {

// Resource paths of the clock and money games' templates.
/** A clock game's time button: sprite, box collider, child "Text" (white). */
inline constexpr std::string_view kClockLabelButtonTemplate = "templates/clock_money/clock-label-button";
/** A money game's amount or name button: sprite, box collider, child "Text" (white). */
inline constexpr std::string_view kMoneyButtonTemplate = "templates/clock_money/money-button";

/** Resource folder of the family's sprites. */
inline constexpr std::string_view kClockMoneySprites = "sprites/clock_money/";
/** The clock games' sprite list, in order: hour hand, minute hand, face. */
inline constexpr std::string_view kClockSprites[] = {"hour-hand", "minute-hand", "clock-face"};
/** The coin pictures by money index: 1 cent, 10 cents, one dollar, 50 cents, 5 cents, 25 cents. */
inline constexpr std::string_view kCoinSprites[] = {"coin-1-cent",   "coin-10-cents", "coin-1-dollar",
                                                    "coin-50-cents", "coin-5-cents",  "coin-25-cents"};
/** The note pictures by money index: 1, 2, 5, 10, 20, 50 and 100 dollars. */
inline constexpr std::string_view kNoteSprites[] = {"note-1-dollar",   "note-2-dollars",  "note-5-dollars",
                                                    "note-10-dollars", "note-20-dollars", "note-50-dollars",
                                                    "note-100-dollars"};

/** Registers the templates above on the engine (again: replaces them). */
void registerClockMoneyTemplates(tw::Engine& engine);

/**
 * Configures the clock and money games on the game scene's "GameManager":
 * the six clock games and the four money games, with their templates and
 * sprite lists. Registers the templates first, so a scene needs this one call.
 */
void addClockMoneyGames(tw::GameObject& gameManager);

}  // namespace tapwise
