/*
 * Toggles a settings group between its place in view and one below it. The shared flag, not the
 * group's position, decides the direction, and start must find the group before a tap can move it.
 */
#include "parent/info_script.hpp"

#include "engine/core/log.hpp"
#include "engine/tween/tween.hpp"

namespace tapwise {

int InfoScript::showSetting = 0;

void InfoScript::awake() {
    defineMethod("tapSettings", [this](const tw::Params& p) {
        auto it = p.find("arg");
        tapSettings(it == p.end() ? std::string() : it->second.stringOr(""));
    });
}

void InfoScript::start() {
    showSetting = 0;
    settingObject = engine().find("settingGroup");
    if (!settingObject) tw::log("InfoScript: no settingGroup object; the info button does nothing");
}

void InfoScript::tapSettings(const std::string&) {
    float y = 0.f;
    if (showSetting == 0) {
        // The flag flips before the slide begins, so a tap during the slide already asks for the
        // opposite direction.
        showSetting = 1;
        y = 0.f;
    } else if (showSetting == 1) {
        showSetting = 0;
        y = -8.f;
    } else {
        return;
    }
    if (auto* group = settingObject.get()) tw::Tween::moveTo(group, tw::TweenArgs{}.withY(y).withTime(1.f));
}

}  // namespace tapwise
