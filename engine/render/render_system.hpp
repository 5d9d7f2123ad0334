#pragma once
#include <functional>

#include "engine/core/engine.hpp"
#include "engine/render/draw_list.hpp"

namespace tw {

/**
 * Builds the frame's draw list in the draw phase: sprites, world texts,
 * particles and the interface canvas of active objects. Order: interface
 * after world; within the world by sorting order, then farther z first,
 * then creation order.
 */
class RenderSystem : public Subsystem {
  public:
    explicit RenderSystem(Engine& e) : engine_(e) {}
    void onDraw() override;
    [[nodiscard]] int order() const override { return 100; }

    [[nodiscard]] const DrawList& drawList() const { return list_; }
    /** Rebuilds the list now (tests and screenshots between frames). */
    const DrawList& rebuild();

    /** Extra producers (particles, the canvas) add their items through this. */
    using Producer = std::function<void(DrawList&)>;
    void addProducer(Producer p) { producers_.push_back(std::move(p)); }

  private:
    Engine& engine_;
    DrawList list_;
    std::vector<Producer> producers_;
    uint64_t lastHash_ = 0;
};

}  // namespace tw
