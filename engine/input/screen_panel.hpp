#pragma once
#include "engine/core/engine.hpp"

namespace tw {

/**
 * Marks its object as a panel over the screen (a card, a pop-up, an ad):
 * whenever it shows or hides during play, that is, whenever the object
 * becomes active or inactive in the tree, or goes while it shows, the
 * pointer settles (PointerSystem::screenChanged), so the rest of a burst of
 * taps that opened or closed it reaches nothing. Panels show and hide with
 * GameObject::setActive as usual; every one that covers the screen carries
 * this, so every screen gets the same rule.
 */
class ScreenPanel final : public Component {
  public:
    void onEnable() override;
    void onDisable() override;

  private:
    void changed();
};

}  // namespace tw
