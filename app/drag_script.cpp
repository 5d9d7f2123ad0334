/*
 * Adds a drop report to the base drag: start() looks up the receiver once, and each release of a
 * held object passes spriteNumber to it.
 */
#include "app/drag_script.hpp"

#include "engine/core/log.hpp"

namespace tapwise {

void DragScript::start() {
    gameManager_ = engine().find("GameManager");
    punctuation_.reset();
    if (auto* holder = gameManager_.get())
        for (const auto& c : holder->components())
            if (!c->removed() && dynamic_cast<MarkDropTarget*>(c.get())) {
                punctuation_ = c.get();
                break;
            }
}

MarkDropTarget* DragScript::dropTarget() const {
    return dynamic_cast<MarkDropTarget*>(punctuation_.get());
}

void DragScript::onPointerUp() {
    // Checked before the base call, which clears the held state; a release without a grab must
    // report nothing.
    if (!held()) return;
    DragHandle::onPointerUp();
    tw::log("sticker placed");
    if (MarkDropTarget* target = dropTarget()) target->dropPunctuation(spriteNumber);
}

}  // namespace tapwise
