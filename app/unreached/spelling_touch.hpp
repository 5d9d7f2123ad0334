#pragma once
#include "engine/core/engine.hpp"

namespace tapwise {

/**
 * A component of the spelling game's set with no behaviour: nothing happens
 * when its object starts or is pressed. No scene adds it; the tiles carry
 * DragSpelling.
 */
class SpellingTouch : public tw::Component {};

}  // namespace tapwise
