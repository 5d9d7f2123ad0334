#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/ui.hpp"

namespace tw {

/**
 * Runs the interface canvases: adds their items to the draw list (screen
 * canvases as screen-space items in sorting order, world canvases as
 * world items sorted with the world), picks the button or input field under
 * a press for the PointerSystem, keeps the input focus, and refits the
 * texts that take the size of their text. Made on first use (an enabled
 * Canvas makes it).
 */
class UISystem : public Subsystem {
  public:
    explicit UISystem(Engine& e);
    /** After the pointer: a new press anywhere but on the focused field ends its edit (unless it keeps
     * focus). */
    void onInput() override;
    [[nodiscard]] int order() const override { return 50; }

    /** The topmost interactable button or input field under a screen point, or nullptr. */
    [[nodiscard]] GameObject* pick(Vec2 screen) const;
    /** The field that takes typed text (the back end forwards text input to it); nullptr when none. */
    [[nodiscard]] UIInputField* focusedField() const { return focused_.get(); }
    /** Gives a field the focus (nullptr: none), ending the previous field's edit. */
    void focus(UIInputField* field);

    /** Appends the items of every active canvas. */
    void produce(DrawList& list);

    // ---- geometry of interface objects (any object below a canvas)
    /** Maps the object's own pixels (origin at its pivot, y up) to its canvas's (origin at the centre, y up).
     */
    [[nodiscard]] static Transform::Affine localToCanvas(const GameObject& o);
    /** Whether a screen point falls on the object's rectangle (through rotation and scale). */
    [[nodiscard]] static bool containsScreenPoint(const GameObject& o, Vec2 screen);
    /** False when a CanvasGroup on the object or above it has interactable off. */
    [[nodiscard]] static bool groupsInteractable(const GameObject& o);
    /** The centre of the object's rectangle on screen. */
    [[nodiscard]] static Vec2 screenCenter(const GameObject& o);
    /**
     * Tests and the simulator: queues a press and a release at the centre of
     * an interface object's rectangle (PointerSystem::tapObject aims at
     * world positions). A null or destroyed object queues nothing.
     */
    void tap(GameObject* o);
    /**
     * Tests and tools: `text` is typed into the next field that has the focus
     * (at once when one has it now), as the keyboard would, once.
     */
    void typeWhenFocused(std::string text);

  private:
    /** Enabled canvases on active objects: world ones first, then screen ones by sorting order. */
    [[nodiscard]] std::vector<Canvas*> canvases() const;

    /**
     * One canvas's objects in painting order (parents before children), with
     * the components that place and paint them looked up once: kept until the
     * tree changes (Engine::treeVersion), so a frame reads fields only.
     */
    struct Node {
        GameObject* object = nullptr;
        int parent = -1;                            // index of the parent node; -1 for the canvas object
        const RectTransform* rect = nullptr;        // its own rectangle, if any
        const RectTransform* parentRect = nullptr;  // the parent's (none when the parent is the canvas)
        uint32_t groupsBegin = 0, groupsEnd = 0;    // its enabled CanvasGroups, in groups
        uint32_t paintsBegin = 0, paintsEnd = 0;    // its enabled painting components, in paints
    };
    struct Paint {
        enum class Kind { Image, Text, Field };
        Kind kind;
        Component* component;
    };
    struct CanvasTree {
        Canvas* canvas = nullptr;
        std::vector<const CanvasGroup*> rootGroups;  // enabled groups on the canvas object and above it
        std::vector<const CanvasGroup*> groups;
        std::vector<Node> nodes;
        std::vector<Paint> paints;
        std::vector<Transform::Affine> maps;  // per node this frame: its pixels to the canvas's
        std::vector<float> alphas;            // per node this frame
    };
    /** Finds the canvases and their trees again when the tree has changed. */
    void refreshTrees() const;
    static void buildTree(CanvasTree& tree);
    /** The rectangle of node `index` in its own pixels (the canvas's for node 0); false when it has none. */
    static bool rectOfNode(const Node& node, size_t index, const Canvas& canvas, RectTransform::Rect& r);
    /** The trees of canvases(), in the same order. */
    void orderedTrees(std::vector<CanvasTree*>& out) const;

    mutable std::vector<CanvasTree> trees_;  // creation order of the canvas objects
    mutable uint64_t treesVersion_ = 0;
    mutable bool treesKnown_ = false;
    std::vector<CanvasTree*> ordered_;  // reused by produce()

    Engine& engine_;
    Handle<UIInputField> focused_;
    Handle<GameObject> lastPressed_;
    bool wasHeld_ = false;
    std::optional<std::string> pendingTyping_;
    long long focusFrame_ = -1;  // the frame in which the focused field took the focus
};

}  // namespace tw
