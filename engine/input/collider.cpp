#include "engine/input/collider.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/sprite.hpp"

namespace tw {
namespace {

/**
 * Size of the sprite on a SpriteRenderer that comes before `self` on its
 * object, i.e. one the object "already had" when the collider was added.
 * Inside a scene build every awake runs at the end of the build, so a
 * renderer added after the collider must not count.
 */
bool earlierSpriteSize(const Component& self, Vec2& out) {
    for (const auto& c : self.gameObject().components()) {
        if (c.get() == &self) return false;
        auto* r = dynamic_cast<const SpriteRenderer*>(c.get());
        if (!r || r->removed() || !r->sprite) continue;
        Vec2 s = r->localSize();
        if (s.x > 0 && s.y > 0 && std::isfinite(s.x) && std::isfinite(s.y)) {
            out = s;
            return true;
        }
    }
    return false;
}

/** World point -> the object's own x-y; false when the object is squashed flat (nothing inside). */
bool toLocal(const Transform& t, Vec2 world, Vec2& local) {
    if (!std::isfinite(world.x) || !std::isfinite(world.y)) return false;
    if (!t.localToWorld().invertible()) return false;
    // Only x-y matter: the transform keeps z (and a z scale of 0) out of the 2D inversion.
    local = t.inverseTransformPoint({world.x, world.y, 0}).xy();
    return std::isfinite(local.x) && std::isfinite(local.y);
}

}  // namespace

bool Collider2D::hittable() const {
    if (removed() || !enabled()) return false;
    const GameObject& o = gameObject();
    return o.activeInHierarchy() && !o.destroyed();
}

Vec3 Collider2D::worldCenter() const {
    return transform().transformPoint({offset.x, offset.y, 0});
}

void BoxCollider2D::awake() {
    if (size != Vec2{1, 1}) return;  // set before creation: keep it
    Vec2 s;
    if (earlierSpriteSize(*this, s)) size = s;
}

bool BoxCollider2D::contains(Vec2 world) const {
    Vec2 p;
    if (!toLocal(transform(), world, p)) return false;
    float hx = std::fabs(size.x) * 0.5f, hy = std::fabs(size.y) * 0.5f;
    return std::fabs(p.x - offset.x) <= hx && std::fabs(p.y - offset.y) <= hy;
}

void CircleCollider2D::awake() {
    if (radius != 0.5f) return;
    Vec2 s;
    if (earlierSpriteSize(*this, s)) radius = std::max(s.x, s.y) * 0.5f;
}

bool CircleCollider2D::contains(Vec2 world) const {
    if (!std::isfinite(world.x) || !std::isfinite(world.y)) return false;
    Transform::Affine m = transform().localToWorld();
    // The lengths of the mapped unit axes are the world x and y scales, parents and rotation included.
    float sx = std::hypot(m.a, m.b), sy = std::hypot(m.c, m.d);
    float r = std::fabs(radius) * std::max(sx, sy);
    if (!(r > 0) || !std::isfinite(r)) return false;
    Vec2 c = m.apply(offset);
    float dx = world.x - c.x, dy = world.y - c.y;
    return dx * dx + dy * dy <= r * r;
}

}  // namespace tw
