// The screen the question counter opens after five questions: a word of
// praise and a way back to the category screen.
#include "app/touch_controller.hpp"
#include "scenes/register.hpp"
#include "scenes/scene_kit.hpp"

namespace tapwise {

using namespace scenekit;

void buildProgressScene(tw::Engine& e) {
    addCamera(e);
    addSprite(e, "Background", "sprites/board/background", kCentre, -10);
    addText(e, "Heading", "Great work!", {5.12f, 5.2f, 0.f}, 9.f, kInk, 1);
    addText(e, "Subtitle", "Five questions done. Ready for more?", {5.12f, 4.1f, 0.f}, 4.f, kInk, 1);
    auto* back = addButton(e, "BackButton", "sprites/ui/home", {5.12f, 2.4f, 0.f}, 2, "changeScene",
                           "LevelScreenScene");
    back->addComponent<TouchController>();
}

}  // namespace tapwise
