/*
 * Follows the board's size while the app runs: start() looks up the camera component once and
 * update() reuses it, while the board is read again each frame, so a resize takes effect at the
 * next update. Without a camera the object is still scaled.
 */
#include "app/unreached/screen_scaler.hpp"

#include "engine/core/log.hpp"
#include "engine/render/screen.hpp"

namespace tapwise {

ScreenScaler* ScreenScaler::Instance() {
    return kept();
}

void ScreenScaler::awake() {
    keepFirst(this, false);
}

void ScreenScaler::start() {
    // The screen it fits to is the board: the part of the window the app's pictures show in.
    screenWidth = static_cast<int>(tw::Screen::board().w);
    screenHeight = static_cast<int>(tw::Screen::board().h);
    originalWidth = 1024;
    originalHeight = 768;
    auto* camObj = camera.get();
    c = camObj ? camObj->getComponent<tw::Camera>() : nullptr;
    if (auto* cam = c.get())
        cam->orthographicSize = 3.84f;
    else
        tw::log("ScreenScaler: no camera set; only the scale is fitted");
}

void ScreenScaler::update() {
    screenWidth = static_cast<int>(tw::Screen::board().w);
    screenHeight = static_cast<int>(tw::Screen::board().h);
    widthRatio = static_cast<float>(screenWidth) / 1024.f;
    heightRatio = static_cast<float>(screenHeight) / 768.f;
    transform().setLocalScale({widthRatio, heightRatio, 1.f});
    // Half the board's height in world units: 768 pixels give 768 * 0.5 / 100 = 3.84, the size
    // start() sets.
    if (auto* cam = c.get()) cam->orthographicSize = static_cast<float>(screenHeight) * 0.5f / 100.f;
}

}  // namespace tapwise
