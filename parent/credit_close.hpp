#pragma once
#include <string>

#include "engine/core/engine.hpp"

namespace tapwise {

/**
 * A tap target on the credits screen (an object with a collider), whose
 * meaning is the key set on it: "close" only sounds the button sound;
 * "tandrel", the maker's name, asks the parental gate for the maker's site
 * ("PARENTGATE" "TDSITE") without a sound, so the site opens only through the
 * gate and the credits screen's answer. Any other key does nothing.
 */
class CreditClose : public tw::Component {
  public:
    /** The target's key. */
    std::string tapped;

    void onPointerDown() override;
};

}  // namespace tapwise
