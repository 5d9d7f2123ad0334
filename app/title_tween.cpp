/*
 * Hands its object to a single moveFrom tween on start and keeps no state.
 */
#include "app/title_tween.hpp"

#include "engine/tween/tween.hpp"

namespace tapwise {

void TitleTween::start() {
    tw::Tween::moveFrom(&gameObject(), tw::TweenArgs{}.withY(14.f).withEase(tw::Ease::Spring).withTime(1.f));
}

}  // namespace tapwise
