#pragma once
#include "engine/core/engine.hpp"

namespace tapwise {

/** Drops its object in from world y 14 to its place in 1 s (spring ease) when it starts. */
class TitleTween : public tw::Component {
  public:
    void start() override;
};

}  // namespace tapwise
