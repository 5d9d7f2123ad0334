/*
 * Provides a single kept instance, created on demand, and fills the scene with a hat object and a
 * label text when it starts. Instance() and awake() work together: adding the component is what
 * registers it, so the kept pointer is read again after creation.
 */
#include "app/unreached/game_manager.hpp"

#include "engine/core/log.hpp"
#include "engine/core/random.hpp"
#include "engine/core/text.hpp"
#include "engine/input/collider.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/text_mesh.hpp"
#include "engine/render/ui.hpp"

namespace tapwise {

GameManager* GameManager::Instance() {
    if (!kept()) {
        auto* e = tw::Engine::current();
        // Without a running engine there is nowhere to create the object, so callers must expect
        // null.
        if (!e) return nullptr;
        auto* obj = e->createObject("GameManagerObject");
        obj->addComponent<GameManager>();  // its awake registers it
    }
    return kept();
}

void GameManager::awake() {
    keepFirst(this);
}

void GameManager::start() {
    // The fixed seed makes the draw logged next repeatable from run to run.
    tw::Random::seed(23);
    tw::log(tw::toText(tw::Random::value()));

    auto* hat = engine().createObject("quenNEWGAMEOBJECT");
    auto* sprite = hat->addComponent<tw::SpriteRenderer>();
    sprite->sprite = tw::Sprite::load("Objects/hat");
    sprite->sortingOrder = 1;
    hat->addComponent<tw::BoxCollider2D>();
    hat->transform().setPosition({3, 3, 0});
    hat->transform().setLocalScale({0.6f, 0.6f, 0});

    gText = engine().find("GUI Text");
    auto* label = gText.get();
    if (!label) {
        tw::log("GameManager: no \"GUI Text\" object");
        return;
    }
    // Interface text is preferred; world text is tried only when the label has none.
    if (auto* ui = label->getComponent<tw::UIText>())
        ui->setText("New Text");
    else if (auto* world = label->getComponent<tw::TextMesh>())
        world->text = "New Text";
}

}  // namespace tapwise
