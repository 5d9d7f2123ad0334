/*
 * Dresses, measures and hides the objects of a sentence, as free functions that keep no state of
 * their own. The order of calls matters: dressWord sets the text and refreshes it, sizeOf then
 * reads the resulting rectangle, and addWordCollider shapes the box from that size.
 */
#include "games/grammar/sentence_group.hpp"

#include "engine/input/collider.hpp"
#include "engine/render/ui.hpp"

namespace tapwise::grammar {

void setFade(tw::GameObject* group, float alpha) {
    if (!group) return;
    auto* fade = group->getComponent<tw::CanvasGroup>();
    // The fade is added on first use, so a group that came without one can still be hidden.
    if (!fade) fade = group->addComponent<tw::CanvasGroup>();
    fade->alpha = alpha;
}

float fadeOf(const tw::GameObject* group) {
    const auto* fade = group ? group->getComponent<tw::CanvasGroup>() : nullptr;
    return fade ? fade->alpha : 1.f;
}

void destroyChildren(tw::GameObject* group) {
    if (!group) return;
    for (tw::GameObject* child : group->children()) group->engine().destroy(child);
}

void setGroupWidth(tw::GameObject* group, float width) {
    auto* rect = group ? group->getComponent<tw::RectTransform>() : nullptr;
    if (rect) rect->setSize(width, rect->height());
}

tw::UIText* textOf(tw::GameObject* word) {
    return word ? word->getComponent<tw::UIText>() : nullptr;
}

void dressWord(tw::GameObject* word, tw::GameObject* group, const std::string& text, int fontSize,
               tw::Color color) {
    if (!word) return;
    if (group) word->transform().setParent(&group->transform(), false);
    word->transform().setLocalPosition({0, 0, 0});
    word->transform().setLocalEulerAngles({0, 0, 0});
    word->setActive(true);
    word->transform().setLocalScale({1, 1, 1});
    if (auto* t = textOf(word)) {
        t->fontSize = fontSize;
        t->text = text;
        t->color = color;
        // Without this refresh, sizeOf could still report the size of the template's text.
        t->refresh();
    }
}

tw::Vec2 sizeOf(const tw::GameObject* word) {
    const auto* rect = word ? word->getComponent<tw::RectTransform>() : nullptr;
    return rect ? tw::Vec2{rect->width(), rect->height()} : tw::Vec2{0, 0};
}

void addWordCollider(tw::GameObject* word, float scale) {
    if (!word) return;
    const tw::Vec2 s = sizeOf(word);
    auto* box = word->addComponent<tw::BoxCollider2D>();
    // The pivot is at the word's left end, so the box moves half a width right to sit over the
    // text: a 120 x 40 word gets offset (60, 0).
    box->offset = {s.x * 0.5f, 0};
    box->size = {s.x * scale, s.y * scale};
}

bool colliderOn(const tw::GameObject* word) {
    const auto* box = word ? word->getComponent<tw::BoxCollider2D>() : nullptr;
    // A word that never got a box reads the same as one switched off.
    return box && box->enabled();
}

void switchColliderOff(tw::GameObject* word) {
    if (auto* box = word ? word->getComponent<tw::BoxCollider2D>() : nullptr) box->setEnabled(false);
}

}  // namespace tapwise::grammar
