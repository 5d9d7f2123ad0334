/*
 * Chains clips by timed waits on their lengths, not by watching playback.
 */
#include "app/clip_chain.hpp"

namespace tapwise {

tw::Routine playClipChain(std::function<tw::ClipPtr(int)> part, int count,
                          std::function<void(const tw::ClipPtr&)> play, std::function<bool()> stopped) {
    tw::ClipPtr started = part(1);
    play(started);
    for (int next = 2; next <= count; ++next) {
        if (!part(next) || !started) co_return;
        co_await tw::WaitSeconds{started->length()};
        if (stopped && stopped()) co_return;
        // Fetched afresh, as the part may have changed during the wait; an empty one still reaches
        // play, and the next pass then ends the chain.
        started = part(next);
        play(started);
    }
}

}  // namespace tapwise
