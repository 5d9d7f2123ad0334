#include "engine/input/screen_panel.hpp"

#include "engine/input/pointer.hpp"

namespace tw {

void ScreenPanel::onEnable() {
    changed();
}

void ScreenPanel::onDisable() {
    changed();
}

void ScreenPanel::changed() {
    // Found, not made: without a pointer system no press waits to be held back, and an engine tearing
    // down makes no new system.
    if (auto* pointer = engine().findSystem<PointerSystem>()) pointer->screenChanged();
}

}  // namespace tw
