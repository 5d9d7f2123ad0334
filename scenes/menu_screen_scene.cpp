// The title screen: the title dropping in, the Play button, the settings
// button, the objects that live across scene loads (category holder, music,
// button sound, the ad manager with both network drivers) and the
// connectivity probe, which asks once each time the title opens.
#include "ads/ad_manager.hpp"
#include "ads/admob_controller.hpp"
#include "ads/net_work_check.hpp"
#include "ads/super_awesome_script.hpp"
#include "app/app_settings.hpp"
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

    // The ad manager first: a later copy of this object goes before its drivers are enabled.
    auto* adObject = e.createObject("AdManager");
    auto* ads = adObject->addComponent<AdManager>();
    ads->url = setting("adConfigAddress");
    ads->AdmobWeight = 40;
    ads->SuperAIntertitialWeight = 30;
    ads->SuperAVideoWeight = 29;
    ads->numberOfActivitiesBetweenAds = 8;
    ads->numberOfScenesBetweenAds = 4;
    ads->admobBanner = true;
    ads->saBanner = false;
    auto* admob = adObject->addComponent<AdmobController>();
    admob->admobAndroidBanner = setting("bannerNetworkBannerUnit");
    admob->admobAndroidInterstitual = setting("bannerNetworkInterstitialUnit");
    auto* childNetwork = adObject->addComponent<SuperAwesomeScript>();
    childNetwork->placementIdBanner = settingNumber("childNetworkBannerPlacement");
    childNetwork->placementIdInterstitial = settingNumber("childNetworkInterstitialPlacement");
    childNetwork->placementIdVideo = settingNumber("childNetworkVideoPlacement");
    childNetwork->TestMode = true;

    e.createObject("NetWorkCheck")->addComponent<NetWorkCheck>()->address = setting("networkProbeAddress");
}

}  // namespace tapwise
