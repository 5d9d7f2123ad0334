#pragma once
#include <functional>

#include "engine/audio/audio.hpp"
#include "engine/routine/routine.hpp"

namespace tapwise {

/**
 * The routine behind the spoken-question services: plays part(1) with
 * `play`, then, while the clip just started is not empty and part(next)
 * holds a clip, waits the started clip's length and plays part(next), up to
 * part(count). Parts are read live at every step, so a question queued
 * while it runs is what plays next. When `stopped` is given and answers true
 * once a wait is over, the chain ends there without playing anything more.
 * Lazy until started on a component.
 */
tw::Routine playClipChain(std::function<tw::ClipPtr(int)> part, int count,
                          std::function<void(const tw::ClipPtr&)> play, std::function<bool()> stopped = {});

}  // namespace tapwise
