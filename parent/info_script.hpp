#pragma once
#include <string>

#include "engine/core/engine.hpp"

namespace tapwise {

/**
 * Slides the object named "settingGroup" into view (world y 0) and out
 * again (y -8) with one button, over 1 s with the default ease-out; x and z
 * stay. Whether the group is in view is one flag shared by every InfoScript,
 * reset to out of view whenever an InfoScript starts, whatever the group's
 * position then.
 */
class InfoScript : public tw::Component {
  public:
    /** 0: the group is out of view, 1: in view. Shared by every InfoScript. */
    static int showSetting;
    /** "settingGroup", found when this object starts. */
    tw::Handle<tw::GameObject> settingObject;

    /** Declares tapSettings (string "arg", not read) for the scene's binding. */
    void awake() override;
    /** Finds "settingGroup" and resets showSetting to 0. */
    void start() override;
    /** Slides the group in when it is out, out when it is in. */
    void tapSettings(const std::string& tapString);
};

}  // namespace tapwise
