#pragma once
#include <functional>

#include "engine/core/engine.hpp"
#include "engine/render/draw_list.hpp"

namespace tw {

class Camera;

/**
 * Builds the frame's draw list in the draw phase: sprites, world texts,
 * particles and the interface canvas of active objects. Order: interface
 * after world; within the world by sorting order, then farther z first,
 * then creation order.
 *
 * Which components draw is known between frames: the renderers of shown
 * objects are looked up by type only when the tree has changed
 * (Engine::treeVersion), and each frame reads their fields into the items
 * of the last frame, in place. Only when an item differs is the list put in
 * order again (and only when an order key moved is it sorted), so a frame
 * in which nothing moved costs one pass over the renderers.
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
    /** A component that draws, on a shown object, in creation order. */
    struct Renderer {
        enum class Kind { Sprite, Text, Particles };
        Kind kind;
        const Component* component;
        const GameObject* object;
    };
    void findRenderers();
    /** Puts the items in painting order into list_.items; `keysMoved`: an order key or the count changed. */
    void order(bool keysMoved);

    Engine& engine_;
    DrawList list_;
    std::vector<Producer> producers_;
    std::vector<Renderer> renderers_;
    uint64_t renderersVersion_ = 0;
    bool renderersKnown_ = false;
    bool built_ = false;
    /** This frame's items in the order they were made; slots are reused, so unchanged items cost no copy. */
    std::vector<DrawItem> made_;
    size_t madeCount_ = 0;
    /** What the producers add this frame (emptied each frame). */
    DrawList extra_;
    /** Painting order: indexes into made_. */
    std::vector<uint32_t> order_;
    std::vector<char> slotChanged_;  // per slot of made_: differs from last frame
    const Camera* camera_ = nullptr;
};

}  // namespace tw
