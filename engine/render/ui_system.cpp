/*
 * Turns the enabled canvases into draw items each frame, finds the object under a screen point,
 * and moves the keyboard focus between input fields. The constructor hooks pick() and produce()
 * into the pointer and render systems. Object maps lead to pixels counted from the centre of the
 * reference rectangle with y up; canvas space counts from its top-left with y down, so half the
 * reference size is added or taken off and y flipped where the two meet. Drawing runs over cached
 * trees, while picking walks the live objects, so walk() and stepOf() must keep the order and
 * arithmetic of buildTree() and produce().
 */
#include "engine/render/ui_system.hpp"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/log.hpp"
#include "engine/input/pointer.hpp"
#include "engine/render/render_system.hpp"
#include "engine/render/text_measure.hpp"

namespace tw {
namespace {

using Affine = Transform::Affine;
using Rect = RectTransform::Rect;

// Caps only the glyph size: a text that scales to 1440 pixels is set at 1000, while the rectangle
// it is aligned in keeps its full size.
constexpr int kMaxTextPixels = 1000;
constexpr float kPixelsPerUnit = 100.f;

Affine translation(Vec2 t) {
    return {1, 0, 0, 1, t.x, t.y};
}

/** Pivot and size of the rectangle an object's children are laid out in. */
struct ParentRect {
    // With a size of 0 the anchor has no effect, since (anchor - pivot) * 0 is 0; only the
    // anchored position then counts.
    Vec2 pivot{0.5f, 0.5f};
    Vec2 size{0, 0};
};

// The canvas object is tested first, so a RectTransform on it is ignored in favour of the
// reference size. A null canvas is allowed and leaves only the RectTransform case.
ParentRect parentRectOf(const GameObject& parent, const Canvas* canvas) {
    if (canvas && &canvas->gameObject() == &parent) return {{0.5f, 0.5f}, canvas->referenceSize};
    if (auto* rt = parent.getComponent<RectTransform>()) return {rt->pivot, rt->sizeDelta};
    return {};
}

/** The map of one object's pixels into its parent's: the anchor offset, then its own transform. */
Affine stepOf(const GameObject& o, const Canvas* canvas) {
    Vec2 offset{0, 0};
    if (auto* rt = o.getComponent<RectTransform>()) {
        ParentRect pr;
        if (const GameObject* p = o.parent()) pr = parentRectOf(*p, canvas);
        // An anchor of (0.5, 1) in a 1024 x 768 parent pivoted at its centre gives (0, 384); an
        // anchoredPosition of (0, -10) makes that (0, 374), ten pixels below the top edge.
        offset = Vec2{(rt->anchor.x - pr.pivot.x) * pr.size.x, (rt->anchor.y - pr.pivot.y) * pr.size.y} +
                 rt->anchoredPosition;
    }
    // The local matrix acts first and the offset second, so rotation and scale turn about the
    // object's pivot and leave the anchor offset unturned.
    return translation(offset) * o.transform().localMatrix();
}

// An object with an enabled canvas starts a tree of its own, so the outer canvas must leave it out
// or its subtree would be painted twice. A disabled canvas does not split the tree.
bool hasOwnCanvas(const GameObject& o) {
    for (auto* c : o.getComponents<Canvas>())
        if (c->enabled()) return true;
    return false;
}

// Clamps each group before multiplying, so no group can brighten another: 2 and 0.5 give 0.5, not
// 1.
float groupAlpha(const GameObject& o) {
    float a = 1.f;
    for (auto* g : o.getComponents<CanvasGroup>())
        if (g->enabled()) a *= std::clamp(g->alpha, 0.f, 1.f);
    return a;
}

bool groupAllows(const GameObject& o) {
    for (auto* g : o.getComponents<CanvasGroup>())
        if (g->enabled() && !g->interactable) return false;
    return true;
}

template <class C>
C* enabledComponent(const GameObject& o) {
    for (auto* c : o.getComponents<C>())
        if (c->enabled()) return c;
    return nullptr;
}

/** The rectangle of an object in its own pixels; false when it has none. */
bool rectOf(const GameObject& o, const Canvas& canvas, Rect& r) {
    // The canvas object is always the reference rectangle about its centre, matching
    // parentRectOf(), so its children's anchors and its own hit area agree.
    if (&o == &canvas.gameObject()) {
        const Vec2 ref = canvas.referenceSize;
        r = {-ref.x / 2, -ref.y / 2, ref.x, ref.y};
        return true;
    }
    if (auto* rt = o.getComponent<RectTransform>()) {
        r = rt->localRect();
        return true;
    }
    return false;
}

/** A text without a rectangle is its own size, centred on its pivot. */
Rect textRect(const GameObject& o, const Canvas& canvas, const UIText& t) {
    Rect r;
    if (rectOf(o, canvas, r)) return r;
    const Vec2 s = t.preferredSize();
    return {-s.x / 2, -s.y / 2, s.x, s.y};
}

using Placement = Affine::Parts;

Placement placementOf(const Affine& m) {
    return m.parts();
}

/** Walks a canvas tree in painting order: parents before children, children in order. */
template <class Fn>
void walk(GameObject& o, const Canvas& canvas, const Affine& m, float alpha, bool interactable,
          const Fn& fn) {
    // Calling fn before the children makes a later call mean further on top; pick() relies on this
    // by keeping the last hit.
    fn(o, m, alpha, interactable);
    for (GameObject* c : o.children()) {
        // activeSelf() is enough here because an inactive object ends the descent, so nothing
        // below it is reached.
        if (!c->activeSelf() || c->destroyed() || hasOwnCanvas(*c)) continue;
        // The child's step is applied first and the parent's map after it, so m leads from an
        // object's own pixels to centred canvas pixels at every depth.
        walk(*c, canvas, m * stepOf(*c, &canvas), alpha * groupAlpha(*c), interactable && groupAllows(*c),
             fn);
    }
}

// Groups on the canvas object and on everything above it go into the starting values. walk() adds
// groups for children only, so those of the canvas object count once. The root map is the
// identity: the canvas's own transform is not part of it.
template <class Fn>
void walkCanvas(const Canvas& canvas, const Fn& fn) {
    GameObject& root = canvas.gameObject();
    float alpha = 1.f;
    bool interactable = true;
    for (const GameObject* p = &root; p; p = p->parent()) {
        alpha *= groupAlpha(*p);
        interactable = interactable && groupAllows(*p);
    }
    walk(root, canvas, Affine{}, alpha, interactable, fn);
}

/** Where one canvas's items go this frame. */
struct Target {
    const Canvas* canvas = nullptr;
    bool screen = true;
    float scale = 1;  // screen pixels per canvas pixel
    // Set for screen canvases only, as world and z are for world canvases; place() reads the set
    // that matches the mode.
    Vec2 offset;      // screen position of the canvas's top-left corner
    Affine world;     // canvas pixels to world (world canvases)
    float z = 0;
    int64_t serial = 0;

    /** Fills position, size, rotation and order of an item; returns output pixels per canvas pixel of height.
     */
    float place(DrawItem& it, const Affine& m, const Rect& r) const {
        // The item is placed by its centre, not its pivot, so an off-centre pivot is already
        // accounted for when the rotation is handed on.
        const Vec2 centre{r.x + r.w / 2, r.y + r.h / 2};
        const Vec2 ref = canvas->referenceSize;
        Placement p;
        float unit;
        if (screen) {
            const Vec2 q = m.apply(centre);
            p = placementOf(m);
            it.screenSpace = true;
            // With a 1024 x 768 reference, scale 2 and offset (0, 0), the point (0, 384) at the
            // top centre lands at (1024, 0): half the reference shifts the origin to the corner
            // and the subtraction turns y down.
            it.position = {offset.x + (q.x + ref.x / 2) * scale, offset.y + (ref.y / 2 - q.y) * scale, 0};
            it.size = {r.w * std::fabs(p.scaleX) * scale, r.h * p.scaleY * scale};
            unit = p.scaleY * scale;
        } else {
            const Affine g = world * m;
            const Vec2 q = g.apply(centre);
            p = placementOf(g);
            it.screenSpace = false;
            it.position = {q.x, q.y, z};
            it.size = {r.w * std::fabs(p.scaleX), r.h * p.scaleY};
            // On a canvas object scaled by 0.01 this gives 0.01 * 100 = 1, so a font size of 36 is
            // rasterised at 36 pixels.
            unit = p.scaleY * kPixelsPerUnit;
        }
        it.rotation = p.rotation;
        // The size takes the absolute value of scaleX, so the flip has to travel separately in
        // this flag.
        it.mirrored = p.scaleX < 0;
        // Order, depth and serial are the same for all items of one canvas, so they tell canvases
        // apart; within a canvas only the position in the list tells what was painted later.
        it.sortingOrder = canvas->sortingOrder;
        it.depth = z;
        it.serial = serial;
        return unit;
    }

    void addText(DrawList& list, const Affine& m, const Rect& r, std::string text, const std::string& font,
                 int fontSize, TextAlign align, Color color) const {
        if (text.empty() || fontSize <= 0) return;
        DrawItem it;
        it.kind = DrawItem::Kind::Text;
        const float unit = place(it, m, r);
        const float px = static_cast<float>(fontSize) * unit;
        // Tested before rounding, since lround() has no usable result for NaN or infinity, and
        // before the clamp, which would otherwise raise a vanished text to one pixel. A negative
        // size is dropped here too.
        if (!std::isfinite(px) || px < 0.5f) return;  // scaled to nothing
        it.pixelSize = std::clamp(static_cast<int>(std::lround(px)), 1, kMaxTextPixels);
        it.text = std::move(text);
        it.font = font;
        it.align = align;
        it.color = color;
        list.items.push_back(std::move(it));
    }
};

/** A focused field's outline (four bars just outside its rectangle) and its caret after the text. */
void addFocusMarks(DrawList& list, const Target& t, const Affine& m, const Rect& r, const UIInputField& field,
                   float alpha) {
    const float line = UIInputField::kFocusLine;
    auto bar = [&](Rect b, Color c) {
        DrawItem it;
        it.kind = DrawItem::Kind::Rect;
        t.place(it, m, b);
        // The marks fade with the groups around the field, like its text.
        c.a *= alpha;
        it.color = c;
        list.items.push_back(std::move(it));
    };
    // For a 200 x 50 rectangle at (0, 0) and a line of 4 the outline runs from (-4, -4) and is 208
    // x 58. The side bars are shortened to 50, so the corners are covered once and a translucent
    // colour does not show darker there.
    const float left = r.x - line, bottom = r.y - line, w = r.w + 2 * line, h = r.h + 2 * line;
    bar({left, bottom, w, line}, field.outlineColor);
    bar({left, bottom + h - line, w, line}, field.outlineColor);
    bar({left, bottom + line, line, h - 2 * line}, field.outlineColor);
    bar({left + w - line, bottom + line, line, h - 2 * line}, field.outlineColor);
    // The caret stands where the next character goes: after the text as measured for painting.
    const float textWidth =
        field.text().empty() ? 0.f
                             : TextMeasure::measure(field.text(), std::max(field.fontSize, 1), field.font).x;
    // A font size of 36 gives a caret 39.6 high, cut to the rectangle's height when that is
    // smaller.
    const float caretHeight = std::min(r.h, static_cast<float>(field.fontSize) * 1.1f);
    // With the left edge at -100, width 200, padding 10 and text 80 wide, the caret starts at -100
    // + 10 + 80 + 2 = -8. Text too long for the field leaves the caret at the right edge, inside
    // the outline.
    const float x = std::min(r.x + std::max(field.padding, 0.f) + textWidth + line / 2, r.x + r.w - line);
    bar({x, r.y + (r.h - caretHeight) / 2, line, caretHeight}, field.color);
}

// Shrinks one side and recentres: a square sprite in a 200 x 100 rectangle becomes 100 x 100,
// moved right by 50. Sizes of zero or less return the rectangle unchanged, which also keeps the
// divisions below from dividing by zero.
Rect aspectFitted(Rect r, const Sprite& s) {
    if (s.pixelWidth <= 0 || s.pixelHeight <= 0 || r.w <= 0 || r.h <= 0) return r;
    const float aspect = static_cast<float>(s.pixelWidth) / static_cast<float>(s.pixelHeight);
    if (r.w / r.h > aspect) {
        const float w = r.h * aspect;
        r.x += (r.w - w) / 2;
        r.w = w;
    } else {
        const float h = r.w / aspect;
        r.y += (r.h - h) / 2;
        r.h = h;
    }
    return r;
}

}  // namespace

// ---------------------------------------------------------------- geometry

Affine UISystem::localToCanvas(const GameObject& o) {
    const Canvas* canvas = Canvas::of(o);
    const GameObject* root = canvas ? &canvas->gameObject() : nullptr;
    Affine m;
    // Climbs from the object upwards, putting each outer step on the left. The canvas object is
    // excluded, so its own map is the identity; without a canvas the climb goes on to the topmost
    // parent.
    for (const GameObject* p = &o; p && p != root; p = p->parent()) m = stepOf(*p, canvas) * m;
    return m;
}

bool UISystem::containsScreenPoint(const GameObject& o, Vec2 screen) {
    const Canvas* canvas = Canvas::of(o);
    // A canvas scaled to nothing has no way back from screen to canvas, so nothing on it contains
    // a point.
    if (!canvas || canvas->scaleFactor() <= 0) return false;
    Rect r;
    if (!rectOf(o, *canvas, r)) return false;
    const Affine m = localToCanvas(o);
    if (!m.invertible()) return false;
    const Vec2 c = canvas->screenToCanvas(screen);
    // The point is brought into the object's own pixels rather than the rectangle onto the screen,
    // so a turned or scaled rectangle is tested exactly, not by its bounding box. Edges count as
    // inside.
    const Vec2 l = m.inverse().apply({c.x - canvas->referenceSize.x / 2, canvas->referenceSize.y / 2 - c.y});
    return l.x >= r.x && l.x <= r.x + r.w && l.y >= r.y && l.y <= r.y + r.h;
}

Vec2 UISystem::screenCenter(const GameObject& o) {
    const Canvas* canvas = Canvas::of(o);
    if (!canvas) return {0, 0};
    Rect r{0, 0, 0, 0};
    // An object without a rectangle leaves r at zero size, so the result is the position of its
    // pivot.
    rectOf(o, *canvas, r);
    const Vec2 q = localToCanvas(o).apply({r.x + r.w / 2, r.y + r.h / 2});
    return canvas->canvasToScreen({q.x + canvas->referenceSize.x / 2, canvas->referenceSize.y / 2 - q.y});
}

// Climbs past the canvas to the topmost parent, so a group above a nested canvas still blocks the
// buttons inside it.
bool UISystem::groupsInteractable(const GameObject& o) {
    for (const GameObject* p = &o; p; p = p->parent())
        if (!groupAllows(*p)) return false;
    return true;
}

// ---------------------------------------------------------------- system

UISystem::UISystem(Engine& e) : engine_(e) {
    // Both callbacks capture this, so the system has to stay alive and at the same address for as
    // long as the pointer and render systems can call them.
    e.system<PointerSystem>().addPicker([this](Vec2 screen) { return pick(screen); });
    e.system<RenderSystem>().addProducer([this](DrawList& list) { produce(list); });
}

// The trees hold plain pointers and bake in which objects and components are active or enabled, so
// the cache depends on treeVersion() changing with any of that. Alpha, layout, mode and sorting
// order are read afresh at each use and need no rebuild.
void UISystem::refreshTrees() const {
    if (treesKnown_ && treesVersion_ == engine_.treeVersion()) return;
    trees_.clear();
    for (GameObject* o : engine_.objects()) {
        if (!o->activeInHierarchy() || o->destroyed()) continue;
        if (auto* c = enabledComponent<Canvas>(*o)) {
            trees_.emplace_back();
            trees_.back().canvas = c;
            buildTree(trees_.back());
        }
    }
    treesVersion_ = engine_.treeVersion();
    treesKnown_ = true;
}

void UISystem::buildTree(CanvasTree& tree) {
    GameObject& root = tree.canvas->gameObject();
    // Only the group pointers are stored; produce() multiplies their current alpha, so a running
    // fade needs no new tree.
    for (const GameObject* p = &root; p; p = p->parent())
        for (auto* g : p->getComponents<CanvasGroup>())
            if (g->enabled()) tree.rootGroups.push_back(g);
    // Depth first, children in order, as walk() visits them.
    std::vector<std::pair<GameObject*, int>> stack{{&root, -1}};
    // A node is appended before its children are pushed, so a parent's index is always below its
    // children's. produce() needs this to compute all maps in one forward pass.
    while (!stack.empty()) {
        auto [o, parent] = stack.back();
        stack.pop_back();
        Node n;
        n.object = o;
        n.parent = parent;
        n.rect = o->getComponent<RectTransform>();
        // Stays null both under the canvas object and under a parent without a RectTransform;
        // produce() tells the two apart by comparing the parent with the root.
        if (parent >= 0 && o->parent() != &root) n.parentRect = o->parent()->getComponent<RectTransform>();
        n.groupsBegin = static_cast<uint32_t>(tree.groups.size());
        // The root's own groups are already in rootGroups; adding them here would apply their
        // alpha twice.
        if (parent >= 0)
            for (auto* g : o->getComponents<CanvasGroup>())
                if (g->enabled()) tree.groups.push_back(g);
        n.groupsEnd = static_cast<uint32_t>(tree.groups.size());
        n.paintsBegin = static_cast<uint32_t>(tree.paints.size());
        // Paints follow the order of the components on the object, so of an image and a text on
        // one object the later one is drawn over the earlier.
        for (const auto& comp : o->components()) {
            if (comp->removed() || !comp->enabled()) continue;
            Component* c = comp.get();
            if (dynamic_cast<UIImage*>(c))
                tree.paints.push_back({Paint::Kind::Image, c});
            else if (dynamic_cast<UIText*>(c))
                tree.paints.push_back({Paint::Kind::Text, c});
            else if (dynamic_cast<UIInputField*>(c))
                tree.paints.push_back({Paint::Kind::Field, c});
        }
        n.paintsEnd = static_cast<uint32_t>(tree.paints.size());
        const int index = static_cast<int>(tree.nodes.size());
        tree.nodes.push_back(n);
        const std::vector<GameObject*> children = o->children();
        // Pushed last to first because the stack hands back the newest entry: children A, B, C go
        // in as C, B, A and A is visited first.
        for (auto it = children.rbegin(); it != children.rend(); ++it) {
            GameObject* c = *it;
            if (!c->activeSelf() || c->destroyed() || hasOwnCanvas(*c)) continue;
            stack.emplace_back(c, index);
        }
    }
    // Working space that produce() overwrites each frame; sizing it here means drawing an
    // unchanged tree does not have to.
    tree.maps.resize(tree.nodes.size());
    tree.alphas.resize(tree.nodes.size());
}

// Lists the trees from bottom to top. The pointers lead into trees_, so they hold only until the
// next rebuild.
void UISystem::orderedTrees(std::vector<CanvasTree*>& out) const {
    refreshTrees();
    out.clear();
    for (auto& t : trees_) out.push_back(&t);
    // World canvases move to the front, and the result marks the first screen canvas. Screen 1,
    // world 5 and screen 0 end up as world 5, screen 0, screen 1; equal orders keep the engine's
    // object order.
    auto screens = std::stable_partition(
        out.begin(), out.end(), [](const CanvasTree* t) { return t->canvas->mode == Canvas::Mode::World; });
    auto bySortingOrder = [](const CanvasTree* a, const CanvasTree* b) {
        return a->canvas->sortingOrder < b->canvas->sortingOrder;
    };
    // World canvases paint by their sorting order among the world's items, so they pick in it too.
    std::stable_sort(out.begin(), screens, bySortingOrder);
    std::stable_sort(screens, out.end(), bySortingOrder);
}

std::vector<Canvas*> UISystem::canvases() const {
    std::vector<CanvasTree*> trees;
    orderedTrees(trees);
    std::vector<Canvas*> out;
    out.reserve(trees.size());
    for (const CanvasTree* t : trees) out.push_back(t->canvas);
    return out;
}

// Without a focused field the text waits for onInput(); a second call before then replaces the
// waiting text. It goes through type(), so the field's filters apply.
void UISystem::typeWhenFocused(std::string text) {
    pendingTyping_ = std::move(text);
    if (UIInputField* f = focused_.get()) {
        f->type(*pendingTyping_);
        pendingTyping_.reset();
    }
}

void UISystem::onInput() {
    // Waiting text is typed before the press is looked at, as that press may take the focus away
    // further down.
    if (UIInputField* f = focused_.get(); f && pendingTyping_) {
        f->type(*pendingTyping_);
        pendingTyping_.reset();
    }
    auto* pointer = engine_.findSystem<PointerSystem>();
    if (!pointer) return;
    const bool held = pointer->held();
    GameObject* pressed = pointer->pressedObject();
    // A press held over several frames counts once. The comparison of objects also catches a
    // release and a new press on another object that both happened since the last call.
    const bool newPress = held && (!wasHeld_ || pressed != lastPressed_.get());
    wasHeld_ = held;
    lastPressed_ = pressed;
    if (!newPress) return;
    // A field focused by this very press's handler (a button that opens a question) keeps its focus.
    if (UIInputField* f = focused_.get();
        f && !f->keepFocus && &f->gameObject() != pressed && focusFrame_ != engine_.frameCount())
        focus(nullptr);
}

// Gives the focus to a field, or to none with nullptr, and ends the edit of the field that had it.
void UISystem::focus(UIInputField* field) {
    UIInputField* old = focused_.get();
    if (field) {
        field->focused_ = true;
        // Recorded even when the field already has the focus, so a handler that focuses it again
        // also protects it from the press of this frame.
        focusFrame_ = engine_.frameCount();
    }
    if (old == field) return;
    // All focus state is settled before onEndEdit runs, so a handler that moves the focus itself
    // does not end the same edit a second time.
    focused_ = field;
    if (!old) return;
    old->focused_ = false;
    if (!old->onEndEdit) return;
    // An exception from the handler is logged and stops here, so whoever moved the focus carries
    // on.
    try {
        old->onEndEdit(old->text_);
    } catch (const std::exception& e) {
        log(old->toString() + ": end of edit failed: " + e.what());
    } catch (...) {
        log(old->toString() + ": end of edit failed");
    }
}

void UISystem::tap(GameObject* o) {
    if (!o || o->destroyed()) return;
    // The tap goes by position, not by object: whatever lies on top at the object's centre
    // receives it.
    const Vec2 at = screenCenter(*o);
    auto& pointer = engine_.system<PointerSystem>();
    pointer.move(at);
    pointer.press(at);
    pointer.release(at);
}

// Searches the canvases from top to bottom; the first one with a hit decides, even if the answer
// is nullptr because the button found is not interactable.
GameObject* UISystem::pick(Vec2 screen) const {
    const std::vector<Canvas*> list = canvases();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        const Canvas& canvas = **it;
        if (canvas.scaleFactor() <= 0) continue;
        const Vec2 c = canvas.screenToCanvas(screen);
        const Vec2 q{c.x - canvas.referenceSize.x / 2, canvas.referenceSize.y / 2 - c.y};
        GameObject* top = nullptr;  // the last hit in painting order is the one on top
        walkCanvas(canvas, [&](GameObject& o, const Affine& m, float, bool) {
            Rect r;
            bool target = false;
            // A button or field makes the whole rectangle pressable whatever the raycastTarget of
            // an image or text beside it. Alpha plays no part, so a fully faded object is still
            // hit.
            if (enabledComponent<UIButton>(o) || enabledComponent<UIInputField>(o)) {
                target = rectOf(o, canvas, r);
            } else if (auto* img = enabledComponent<UIImage>(o); img && img->raycastTarget) {
                target = rectOf(o, canvas, r);
            } else if (auto* t = enabledComponent<UIText>(o); t && t->raycastTarget && !t->text.empty()) {
                r = textRect(o, canvas, *t);
                target = true;
            }
            if (!target || !m.invertible()) return;
            const Vec2 l = m.inverse().apply(q);
            if (l.x >= r.x && l.x <= r.x + r.w && l.y >= r.y && l.y <= r.y + r.h) top = &o;
        });
        if (!top) continue;
        // The press belongs to the nearest button or field at or above what was hit.
        for (GameObject* p = top; p; p = p->parent()) {
            if (auto* b = enabledComponent<UIButton>(*p))
                return b->interactable && groupsInteractable(*p) ? p : nullptr;
            if (enabledComponent<UIInputField>(*p)) return groupsInteractable(*p) ? p : nullptr;
            if (p == &canvas.gameObject()) break;
        }
        return nullptr;  // a plain picture or text: it stops the press for the interface only
    }
    return nullptr;
}

bool UISystem::rectOfNode(const Node& node, size_t index, const Canvas& canvas, Rect& r) {
    // Index 0 is the canvas object, because buildTree() appends it first; the rest matches
    // rectOf() with the RectTransform already looked up.
    if (index == 0) {
        const Vec2 ref = canvas.referenceSize;
        r = {-ref.x / 2, -ref.y / 2, ref.x, ref.y};
        return true;
    }
    if (!node.rect) return false;
    r = node.rect->localRect();
    return true;
}

void UISystem::produce(DrawList& list) {
    orderedTrees(ordered_);
    for (CanvasTree* tree : ordered_) {
        const Canvas* canvas = tree->canvas;
        Target t;
        t.canvas = canvas;
        t.screen = canvas->mode == Canvas::Mode::Screen;
        const GameObject& root = canvas->gameObject();
        t.serial = root.serial();
        if (t.screen) {
            t.scale = canvas->scaleFactor();
            if (t.scale <= 0) continue;  // a zero-sized window shows nothing
            t.offset = canvas->canvasToScreen({0, 0});
        } else {
            t.world = root.transform().localToWorld();
            // Every item of a world canvas takes the canvas object's z, so the z of its children
            // does not affect depth.
            t.z = root.transform().position().z;
        }
        float rootAlpha = 1.f;
        for (const CanvasGroup* g : tree->rootGroups) rootAlpha *= std::clamp(g->alpha, 0.f, 1.f);
        for (size_t i = 0; i < tree->nodes.size(); ++i) {
            const Node& node = tree->nodes[i];
            GameObject& o = *node.object;
            // The same map as stepOf(): the anchor offset in the parent's rectangle, then the transform.
            Affine m;
            float alpha = rootAlpha;
            // The root keeps the identity map and rootAlpha, which already holds its own groups.
            if (node.parent >= 0) {
                Vec2 offset{0, 0};
                if (node.rect) {
                    ParentRect pr;
                    if (node.parentRect)
                        pr = {node.parentRect->pivot, node.parentRect->sizeDelta};
                    else if (o.parent() == &root)
                        pr = {{0.5f, 0.5f}, canvas->referenceSize};
                    offset = Vec2{(node.rect->anchor.x - pr.pivot.x) * pr.size.x,
                                  (node.rect->anchor.y - pr.pivot.y) * pr.size.y} +
                             node.rect->anchoredPosition;
                }
                const auto parent = static_cast<size_t>(node.parent);
                // The parent's entry was written earlier in this same pass, so it belongs to the
                // current frame.
                m = tree->maps[parent] * (translation(offset) * o.transform().localMatrix());
                alpha = tree->alphas[parent];
                for (uint32_t g = node.groupsBegin; g < node.groupsEnd; ++g)
                    alpha *= std::clamp(tree->groups[g]->alpha, 0.f, 1.f);
            }
            tree->maps[i] = m;
            tree->alphas[i] = alpha;
            for (uint32_t p = node.paintsBegin; p < node.paintsEnd; ++p) {
                const Paint& paint = tree->paints[p];
                switch (paint.kind) {
                    case Paint::Kind::Image: {
                        const auto* img = static_cast<const UIImage*>(paint.component);
                        Rect r;
                        // An image without a rectangle draws nothing, unlike a text, which falls
                        // back to its own size.
                        if (!rectOfNode(node, i, *canvas, r)) continue;
                        if (img->preserveAspect && img->sprite) r = aspectFitted(r, *img->sprite);
                        DrawItem it;
                        // A sprite without a picture is painted like no sprite at all: a plain
                        // rectangle in the image's colour.
                        const bool picture = img->sprite && img->sprite->hasPicture();
                        it.kind = picture ? DrawItem::Kind::Sprite : DrawItem::Kind::Rect;
                        if (picture) {
                            it.image = img->sprite->path;
                            it.pixels = img->sprite->image;
                        }
                        t.place(it, m, r);
                        it.color = img->color;
                        it.color.a *= alpha;
                        list.items.push_back(std::move(it));
                        break;
                    }
                    case Paint::Kind::Text: {
                        auto* text = static_cast<UIText*>(paint.component);
                        // Must come before the rectangle is read below, since fitting changes it.
                        // Children are visited later, so their anchors already use the new size.
                        text->fit();  // texts whose fields were written directly take their size here
                        Color col = text->color;
                        col.a *= alpha;
                        Rect r;
                        if (!rectOfNode(node, i, *canvas, r)) {
                            const Vec2 size = text->preferredSize();
                            r = {-size.x / 2, -size.y / 2, size.x, size.y};
                        }
                        t.addText(list, m, r, text->displayText(), text->font, text->fontSize,
                                  text->alignment, col);
                        break;
                    }
                    case Paint::Kind::Field: {
                        const auto* field = static_cast<const UIInputField*>(paint.component);
                        Rect r;
                        if (!rectOfNode(node, i, *canvas, r)) continue;
                        const bool empty = field->text().empty();
                        Color col = field->color;
                        col.a *= alpha * (empty ? 0.5f : 1.f);  // the placeholder shows faded
                        Rect textArea = r;
                        // Padding of 300 in a field 200 wide is cut to 200, leaving a text area of
                        // width 0 rather than a negative one.
                        const float pad = std::clamp(field->padding, 0.f, r.w);
                        textArea.x += pad;
                        textArea.w -= pad;
                        t.addText(list, m, textArea, empty ? field->placeholder : field->text(), field->font,
                                  field->fontSize, TextAlign::Left, col);
                        // Added after the text so the caret comes later in the list. It gets the
                        // full rectangle, not textArea, because the padding is added again for the
                        // caret.
                        if (field->focused()) addFocusMarks(list, t, m, r, *field, alpha);
                        break;
                    }
                }
            }
        }
    }
}

}  // namespace tw
