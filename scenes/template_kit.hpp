#pragma once
// Small builders the template files share: a sprite or a world text on a
// template's object, a child "Text", and a tappable sprite with a label.
#include <utility>

#include "engine/core/engine.hpp"
#include "engine/input/collider.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/text_mesh.hpp"

namespace tapwise::templatekit {

/** A sprite renderer on `o` drawn at `order`. */
inline tw::SpriteRenderer* addSprite(tw::GameObject& o, tw::SpritePtr sprite, int order) {
    auto* r = o.addComponent<tw::SpriteRenderer>();
    r->sprite = std::move(sprite);
    r->sortingOrder = order;
    return r;
}

/** A world text on `o`, empty until a game writes it. */
inline tw::TextMesh* addText(tw::GameObject& o, float fontSize, tw::Color color, int order) {
    auto* t = o.addComponent<tw::TextMesh>();
    t->fontSize = fontSize;
    t->color = color;
    t->sortingOrder = order;
    return t;
}

/** A child "Text" of `root` at `offset` (local) with a world text; games find it with getComponentInChildren.
 */
inline tw::TextMesh* addChildText(tw::GameObject& root, tw::Vec3 offset, float fontSize, tw::Color color,
                                  int order) {
    tw::GameObject* child = root.engine().createObject("Text", &root);
    child->transform().setLocalPosition(offset);
    return addText(*child, fontSize, color, order);
}

/**
 * A tappable sprite: a box collider `face` in size on `root` and a white
 * child "Text" at `textOffset`. Returns the label, for its rectangle.
 */
inline tw::TextMesh* addTextButton(tw::GameObject& root, tw::SpritePtr sprite, int spriteOrder, tw::Vec2 face,
                                   tw::Vec3 textOffset, float fontSize, int textOrder) {
    addSprite(root, std::move(sprite), spriteOrder);
    root.addComponent<tw::BoxCollider2D>()->size = face;
    return addChildText(root, textOffset, fontSize, tw::Color::white(), textOrder);
}

}  // namespace tapwise::templatekit
