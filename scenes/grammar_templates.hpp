#pragma once
#include <string_view>

#include "engine/core/engine.hpp"

namespace tapwise {

// Resource path of the grammar games' template.
/**
 * A word of a sentence (and a mark copy): an interface text whose rectangle
 * takes the size of its text, pivoted at its left end at mid height, laid
 * out from its group's centre.
 */
inline constexpr std::string_view kGrammarWordTemplate = "templates/grammar/word";

/** Registers the template above on the engine (again: replaces it). */
void registerGrammarTemplates(tw::Engine& engine);

/**
 * Configures the grammar games on the game scene's "GameManager": makes the
 * world-space canvas "GrammarCanvas" with the faded-out groups "WordGroup"
 * (shared by the three word-class games) and "PunctuationGroup", adds
 * NounGame, VerbGame, AdjectiveGame and PunctuationGame, and sets their
 * template and group. Registers the template first, so a scene needs this
 * one call.
 */
void addGrammarGames(tw::GameObject& gameManager);

}  // namespace tapwise
