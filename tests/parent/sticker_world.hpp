#pragma once
// A sticker screen on the headless back end, with its stores in a temporary
// folder: the preference file and the app data folder, both kept from one
// visit to the next like a device keeps them. A visit is a fresh engine with
// the preference store opened again from disk, so nothing carries over in
// memory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/drag_script.hpp"
#include "engine/backend/headless/runner.hpp"
#include "engine/core/clock.hpp"
#include "engine/input/collider.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite.hpp"
#include "engine/storage/app_data.hpp"
#include "engine/storage/prefs.hpp"
#include "parent/sticker_controller.hpp"

namespace stickertest {

namespace fs = std::filesystem;

/** The template of the screen's stickers: a sprite, a box collider and a drag handle. */
inline void buildSticker(tw::GameObject& root) {
    auto* sprite = root.addComponent<tw::SpriteRenderer>();
    sprite->sprite = tw::Sprite::solid(90, 90);
    root.addComponent<tw::BoxCollider2D>();
    root.addComponent<tapwise::DragScript>();
}

class StickerWorld : public ::testing::Test {
  protected:
    fs::path dir =
        fs::temp_directory_path() / ("tapwise-stickers-" + std::to_string(::getpid()) + "-" +
                                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::path dataDir = dir / "data";
    fs::path previousData;
    std::unique_ptr<tw::HeadlessRunner> run;
    /** The sticker images the next visit's controller gets (distinct sprites, so an image is told by
     * pointer). */
    std::vector<tw::SpritePtr> images;
    /** Whether the next visit's controller stores what is let go on the board. */
    bool storeReleases = false;

    void SetUp() override {
        fs::remove_all(dir);
        previousData = tw::AppData::folder();
        tw::AppData::setFolder(dataDir);
        tw::Prefs::close();
        tw::Prefs::open(dir);
        for (int i = 0; i < 5; ++i) images.push_back(tw::Sprite::solid(90 + i, 90));
    }
    void TearDown() override {
        run.reset();
        tw::Clock::pinSeed(std::nullopt);
        tw::Prefs::close();
        tw::Prefs::deleteAll();
        tw::AppData::setFolder(previousData);
        fs::remove_all(dir);
    }

    /** The path of a file in the app data folder. */
    fs::path data(const std::string& name) const { return dataDir / name; }

    /**
     * A new visit of the screen: the previous one ends, the preference store is
     * read again from disk, and a scene with one controller (and the templates
     * "prefabs/cat" and "prefabs/star") starts. Returns the controller.
     */
    tapwise::StickerController* visit() {
        run.reset();
        tw::Prefs::close();
        tw::Prefs::open(dir);
        run = std::make_unique<tw::HeadlessRunner>();
        auto& e = run->engine();
        for (const char* name : {"cat", "star"})
            e.registerTemplate(std::string(tapwise::StickerController::kTemplateFolder) + name,
                               tw::Template{name, buildSticker});
        e.registerScene("Stickers", [this](tw::Engine& en) {
            auto* cam = en.createObject("Main Camera");
            cam->transform().setPosition({0, 0, -10});
            cam->addComponent<tw::Camera>()->orthographicSize = 3.84f;
            auto* c = en.createObject("StickerController")->addComponent<tapwise::StickerController>();
            c->stickerObjects = images;
            c->stickerTemplate = tw::Template{"Sticker", buildSticker};
            c->storeReleases = storeReleases;
        });
        run->load("Stickers");
        run->frames(1);
        return controller();
    }
    tapwise::StickerController* controller() {
        return run->engine().findObjectOfType<tapwise::StickerController>();
    }
    tw::Engine& engine() { return run->engine(); }

    /** The index in `images` of the sprite an object shows; -1 for another or none. */
    int imageOf(const tw::GameObject* o) const {
        auto* r = o ? o->getComponent<tw::SpriteRenderer>() : nullptr;
        for (size_t i = 0; r && i < images.size(); ++i)
            if (r->sprite == images[i]) return static_cast<int>(i);
        return -1;
    }
    /** Live objects with this name. */
    int countNamed(const std::string& name) {
        int n = 0;
        for (auto* o : engine().objects())
            if (o->name == name && !o->destroyed()) ++n;
        return n;
    }
    /** The live objects of a list of handles. */
    static std::vector<tw::GameObject*> live(const std::vector<tw::Handle<tw::GameObject>>& handles) {
        std::vector<tw::GameObject*> out;
        for (const auto& h : handles)
            if (auto* o = h.get(); o && !o->destroyed()) out.push_back(o);
        return out;
    }
};

}  // namespace stickertest
