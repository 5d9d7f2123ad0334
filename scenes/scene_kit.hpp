#pragma once
// Small builders the scene files share: camera, sprites, world text, bound buttons, world canvases.
#include <string>
#include <string_view>

#include "app/tap_binding.hpp"
#include "engine/core/engine.hpp"
#include "engine/input/collider.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/text_mesh.hpp"
#include "engine/render/ui.hpp"

namespace tapwise::scenekit {

/** Every layout is made for 1024 x 768 pixels = 10.24 x 7.68 world units, origin bottom-left. */
inline constexpr tw::Vec3 kCentre{5.12f, 3.84f, 0.f};
/** The board's shape: every window shows all of it, with bars where the window's shape differs. */
inline constexpr float kBoardAspect = 1024.f / 768.f;
inline const tw::Color kInk = tw::Color::bytes(33, 47, 87);

/** "Main Camera", centred on the layout, showing its full height. */
inline tw::GameObject* addCamera(tw::Engine& e) {
    auto* obj = e.createObject("Main Camera");
    obj->transform().setPosition({kCentre.x, kCentre.y, -10.f});
    auto* cam = obj->addComponent<tw::Camera>();
    cam->orthographicSize = 3.84f;
    return obj;
}

inline tw::GameObject* addSprite(tw::Engine& e, std::string name, std::string_view path, tw::Vec3 at,
                                 int order, tw::GameObject* parent = nullptr, float scale = 1.f) {
    auto* obj = e.createObject(std::move(name), parent);
    if (parent)
        obj->transform().setLocalPosition(at);
    else
        obj->transform().setPosition(at);
    obj->transform().setLocalScale({scale, scale, 1.f});
    auto* sr = obj->addComponent<tw::SpriteRenderer>();
    sr->sprite = tw::Sprite::load(path);
    sr->sortingOrder = order;
    return obj;
}

inline tw::TextMesh* addText(tw::Engine& e, std::string name, std::string text, tw::Vec3 at, float fontSize,
                             tw::Color color, int order, tw::GameObject* parent = nullptr) {
    auto* obj = e.createObject(std::move(name), parent);
    if (parent)
        obj->transform().setLocalPosition(at);
    else
        obj->transform().setPosition(at);
    auto* tm = obj->addComponent<tw::TextMesh>();
    tm->text = std::move(text);
    tm->fontSize = fontSize;
    tm->color = color;
    tm->sortingOrder = order;
    return tm;
}

/**
 * A tappable sprite: a box collider the size of the sprite and a binding
 * that calls `method` (with `argument`) on the button's own components. The
 * caller adds the component that offers the method.
 */
inline tw::GameObject* addButton(tw::Engine& e, std::string name, std::string_view sprite, tw::Vec3 at,
                                 int order, std::string method, tw::Value argument = {}, float scale = 1.f) {
    auto* obj = addSprite(e, std::move(name), sprite, at, order, nullptr, scale);
    obj->addComponent<tw::BoxCollider2D>();
    auto* bind = obj->addComponent<TapBinding>();
    bind->method = std::move(method);
    bind->argument = std::move(argument);
    return obj;
}

/** A world canvas over the whole layout: canvas pixels from the layout's centre, 100 per world unit. */
inline tw::GameObject* addWorldCanvas(tw::Engine& e, std::string name, int sortingOrder) {
    auto* obj = e.createObject(std::move(name));
    obj->transform().setPosition(kCentre);
    obj->transform().setLocalScale({tw::Canvas::kWorldScale, tw::Canvas::kWorldScale, 1.f});
    auto* canvas = obj->addComponent<tw::Canvas>();
    canvas->mode = tw::Canvas::Mode::World;
    canvas->sortingOrder = sortingOrder;
    return obj;
}

}  // namespace tapwise::scenekit
