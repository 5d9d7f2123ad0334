#pragma once
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/engine.hpp"

namespace tw {

/**
 * The one pointer (the mouse, or the first finger), fed by the back end or
 * a test script, and its dispatch in the frame's input phase: a press goes
 * to exactly one object (an interface picker's object, else the hit nearest
 * the camera, then one that reacts to the pointer (Component::reactsToPointer)
 * over a bare collider, then the higher sorting order (a sprite's, or the
 * world canvas's that draws the object), then the newest object), drag
 * is delivered every frame while held, release goes to the pressed object
 * wherever the pointer is. At most one press per frame; nothing reaches an
 * object marked for destroy.
 *
 * Frames: the press frame delivers only onPointerDown; every later frame
 * while held delivers onPointerDrag (moved or not); the release frame
 * delivers only onPointerUp. A release queued in the same frame as its
 * press waits for the next frame, so a tap always spans two frames. Any
 * further press queued in that frame is dropped together with its release.
 * A press while the pointer is already down is ignored (there is one
 * pointer). Callbacks reach the enabled, started components of the object,
 * in component order; one that throws is logged and the others still run.
 *
 * Settling: a screen change during play (a scene load asked for with
 * Engine::loadScene, a panel over the screen opening or closing: see
 * ScreenPanel) starts a settle in which no press reaches anything, with its
 * drag and release; so does a press while a scene load is asked for. Each
 * press dropped in a settle makes it last kSettle seconds past that press:
 * the settle ends kSettle seconds after the change and after the last press
 * it dropped, whichever is later, and at most kSettleLimit seconds after the
 * change, so a child who keeps tapping is never locked out for long. The rest
 * of a burst of taps thus stays on the screen it began on, and nothing the
 * child has not yet seen is pressed; a press that begins after the settle
 * works at once. A change before a new scene's first frame is drawn (a panel
 * its start hides) is part of building it and starts nothing; scenes built
 * with loadSceneNow (start-up, tests) take presses at once.
 */
class PointerSystem : public Subsystem {
  public:
    /** Seconds after a screen change, and after each press dropped in its settle, in which presses reach
     * nothing. */
    static constexpr double kSettle = 0.3;
    /** Seconds after a screen change by which its settle has ended, however many presses it dropped. */
    static constexpr double kSettleLimit = 1.5;

    explicit PointerSystem(Engine& e) : engine_(e) {}
    void onInput() override;
    /** Notes a scene load asked for during this frame (it happens at the frame's end), and a drawn frame. */
    void onDraw() override;
    /** A load asked for during play starts a settle; one built with loadSceneNow ends any settle. */
    void onSceneLoaded(std::string_view name) override;
    [[nodiscard]] int order() const override { return -100; }
    /**
     * What the screen shows has just changed during play (a panel opened or
     * closed): starts a settle of kSettle seconds, or lengthens the one under
     * way to that, with its limit kSettleLimit seconds from now. Ignored
     * before the open scene's first frame is drawn.
     */
    void screenChanged();
    /** Whether a press now would be dropped (a scene load asked for, or a settle under way). */
    [[nodiscard]] bool settling() const;

    // ---- fed by the back end (screen pixels, origin top-left, clamped to the window); queued until the
    //      input phase of the next frame
    void press(Vec2 screen);
    void move(Vec2 screen);
    void release(Vec2 screen);

    // ---- read by components during their pointer callbacks
    [[nodiscard]] Vec2 position() const { return position_; }
    [[nodiscard]] bool held() const { return held_; }
    [[nodiscard]] GameObject* pressedObject() const { return pressed_.get(); }

    /** The object a press at this screen point would reach (tests, the simulator). */
    [[nodiscard]] GameObject* pick(Vec2 screen) const;
    /** Screen point of a world point through the main camera. */
    [[nodiscard]] static Vec2 worldToScreen(Vec3 world);

    /**
     * Convenience for tests and the simulator: queues a press and a release
     * at the object's centre on screen (the centre of its first hittable
     * collider, else its position). The press is handled in the next input
     * phase and the release one frame later, so a tap spans two frames. The
     * press reaches whatever lies on top at that point, as a real tap would.
     * A null or destroyed object queues nothing.
     */
    void tapObject(GameObject* obj);
    /** Screen point of an object's centre as tapObject uses it. */
    [[nodiscard]] static Vec2 screenCenterOf(const GameObject& obj);

    /**
     * Interface layers (the canvas) pick before the world colliders: a picker
     * returns the interface object under a screen point, or nullptr.
     */
    using Picker = std::function<GameObject*(Vec2 screen)>;
    void addPicker(Picker p) { pickers_.push_back(std::move(p)); }

  private:
    struct Event {
        enum class Type { Press, Move, Release } type;
        Vec2 screen;
    };
    enum class Callback { Down, Drag, Up };
    void queue(Event::Type type, Vec2 screen);
    void deliver(GameObject* obj, Callback which);
    void startSettle();
    Engine& engine_;
    std::vector<Event> queue_;
    Vec2 position_{0, 0};
    bool held_ = false;
    Handle<GameObject> pressed_;
    std::vector<Picker> pickers_;
    bool loadAsked_ = false;
    bool drawnSinceLoad_ = false;
    double settleUntil_ = -1;  // never past settleLimit_
    double settleLimit_ = -1;
};

}  // namespace tw
