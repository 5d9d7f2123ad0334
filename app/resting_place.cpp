/*
 * Works out, in window pixels with y down, the smallest shift it can find that leaves a released
 * piece fully on the board and clear of whatever would catch the press. extentOf and pressTakers
 * turn the piece and its obstacles into plain rectangles; restingPlace then tests candidate shifts
 * against them in a fixed order and converts the winner back to a world position. It keeps no
 * state and moves nothing: each call measures the scene anew, and the caller has to apply the
 * result.
 */
#include "app/resting_place.hpp"

#include <algorithm>
#include <cmath>

#include "app/tap_binding.hpp"
#include "engine/input/collider.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/ui.hpp"
#include "engine/render/ui_system.hpp"

namespace tapwise::resting {

namespace {

/** A screen rectangle as its edges (y down), grown point by point. */
struct Box {
    // The edges mean nothing until `any` is true, so callers test it before they use rect().
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool any = false;
    void add(tw::Vec2 p) {
        // A NaN taken as the first point would stay, since every comparison with it is false, and
        // an infinity would stretch the box without end.
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
        if (!any) {
            x0 = x1 = p.x;
            y0 = y1 = p.y;
            any = true;
            return;
        }
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    [[nodiscard]] tw::PixelRect rect() const { return {x0, y0, x1 - x0, y1 - y0}; }
};

/** Space left between a piece moved out of the way and what it was moved from. */
constexpr float kClearance = 1.f;

void addCollider(Box& box, const tw::Camera& cam, const tw::Collider2D& c) {
    const tw::Transform& t = c.transform();
    if (auto* b = dynamic_cast<const tw::BoxCollider2D*>(&c)) {
        const tw::Vec2 h{b->size.x / 2, b->size.y / 2};
        // All four corners are projected because the object may be turned: a 2 x 2 box at 45
        // degrees needs a rectangle about 2.83 wide.
        for (float sx : {-1.f, 1.f})
            for (float sy : {-1.f, 1.f}) {
                const tw::Vec3 w = t.transformPoint({c.offset.x + sx * h.x, c.offset.y + sy * h.y, 0});
                box.add(cam.worldToScreenPoint(w).xy());
            }
    } else if (auto* r = dynamic_cast<const tw::CircleCollider2D*>(&c)) {
        const tw::Vec3 s = t.lossyScale();
        // The larger scale decides, and its sign is dropped for mirrored objects: radius 0.5 at
        // scale (-2, 1) gives 1.
        const float radius = r->radius * std::max(std::fabs(s.x), std::fabs(s.y));
        const tw::Vec3 centre = c.worldCenter();
        box.add(cam.worldToScreenPoint({centre.x - radius, centre.y - radius, centre.z}).xy());
        box.add(cam.worldToScreenPoint({centre.x + radius, centre.y + radius, centre.z}).xy());
    }
}

/** An interface object's rectangle on screen (through its canvas, screen or world). */
bool addInterfaceRect(Box& box, const tw::GameObject& o) {
    const tw::Canvas* canvas = tw::Canvas::of(o);
    auto* rt = o.getComponent<tw::RectTransform>();
    // False sends extentOf on to the sprite; an object that is itself the canvas is refused here
    // too.
    if (!canvas || !rt || &canvas->gameObject() == &o) return false;
    const tw::RectTransform::Rect r = rt->localRect();
    const tw::Transform::Affine m = tw::UISystem::localToCanvas(o);
    const tw::Vec2 ref = canvas->referenceSize;
    for (float x : {r.x, r.x + r.w})
        for (float y : {r.y, r.y + r.h}) {
            const tw::Vec2 q = m.apply({x, y});
            // Moves the origin from the canvas centre with y up to the top left with y down: on an
            // 800 x 600 reference, (-400, 300) becomes (0, 0).
            box.add(canvas->canvasToScreen({q.x + ref.x / 2, ref.y / 2 - q.y}));
        }
    return true;
}

bool within(const tw::GameObject& o, const tw::GameObject& root) {
    for (const tw::GameObject* p = &o; p; p = p->parent())
        if (p == &root) return true;
    return false;
}

bool overlaps(const tw::PixelRect& a, const tw::PixelRect& b) {
    // Strict comparisons, so rectangles that only share an edge do not overlap.
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

tw::PixelRect moved(tw::PixelRect r, tw::Vec2 d) {
    r.x += d.x;
    r.y += d.y;
    return r;
}

/** The shift along one axis that puts [lo, lo + size] inside [min, min + room] (centred when it cannot fit).
 */
float intoRange(float lo, float size, float min, float room) {
    // With min 0 and room 100, a piece at 90 of size 20 gets -10; one of size 120 gets -100 and
    // then sticks out by 10 on both sides.
    if (size >= room) return min + (room - size) / 2 - lo;
    if (lo < min) return min - lo;
    if (lo + size > min + room) return min + room - (lo + size);
    return 0;
}

}  // namespace

std::optional<tw::PixelRect> extentOf(const tw::GameObject& piece) {
    const tw::Camera* cam = tw::Camera::main(piece.engine());
    if (!cam) return std::nullopt;
    // What the child sees of it: an interface object's rectangle, else its picture. Only a piece
    // with neither counts by its grab area, which may be drawn larger than the piece for small fingers.
    Box box;
    if (!addInterfaceRect(box, piece))
        if (auto* r = piece.getComponent<tw::SpriteRenderer>(); r && r->isActiveAndEnabled() && r->sprite) {
            const tw::SpriteRenderer::Bounds b = r->bounds();
            box.add(cam->worldToScreenPoint({b.min().x, b.min().y, b.center.z}).xy());
            box.add(cam->worldToScreenPoint({b.max().x, b.max().y, b.center.z}).xy());
        }
    if (!box.any)
        for (const auto& c : piece.components())
            if (auto* col = dynamic_cast<const tw::Collider2D*>(c.get()); col && col->hittable())
                addCollider(box, *cam, *col);
    // A lone point gives a rectangle of zero size, which still overlaps a taker it lies strictly
    // inside.
    if (!box.any) box.add(cam->worldToScreenPoint(piece.transform().position()).xy());
    return box.rect();
}

std::vector<tw::PixelRect> pressTakers(const tw::Engine& engine, const tw::GameObject& piece) {
    std::vector<tw::PixelRect> out;
    const tw::Camera* cam = tw::Camera::main(engine);
    for (const tw::GameObject* o : engine.objects()) {
        if (o->destroyed() || !o->activeInHierarchy() || within(*o, piece)) continue;
        Box box;
        auto* button = o->getComponent<tw::UIButton>();
        auto* field = o->getComponent<tw::UIInputField>();
        const bool takesPresses = (button && button->isActiveAndEnabled() && button->interactable) ||
                                  (field && field->isActiveAndEnabled());
        if (takesPresses && tw::UISystem::groupsInteractable(*o)) addInterfaceRect(box, *o);
        // Shares the box with the interface test above, so an object that passes both yields one
        // rectangle around both areas. Without a camera only interface objects are counted.
        if (auto* bind = o->getComponent<TapBinding>(); bind && bind->isActiveAndEnabled() && cam)
            for (const auto& c : o->components())
                if (auto* col = dynamic_cast<const tw::Collider2D*>(c.get()); col && col->hittable())
                    addCollider(box, *cam, *col);
        if (box.any) out.push_back(box.rect());
    }
    return out;
}

tw::Vec3 restingPlace(const tw::GameObject& piece, tw::Vec3 fallback) {
    const tw::Vec3 at = piece.transform().position();
    const tw::Camera* cam = tw::Camera::main(piece.engine());
    const auto extent = extentOf(piece);
    if (!cam || !extent) return at;
    const tw::PixelRect board = tw::Screen::board();
    const std::vector<tw::PixelRect> takers = pressTakers(piece.engine(), piece);

    // Takes a wished shift from the piece's present place and returns it corrected to the board;
    // every shift below is measured from that same place.
    const auto onBoard = [&](tw::Vec2 d) {
        const tw::PixelRect r = moved(*extent, d);
        return tw::Vec2{d.x + intoRange(r.x, r.w, board.x, board.w),
                        d.y + intoRange(r.y, r.h, board.y, board.h)};
    };
    const auto clear = [&](tw::Vec2 d) {
        const tw::PixelRect r = moved(*extent, d);
        return std::none_of(takers.begin(), takers.end(),
                            [&](const tw::PixelRect& t) { return overlaps(r, t); });
    };
    const tw::Vec3 screenAt = cam->worldToScreenPoint(at);
    const auto toWorld = [&](tw::Vec2 d) {
        tw::Vec3 w = cam->screenToWorldPoint({screenAt.x + d.x, screenAt.y + d.y, screenAt.z});
        // Restores the exact depth, which the trip through the screen could alter by rounding.
        w.z = at.z;
        return w;
    };

    const tw::Vec2 first = onBoard({0, 0});
    if (clear(first)) return toWorld(first);

    // Just out of the way of each thing it covers, nearest first.
    std::vector<tw::Vec2> ways;
    const tw::PixelRect r = moved(*extent, first);
    for (const tw::PixelRect& t : takers) {
        if (!overlaps(r, t)) continue;
        // A piece with its bottom at 550 over a taker starting at 540 shifts by -11 and ends at
        // 539. onBoard may push it back over the taker, and another taker may lie there, so each
        // way is tested again below.
        ways.push_back(onBoard({first.x, first.y + (t.y - kClearance) - (r.y + r.h)}));  // above
        ways.push_back(onBoard({first.x, first.y + (t.y + t.h + kClearance) - r.y}));    // below
        ways.push_back(onBoard({first.x + (t.x - kClearance) - (r.x + r.w), first.y}));  // left
        ways.push_back(onBoard({first.x + (t.x + t.w + kClearance) - r.x, first.y}));    // right
    }
    const auto distance = [&](tw::Vec2 d) { return std::hypot(d.x - first.x, d.y - first.y); };
    // Stable, so equally long ways keep the order above, below, left, right.
    std::stable_sort(ways.begin(), ways.end(),
                     [&](tw::Vec2 a, tw::Vec2 b) { return distance(a) < distance(b); });
    for (tw::Vec2 d : ways)
        if (clear(d)) return toWorld(d);

    const tw::Vec3 back = cam->worldToScreenPoint(fallback);
    const tw::Vec2 home = onBoard({back.x - screenAt.x, back.y - screenAt.y});
    if (clear(home)) return toWorld(home);
    // Nothing was clear: being on the board counts for more than being uncovered.
    return toWorld(first);
}

}  // namespace tapwise::resting
