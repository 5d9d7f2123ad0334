#include "engine/input/pointer.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string>

#include "engine/core/log.hpp"
#include "engine/input/collider.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/screen.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/ui.hpp"

namespace tw {
namespace {

// Without a camera the pointer converts the way the draw list paints: a camera at the origin, size 5.
constexpr float kDefaultCameraSize = 5.f;

Vec3 screenToWorld(const Engine& e, Vec2 screen) {
    if (const Camera* cam = Camera::main(e)) return cam->screenToWorldPoint({screen.x, screen.y, 0});
    return Camera::screenToWorld({screen.x, screen.y, 0}, {}, kDefaultCameraSize);
}

Vec2 worldToScreenIn(const Engine& e, Vec3 world) {
    if (const Camera* cam = Camera::main(e)) return cam->worldToScreenPoint(world).xy();
    return Camera::worldToScreen(world, {}, kDefaultCameraSize).xy();
}

/** Objects drawn by a world canvas are painted, and so picked, at the canvas's sorting order. */
int canvasOrder(const GameObject& o) {
    const Canvas* canvas = Canvas::of(o);
    return canvas && canvas->mode == Canvas::Mode::World ? canvas->sortingOrder : 0;
}

bool reachable(const GameObject* o) {
    return o && !o->destroyed() && o->activeInHierarchy();
}

// A press at the settle's end counts (0.3 s at 30 frames a second is the ninth frame).
constexpr double kSettleEpsilon = 1e-6;

}  // namespace

// ---------------------------------------------------------------- feeding

void PointerSystem::queue(Event::Type type, Vec2 screen) {
    // A coordinate that is NaN or infinite repeats the newest known one on its axis: the last
    // queued event's, or the current position when the queue is empty. This comes before the
    // clamp, which would let NaN through.
    Vec2 last = queue_.empty() ? position_ : queue_.back().screen;
    if (!std::isfinite(screen.x)) screen.x = last.x;
    if (!std::isfinite(screen.y)) screen.y = last.y;
    screen.x = std::clamp(screen.x, 0.f, static_cast<float>(Screen::width()));
    screen.y = std::clamp(screen.y, 0.f, static_cast<float>(Screen::height()));
    queue_.push_back({type, screen});
}

void PointerSystem::press(Vec2 screen) {
    queue(Event::Type::Press, screen);
}
void PointerSystem::move(Vec2 screen) {
    queue(Event::Type::Move, screen);
}
void PointerSystem::release(Vec2 screen) {
    queue(Event::Type::Release, screen);
}

Vec2 PointerSystem::screenCenterOf(const GameObject& obj) {
    Vec3 centre = obj.transform().position();
    // The first hittable collider decides the centre, so an offset shape is tapped in its middle
    // and not at the object's origin.
    for (const auto& c : obj.components())
        if (auto* col = dynamic_cast<const Collider2D*>(c.get()); col && col->hittable()) {
            centre = col->worldCenter();
            break;
        }
    return worldToScreenIn(obj.engine(), centre);
}

void PointerSystem::tapObject(GameObject* obj) {
    if (!obj || obj->destroyed()) return;
    // The point is worked out once, so the move, press and release share it even if the object
    // moves before the release is handled.
    Vec2 at = screenCenterOf(*obj);
    move(at);
    press(at);
    release(at);
}

Vec2 PointerSystem::worldToScreen(Vec3 world) {
    Engine* e = Engine::current();
    if (!e) return Camera::worldToScreen(world, {}, kDefaultCameraSize).xy();
    return worldToScreenIn(*e, world);
}

// ---------------------------------------------------------------- picking

GameObject* PointerSystem::pick(Vec2 screen) const {
    // Pickers are asked in the order they were added. One that throws, returns nullptr or names an
    // inactive or destroyed object passes the question on to the next, and finally to the world
    // colliders.
    for (const auto& picker : pickers_) {
        if (!picker) continue;
        GameObject* o = nullptr;
        try {
            o = picker(screen);
        } catch (const std::exception& ex) {
            log(std::string("Pointer picker failed: ") + ex.what());
        } catch (...) {
            log("Pointer picker failed");
        }
        if (reachable(o)) return o;
    }

    Vec2 world = screenToWorld(engine_, screen).xy();
    GameObject* best = nullptr;
    float bestZ = 0;
    bool bestReacts = false;
    int bestOrder = 0;
    for (GameObject* o : engine_.objects()) {
        if (!reachable(o)) continue;
        bool hit = false, reacts = false;
        const SpriteRenderer* renderer = nullptr;
        // One pass gathers three facts: whether some collider contains the point, the first
        // SpriteRenderer for the sorting order, and whether an enabled component reacts to the
        // pointer. The loop can't stop at the hit, because the other two may come from later
        // components.
        for (const auto& c : o->components()) {
            if (c->removed()) continue;
            if (!hit)
                if (auto* col = dynamic_cast<const Collider2D*>(c.get());
                    col && col->hittable() && col->contains(world))
                    hit = true;
            if (!renderer) renderer = dynamic_cast<const SpriteRenderer*>(c.get());
            reacts = reacts || (c->enabled() && c->reactsToPointer());
        }
        if (!hit) continue;
        float z = o->transform().position().z;
        // NaN would compare false with everything and make the winner depend on object order; as
        // the largest float, such an object loses to nearer ones.
        if (!std::isfinite(z)) z = std::numeric_limits<float>::max();  // keeps the order well defined
        const int order = renderer ? renderer->sortingOrder : canvasOrder(*o);
        bool better = !best || z < bestZ;
        // On equal z, reacting to the pointer outranks the sorting order: a reacting object at
        // order 0 beats a bare collider at order 5. If both react alike, the higher order wins,
        // then the higher serial.
        if (best && z == bestZ) {
            if (reacts != bestReacts)
                better = reacts;
            else
                better = order > bestOrder || (order == bestOrder && o->serial() > best->serial());
        }
        if (better) {
            best = o;
            bestZ = z;
            bestReacts = reacts;
            bestOrder = order;
        }
    }
    return best;
}

// ---------------------------------------------------------------- settling

void PointerSystem::onDraw() {
    if (engine_.pendingScene()) loadAsked_ = true;
    drawnSinceLoad_ = true;
}

void PointerSystem::onSceneLoaded(std::string_view) {
    drawnSinceLoad_ = false;
    if (loadAsked_) {
        startSettle();
    } else {
        // Built at once (start-up, tests): whatever the old scene's panels did as they went counts for
        // nothing.
        settleUntil_ = -1;
        settleLimit_ = -1;
    }
    loadAsked_ = false;
}

void PointerSystem::screenChanged() {
    // Nothing of the open scene has been seen yet: its panels' first shows and hides build it.
    if (drawnSinceLoad_) startSettle();
}

void PointerSystem::startSettle() {
    const double now = engine_.time();
    // A change inside a settle keeps what the settle already had, and counts its limit from itself.
    settleUntil_ = std::max(settleUntil_, now + kSettle);
    settleLimit_ = now + kSettleLimit;
}

bool PointerSystem::settling() const {
    return engine_.pendingScene().has_value() || engine_.time() + kSettleEpsilon < settleUntil_;
}

// ---------------------------------------------------------------- dispatch

void PointerSystem::deliver(GameObject* obj, Callback which) {
    // A callback may destroy the object, so it is looked up again through the handle before each
    // component instead of trusting the pointer.
    Handle<GameObject> target(obj);
    const auto& comps = obj->components();
    // Components added by a callback wait for the next event (they have not started yet).
    size_t n = comps.size();
    for (size_t i = 0; i < n; ++i) {
        GameObject* o = target.get();
        // The size is checked again because the component list may have become shorter during a
        // callback.
        if (!o || o->destroyed() || i >= comps.size()) return;
        Component* c = comps[i].get();
        if (c->removed() || !c->isActiveAndEnabled() || !c->started()) continue;
        try {
            switch (which) {
                case Callback::Down:
                    c->onPointerDown();
                    break;
                case Callback::Drag:
                    c->onPointerDrag();
                    break;
                case Callback::Up:
                    c->onPointerUp();
                    break;
            }
        } catch (const std::exception& ex) {
            log("Pointer callback of " + c->toString() + " failed: " + ex.what());
        } catch (...) {
            log("Pointer callback of " + c->toString() + " failed");
        }
    }
}

void PointerSystem::onInput() {
    std::vector<Event> events;
    events.swap(queue_);
    std::vector<Event> later;  // waits for the next frame
    bool pressedNow = false;
    bool releaseWaits = false;  // the release of this frame's press is in `later`

    for (const Event& ev : events) {
        switch (ev.type) {
            case Event::Type::Move:
                if (releaseWaits)
                    later.push_back(ev);
                else
                    position_ = ev.screen;
                break;
            case Event::Type::Press:
                // Held covers both a press while down and a second press this frame (held until the next).
                if (!held_) {
                    position_ = ev.screen;
                    held_ = true;
                    pressedNow = true;
                    // While settling the press is held but reaches nothing, so its release does not either;
                    // the settle lasts on past it (within its limit), as long as the burst of taps goes on.
                    if (settling()) {
                        pressed_.reset();
                        const double now = engine_.time();
                        settleUntil_ = std::max(settleUntil_, std::min(now + kSettle, settleLimit_));
                        log("Pointer: a press while the screen settles reaches nothing");
                    } else {
                        pressed_ = pick(ev.screen);
                    }
                    if (GameObject* o = pressed_.get()) deliver(o, Callback::Down);
                }
                break;
            case Event::Type::Release:
                if (releaseWaits || !held_) {
                    // a release of a dropped press, or with no press at all
                } else if (pressedNow) {
                    later.push_back(ev);
                    releaseWaits = true;
                } else {
                    position_ = ev.screen;
                    if (GameObject* o = pressed_.get(); o && !o->destroyed()) deliver(o, Callback::Up);
                    held_ = false;
                    pressed_.reset();
                }
                break;
        }
    }
    // Events queued by the callbacks themselves come after the ones held back.
    later.insert(later.end(), queue_.begin(), queue_.end());
    queue_.swap(later);

    if (held_ && !pressedNow)
        if (GameObject* o = pressed_.get(); o && !o->destroyed()) deliver(o, Callback::Drag);
}

}  // namespace tw
