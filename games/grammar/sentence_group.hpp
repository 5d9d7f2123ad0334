#pragma once
#include <string>

#include "engine/core/engine.hpp"

namespace tw {
class UIText;
}

namespace tapwise::grammar {

// Helpers on the sentence games' group object (an interface rectangle with a
// fade) and the word objects made under it from the word template (an
// interface text whose rectangle takes the size of its text). Every helper
// does nothing with a missing object.

/** The group's fade, 0 (unseen) to 1. */
void setFade(tw::GameObject* group, float alpha);
/** The group's fade; 1 when it has none. */
[[nodiscard]] float fadeOf(const tw::GameObject* group);
/** Marks every child of the group for destroy; the group itself stays. */
void destroyChildren(tw::GameObject* group);
/** Sets the group's width, keeping its height. */
void setGroupWidth(tw::GameObject* group, float width);

/** The interface text on a word object. */
[[nodiscard]] tw::UIText* textOf(tw::GameObject* word);
/**
 * Makes a copied word object the group's child at local (0, 0, 0), switched
 * on, at scale 1, with `text` at `fontSize` in `color`; its rectangle has
 * the size of the text right away.
 */
void dressWord(tw::GameObject* word, tw::GameObject* group, const std::string& text, int fontSize,
               tw::Color color);
/** Width and height of the word's rectangle (0 x 0 without one). */
[[nodiscard]] tw::Vec2 sizeOf(const tw::GameObject* word);
/** Adds the box collider a word is tapped or measured by: offset half a width right, `scale` x its size. */
void addWordCollider(tw::GameObject* word, float scale);
/** Whether the word's box collider is on. */
[[nodiscard]] bool colliderOn(const tw::GameObject* word);
/** Switches the word's box collider off. */
void switchColliderOff(tw::GameObject* word);

}  // namespace tapwise::grammar
