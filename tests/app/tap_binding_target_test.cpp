// A tap bound to an operation of another object's component: several
// buttons of a screen share one controller.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/tap_binding.hpp"
#include "engine/backend/headless/runner.hpp"
#include "engine/input/collider.hpp"
#include "engine/input/pointer.hpp"

namespace {

// A tap on a button's collider runs the TapBinding beside it, which calls the named method on the
// target object and hands over its argument string. Controller offers that method as BtnTapped and
// records each argument, so the list shows which buttons got through and in what order.
class Controller : public tw::Component {
  public:
    std::vector<std::string> keys;
    void awake() override {
        defineMethod("BtnTapped", [this](const tw::Params& p) { keys.push_back(p.at("arg").stringOr("?")); });
    }
};

TEST(TapBindingTarget, ButtonsReachTheSharedControllerAndAGoneTargetIsLogged) {
    tw::HeadlessRunner run;
    auto& e = run.engine();
    auto* controllerObj = e.createObject("Controller");
    auto* controller = controllerObj->addComponent<Controller>();
    auto button = [&](const char* name, const char* key, float x) {
        auto* b = e.createObject(name);
        b->transform().setPosition({x, 0, 0});
        b->addComponent<tw::BoxCollider2D>();
        auto* bind = b->addComponent<tapwise::TapBinding>();
        bind->method = "BtnTapped";
        bind->argument = key;
        bind->setTarget(controllerObj);
        return b;
    };
    auto* music = button("MusicButton", "music", -2);
    auto* privacy = button("PrivacyButton", "privacy", 2);
    run.frames(1);
    auto& pointer = e.system<tw::PointerSystem>();
    pointer.tapObject(music);
    run.frames(2);
    pointer.tapObject(privacy);
    run.frames(2);
    EXPECT_EQ(controller->keys, (std::vector<std::string>{"music", "privacy"}));

    // The button and its binding outlive their target here. The frame after destroy lets the
    // removal take effect, so the tap has to end in a log line that names the button and the
    // method, with no call made.
    e.destroy(controllerObj);
    run.frames(1);
    pointer.tapObject(music);
    run.frames(2);
    EXPECT_TRUE(run.logs().contains("TapBinding: nothing on MusicButton's target offers BtnTapped"));
}

}  // namespace
