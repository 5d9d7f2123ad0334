// The title screen: the title dropping in, the Play button, the settings
// button, and the objects that live across scene loads (category holder,
// music, button sound).
#include "app/audio_manager.hpp"
#include "app/main_app_manager.hpp"
#include "app/music_manager.hpp"
#include "app/play_btn.hpp"
#include "app/title_tween.hpp"
#include "engine/audio/audio.hpp"
#include "parent/setting_touch.hpp"
#include "scenes/register.hpp"
#include "scenes/scene_kit.hpp"

namespace tapwise {

using namespace scenekit;

void buildMenuScreenScene(tw::Engine& e) {
    addCamera(e);
    addSprite(e, "Background", "sprites/board/background", kCentre, -10);

    auto* title = addSprite(e, "Title", "sprites/ui/title", {5.12f, 5.3f, 0.f}, 1);
    title->addComponent<TitleTween>();

    auto* play = addButton(e, "PlayButton", "sprites/ui/play", {5.12f, 2.4f, 0.f}, 2, "tapPlayBtn");
    play->addComponent<PlayBtn>();

    // For grown-ups: the settings, small and in a corner.
    auto* settings = addButton(e, "SettingButton", "sprites/parent/gear", {9.45f, 0.8f, 0.f}, 2,
                               "showSettingScreen", {}, 0.8f);
    settings->addComponent<SettingTouch>();

    // Survivors: the first copy of each is kept, later copies remove themselves.
    e.createObject("MainAppManager")->addComponent<MainAppManager>();

    auto* music = e.createObject("MusicManager");
    music->addComponent<MusicManager>();
    auto* theme = music->addComponent<tw::AudioSource>();
    theme->setClip(tw::AudioClip::load("audio/music/theme"));
    theme->loop = true;
    theme->volume = 0.5f;

    auto* buttons = e.createObject("AudioManager");
    buttons->addComponent<AudioManager>();
    auto* pop = buttons->addComponent<tw::AudioSource>();
    pop->setClip(tw::AudioClip::load("audio/fx/pop"));
}

}  // namespace tapwise
