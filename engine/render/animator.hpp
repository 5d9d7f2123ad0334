#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/engine.hpp"

namespace tw {

/**
 * Plays named states at once: each state shows a sprite on the object's
 * SpriteRenderer (or, on an interface object, its UIImage). An unknown state
 * is logged and changes nothing. A state whose sprite is missing still
 * becomes current and shows no picture. The history lists every state
 * played through play(), in order (the first state shown at creation is
 * not a play and is not listed); it keeps the newest kMaxHistory, so a
 * mascot that plays for hours does not grow it without end.
 */
class Animator : public Component {
  public:
    /** State name -> sprite path (the scene fills it). */
    std::vector<std::pair<std::string, std::string>> states;
    /** States kept in the history; a full history first drops its older half. */
    static constexpr size_t kMaxHistory = 1024;

    /** Shows the state's sprite now and records the state; unknown names log "Animator has no state <name>".
     */
    void play(std::string_view state);
    [[nodiscard]] const std::string& currentState() const { return current_; }
    [[nodiscard]] const std::vector<std::string>& history() const { return history_; }
    /** Shows the first state, if any. */
    void awake() override;
    /** Shows the current state again when the picture component was added after the animator. */
    void start() override;

  private:
    [[nodiscard]] const std::string* spriteOf(std::string_view state) const;
    void show(const std::string& spritePath);
    std::string current_;
    std::vector<std::string> history_;
};

}  // namespace tw
