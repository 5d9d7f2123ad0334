/*
 * Flattens the active objects' sprites, texts and particles into one list of draw items in
 * painting order, and shows through a version number whether anything changed. A rebuild resets
 * the list, collects items from the components, lets the registered producers append theirs,
 * sorts, and then hashes the result. The version goes up only when that hash differs from the
 * previous rebuild's. The add helpers copy what painting needs into each item, so sorting and
 * hashing no longer look at the components.
 */
#include "engine/render/render_system.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

#include "engine/core/log.hpp"
#include "engine/net/image.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/particles.hpp"
#include "engine/render/screen.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/text_mesh.hpp"

namespace tw {
namespace {

constexpr int kMaxTextPixels = 1000;
// Confetti pieces are oblong like their sprite (16 x 10).
constexpr float kConfettiAspect = 10.f / 16.f;

using Placement = Transform::Affine::Parts;

Placement placement(const Transform& t) {
    return t.localToWorld().parts();
}

/** FNV-1a over the fields that change what is painted. */
class Hasher {
  public:
    void bytes(const void* data, size_t n) {
        auto* p = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < n; ++i) {
            h_ ^= p[i];
            h_ *= 1099511628211ULL;
        }
    }
    void number(float v) {
        if (v == 0) v = 0;           // -0 and 0 paint the same
        if (std::isnan(v)) v = NAN;  // one pattern for every NaN
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        bytes(&bits, sizeof bits);
    }
    void number(int64_t v) { bytes(&v, sizeof v); }
    void text(const std::string& s) {
        // The length goes in first so that neighbouring strings can't trade characters: text "ab"
        // with font "c" feeds in different bytes from "a" with "bc".
        number(static_cast<int64_t>(s.size()));
        bytes(s.data(), s.size());
    }
    void vec(Vec3 v) {
        number(v.x);
        number(v.y);
        number(v.z);
    }
    void color(Color c) {
        number(c.r);
        number(c.g);
        number(c.b);
        number(c.a);
    }
    // Never 0, because lastHash_ starts at 0 and the first rebuild must count as a change.
    [[nodiscard]] uint64_t value() const { return h_ == 0 ? 1 : h_; }

  private:
    uint64_t h_ = 14695981039346656037ULL;
};

// A field that affects painting has to be fed in here; if it is left out, a change to it alone
// leaves the version as it was.
uint64_t hashOf(const DrawList& list) {
    Hasher h;
    h.color(list.background);
    h.number(list.cameraSize);
    h.vec(list.cameraPosition);
    h.number(list.boardAspect);
    h.number(static_cast<int64_t>(list.items.size()));
    for (const DrawItem& it : list.items) {
        h.number(static_cast<int64_t>(it.kind));
        h.number(static_cast<int64_t>(it.screenSpace) | static_cast<int64_t>(it.mirrored) << 1);
        h.text(it.image);
        // The picture's id is hashed instead of its pixels, so the cost doesn't grow with the
        // picture; 0 stands for no picture.
        h.number(static_cast<int64_t>(it.pixels ? it.pixels->id : 0));
        h.text(it.text);
        h.text(it.font);
        h.number(static_cast<int64_t>(it.pixelSize));
        h.number(static_cast<int64_t>(it.align));
        h.vec(it.position);
        h.number(it.size.x);
        h.number(it.size.y);
        h.number(it.rotation);
        h.color(it.color);
        h.number(static_cast<int64_t>(it.sortingOrder));
        h.number(it.depth);
        h.number(it.serial);
    }
    return h.value();
}

void addSprite(DrawList& list, const SpriteRenderer& r, const GameObject& o) {
    if (!r.sprite) return;
    const Transform& t = o.transform();
    const Placement p = placement(t);
    const Vec2 local = r.localSize();
    DrawItem it;
    it.kind = r.sprite->hasPicture() ? DrawItem::Kind::Sprite : DrawItem::Kind::Rect;
    it.image = r.sprite->path;
    it.pixels = r.sprite->image;
    it.position = t.position();
    // The sign of the x scale moves into mirrored and the width stays positive: a local width of
    // 1.5 at scale -2 gives width 3, mirrored.
    it.size = {local.x * std::fabs(p.scaleX), local.y * p.scaleY};
    it.mirrored = p.scaleX < 0;
    it.rotation = p.rotation;
    it.color = r.color;
    it.sortingOrder = r.sortingOrder;
    it.depth = it.position.z;
    it.serial = o.serial();
    list.items.push_back(std::move(it));
}

void addText(DrawList& list, const TextMesh& m, const GameObject& o) {
    if (m.text.empty()) return;
    const Transform& t = o.transform();
    const Placement p = placement(t);
    const float sx = std::fabs(p.scaleX), sy = p.scaleY;
    // The y scale alone sets the font size: 40 pixels at 0.01 gives 0.4 and the text is dropped,
    // while 0.5 passes and lround makes it 1. A negative scale is dropped too.
    const float px = static_cast<float>(m.pixelSize()) * sy;
    if (!std::isfinite(px) || px < 0.5f) return;  // scaled to nothing: no font can be opened that small
    const Vec2 ts = m.textSize();
    // Each axis falls back to the measured text separately, so a rect with only a width set keeps
    // that width and takes its height from the text.
    const Vec2 box{m.rectSize.x > 0 ? m.rectSize.x : ts.x, m.rectSize.y > 0 ? m.rectSize.y : ts.y};
    DrawItem it;
    it.kind = DrawItem::Kind::Text;
    it.text = m.text;
    it.font = m.font;
    it.pixelSize = std::min(static_cast<int>(std::lround(px)), kMaxTextPixels);
    it.align = m.alignment;
    it.position = t.position();
    it.size = {box.x * sx, box.y * sy};
    it.rotation = p.rotation;
    it.color = m.color;
    it.sortingOrder = m.sortingOrder;
    it.depth = it.position.z;
    it.serial = o.serial();
    list.items.push_back(std::move(it));
}

void addParticles(DrawList& list, const ParticleSystem& ps, const GameObject& o) {
    if (ps.particles().empty()) return;
    const std::string image = ParticleSystem::shapeImage(ps.shape);
    const float aspect = ps.shape == ParticleSystem::Shape::Confetti ? kConfettiAspect : 1.f;
    for (const auto& p : ps.particles()) {
        DrawItem it;
        it.kind = DrawItem::Kind::Particle;
        it.image = image;
        it.position = p.position;
        it.size = {p.size, p.size * aspect};
        it.rotation = p.rotation;
        it.color = p.fadedColor();
        it.sortingOrder = ps.sortingOrder;
        it.depth = p.position.z;
        // Particles of one emitter share this serial, so at equal depth the stable sort keeps them
        // in the emitter's own order.
        it.serial = o.serial();
        list.items.push_back(std::move(it));
    }
}

}  // namespace

void RenderSystem::onDraw() {
    rebuild();
}

const DrawList& RenderSystem::rebuild() {
    const uint64_t version = list_.version;
    list_.items.clear();
    // Camera values start from the defaults each time, so with no main camera the previous frame's
    // view isn't left behind.
    const DrawList defaults;
    list_.background = defaults.background;
    list_.cameraSize = defaults.cameraSize;
    list_.cameraPosition = defaults.cameraPosition;
    list_.boardAspect = Screen::boardAspect();
    if (Camera* cam = Camera::main(engine_)) {
        list_.background = cam->background;
        list_.cameraSize = cam->orthographicSize;
        list_.cameraPosition = cam->transform().position();
    }

    // Objects asked to be destroyed are gone before anything is painted.
    for (GameObject* o : engine_.objects()) {
        if (!o->activeInHierarchy() || o->destroyed()) continue;
        for (const auto& c : o->components()) {
            if (c->removed() || !c->enabled()) continue;
            Component* raw = c.get();
            if (auto* r = dynamic_cast<SpriteRenderer*>(raw))
                addSprite(list_, *r, *o);
            else if (auto* m = dynamic_cast<TextMesh*>(raw))
                addText(list_, *m, *o);
            else if (auto* ps = dynamic_cast<ParticleSystem*>(raw))
                addParticles(list_, *ps, *o);
        }
    }
    // Producers run before the sort, so their world items are ordered among the objects' items.
    // One that throws is logged and the rest still run; whatever it had appended stays in the
    // list.
    for (auto& produce : producers_) {
        try {
            produce(list_);
        } catch (const std::exception& e) {
            log(std::string("Draw producer failed: ") + e.what());
        } catch (...) {
            log("Draw producer failed");
        }
    }

    auto& items = list_.items;
    for (auto& it : items)
        if (!std::isfinite(it.depth)) it.depth = 0;  // keeps the order below well defined
    // Screen-space items are only moved behind the world items; they keep the order in which they
    // were appended, since the sort below stops at screenBegin.
    auto screenBegin =
        std::stable_partition(items.begin(), items.end(), [](const DrawItem& it) { return !it.screenSpace; });
    std::stable_sort(items.begin(), screenBegin, [](const DrawItem& a, const DrawItem& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.serial < b.serial;
    });

    // Hashed after sorting, so a change of painting order alone also raises the version.
    const uint64_t hash = hashOf(list_);
    list_.version = hash != lastHash_ ? version + 1 : version;
    lastHash_ = hash;
    return list_;
}

}  // namespace tw
