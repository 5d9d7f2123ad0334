/*
 * Switches an object's picture by named state. Creation shows the first state, play looks up a
 * name, records it and shows its sprite, and start fills in a picture component that is still
 * blank.
 */
#include "engine/render/animator.hpp"

#include "engine/core/log.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/ui.hpp"

namespace tw {

// The first entry wins when a name occurs twice. The pointer refers into states and is invalid
// once that list is reallocated.
const std::string* Animator::spriteOf(std::string_view state) const {
    for (auto& [name, sprite] : states)
        if (name == state) return &sprite;
    return nullptr;
}

void Animator::show(const std::string& spritePath) {
    SpritePtr sprite = Sprite::load(spritePath);
    if (auto* r = gameObject().getComponent<SpriteRenderer>())
        r->sprite = sprite;
    else if (auto* img = gameObject().getComponent<UIImage>())
        img->sprite = sprite;
}

void Animator::play(std::string_view state) {
    const std::string* sprite = spriteOf(state);
    if (!sprite) {
        log("Animator has no state " + std::string(state) + " on " + gameObject().toString());
        return;
    }
    current_ = std::string(state);
    // At 1024 entries the oldest 512 go at once, leaving 513 after the push, so the shifting cost
    // is not paid on each play.
    if (history_.size() >= kMaxHistory)
        history_.erase(history_.begin(), history_.begin() + static_cast<std::ptrdiff_t>(kMaxHistory / 2));
    history_.push_back(current_);
    show(*sprite);
}

void Animator::awake() {
    if (states.empty()) return;
    current_ = states.front().first;
    show(states.front().second);
}

void Animator::start() {
    if (current_.empty()) return;
    auto* r = gameObject().getComponent<SpriteRenderer>();
    auto* img = r ? nullptr : gameObject().getComponent<UIImage>();
    // A sprite already set is left alone.
    bool blank = r ? !r->sprite : (img && !img->sprite);
    if (blank)
        if (const std::string* sprite = spriteOf(current_)) show(*sprite);
}

}  // namespace tw
