/*
 * Makes the home button pulse and, when pressed, announces the end of the scene and loads the
 * category screen.
 */
#include "app/home_btn_pressed.hpp"

#include "app/audio_manager.hpp"
#include "engine/messages/dispatcher.hpp"
#include "engine/tween/tween.hpp"

namespace tapwise {

void HomeBtnPressed::awake() {
    // The scene reaches the method by this string, so renaming it here breaks the binding.
    defineMethod("HomeBtnPress", [this](const tw::Params&) { HomeBtnPress(); });
}

void HomeBtnPressed::start() {
    transform().setLocalScale({0.85f, 0.85f, 1.f});
    tw::Tween::scaleTo(&gameObject(), tw::TweenArgs{}
                                          .withX(0.75f)
                                          .withY(0.75f)
                                          .withEase(tw::Ease::Linear)
                                          .withLoop(tw::Loop::PingPong)
                                          .withTime(0.6f));
}

void HomeBtnPressed::HomeBtnPress() {
    AudioManager::playPopButton();
    // Sent before the load is requested, while this scene's listeners still exist.
    engine().dispatcher().send("OnSceneOver", 1.0f);
    engine().loadScene("LevelScreenScene");
}

}  // namespace tapwise
