#pragma once
// The parent-area screens as the app builds them: the title first (it makes
// the music and button-sound players), then the screen under test, with taps
// on world buttons and on interface buttons, and the recorder of the URL
// opener to read what would have opened.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.hpp"
#include "engine/backend/headless/runner.hpp"
#include "engine/input/pointer.hpp"
#include "engine/messages/dispatcher.hpp"
#include "engine/net/url_opener.hpp"
#include "engine/render/ui.hpp"
#include "engine/render/ui_system.hpp"
#include "engine/storage/prefs.hpp"
#include "parent/parent_lock.hpp"
#include "scenes/register.hpp"
#include "tests/app/app_test_support.hpp"

namespace parenttest {

class ParentWorld : public ::testing::Test {
  protected:
    apptest::RealData data;
    std::unique_ptr<tw::HeadlessRunner> run;

    void SetUp() override {
        tw::Prefs::close();
        tw::Prefs::deleteAll();  // nothing stored from an earlier test in this process
    }

    /** Opens the title (which makes the survivors), then `scene`. */
    void openAt(const std::string& scene) {
        run.reset();
        run = std::make_unique<tw::HeadlessRunner>();
        tapwise::registerScenes(run->engine());
        run->load("MenuScreenScene");
        run->frames(1);
        if (scene != "MenuScreenScene") {
            run->load(scene);
            run->frames(1);
        }
    }
    tw::Engine& engine() { return run->engine(); }
    tw::GameObject* find(const std::string& name) { return run->find(name); }

    /** Steps until a press would reach something again: a grown-up looks at a new screen or card first. */
    void waitForTheSettle() {
        while (engine().system<tw::PointerSystem>().settling()) run->frames(1);
    }
    /** A tap on a world button (through its collider) once the screen has settled: press and release. */
    void tap(const std::string& name) {
        waitForTheSettle();
        auto* obj = find(name);
        ASSERT_NE(obj, nullptr) << name;
        engine().system<tw::PointerSystem>().tapObject(obj);
        run->frames(2);
    }
    /** A tap on an interface button (gate, pop-up, tabs) once the screen has settled. */
    void tapUI(const std::string& name) {
        waitForTheSettle();
        auto* obj = find(name);
        ASSERT_NE(obj, nullptr) << name;
        engine().system<tw::UISystem>().tap(obj);
        run->frames(2);
    }
    tapwise::ParentLock* gate() { return engine().findObjectOfType<tapwise::ParentLock>(); }
    /** Types a year into the gate's field as the keyboard would, then taps the tick. */
    void answerGate(const std::string& year) {
        auto* g = gate();
        ASSERT_NE(g, nullptr);
        ASSERT_TRUE(g->panelShown());
        g->textInput->setText(year);
        tapUI("GateConfirm");
    }
    const std::vector<std::string>& opened() { return engine().system<tw::UrlOpener>().opened(); }
    size_t pops() { return engine().system<tw::AudioSystem>().startedClips("AudioManager").size(); }
    /** How often a message was sent so far. */
    int sent(const std::string& message) {
        int n = 0;
        for (const auto& s : engine().dispatcher().history())
            if (s.message == message) ++n;
        return n;
    }
};

}  // namespace parenttest
