/*
 * Turns the scene's sprites, texts and particles into the sorted DrawList, redoing as little as it
 * can from frame to frame. rebuild writes what each renderer shows into the slots of made_, then
 * adds the producers' items, while Writer compares each one with what the slot held last frame.
 * order then sorts slot indices if an order key or the count changed, and otherwise copies just
 * the slots marked in slotChanged_ to list_. The version rises only when something differed. The
 * renderers themselves are looked up again only when the engine's tree version moves.
 */
#include "engine/render/render_system.hpp"

#include <algorithm>
#include <cmath>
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

// Fields points at these two by default, so they have to outlive every Fields.
const std::string kNone;
const std::shared_ptr<const Image> kNoPixels;

/** Equal as painted: -0 and 0 paint the same, and so does every NaN. */
bool same(float a, float b) {
    // With a plain == a NaN differs from itself, so one NaN position would raise the version every
    // frame and repaint a still picture.
    return a == b || (std::isnan(a) && std::isnan(b));
}
bool same(Vec3 a, Vec3 b) {
    return same(a.x, b.x) && same(a.y, b.y) && same(a.z, b.z);
}
bool same(Vec2 a, Vec2 b) {
    return same(a.x, b.x) && same(a.y, b.y);
}
bool same(Color a, Color b) {
    return same(a.r, b.r) && same(a.g, b.g) && same(a.b, b.b) && same(a.a, b.a);
}

/** What one item shows, borrowing its texts from the renderer (no copies until a field differs). */
struct Fields {
    DrawItem::Kind kind = DrawItem::Kind::Sprite;
    bool screenSpace = false;
    bool mirrored = false;
    // These pointers own nothing: their targets must stay alive and unchanged until Writer::write
    // has copied them.
    const std::string* image = &kNone;
    const std::shared_ptr<const Image>* pixels = &kNoPixels;
    const std::string* text = &kNone;
    const std::string* font = &kNone;
    int pixelSize = 0;
    TextAlign align = TextAlign::Center;
    Vec3 position;
    Vec2 size;
    float rotation = 0;
    Color color;
    int sortingOrder = 0;
    float depth = 0;
    int64_t serial = 0;
};

Fields fieldsOf(const DrawItem& it) {
    Fields f;
    f.kind = it.kind;
    f.screenSpace = it.screenSpace;
    f.mirrored = it.mirrored;
    f.image = &it.image;
    f.pixels = &it.pixels;
    f.text = &it.text;
    f.font = &it.font;
    f.pixelSize = it.pixelSize;
    f.align = it.align;
    f.position = it.position;
    f.size = it.size;
    f.rotation = it.rotation;
    f.color = it.color;
    f.sortingOrder = it.sortingOrder;
    f.depth = it.depth;
    f.serial = it.serial;
    return f;
}

/** Writes an item over last frame's item in the same slot; tells whether it differed, and whether an
 * order key did. */
struct Writer {
    bool keysMoved = false;

    bool write(DrawItem& d, const Fields& f) {
        bool differs = false;
        auto set = [&differs](auto& field, const auto& v) {
            if (!(field == v)) {
                field = v;
                differs = true;
            }
        };
        auto setNumber = [&differs](auto& field, const auto& v) {
            if (!same(field, v)) {
                field = v;
                differs = true;
            }
        };
        set(d.kind, f.kind);
        set(d.mirrored, f.mirrored);
        set(d.image, *f.image);
        if (d.pixels != *f.pixels) {
            // The same picture under another pointer paints the same.
            const bool samePicture = d.pixels && *f.pixels && d.pixels->id == (*f.pixels)->id;
            // The slot takes the new pointer even when the ids match, but reports no change, so
            // list_ may go on holding the earlier pointer to the same picture.
            d.pixels = *f.pixels;
            differs = differs || !samePicture;
        }
        set(d.text, *f.text);
        set(d.font, *f.font);
        set(d.pixelSize, f.pixelSize);
        set(d.align, f.align);
        setNumber(d.position, f.position);
        setNumber(d.size, f.size);
        setNumber(d.rotation, f.rotation);
        setNumber(d.color, f.color);
        // A depth that is no number sorts as 0, which keeps the order well defined.
        const float depth = std::isfinite(f.depth) ? f.depth : 0.f;
        // Compares with the replaced depth, the one that gets stored. Against f.depth an infinite
        // value would differ from the stored 0 every frame and force a sort each time.
        if (d.screenSpace != f.screenSpace || d.sortingOrder != f.sortingOrder || !same(d.depth, depth) ||
            d.serial != f.serial) {
            d.screenSpace = f.screenSpace;
            d.sortingOrder = f.sortingOrder;
            d.depth = depth;
            d.serial = f.serial;
            differs = true;
            keysMoved = true;
        }
        return differs;
    }
};

// The caller must have checked r.sprite, which is dereferenced here untested.
Fields spriteFields(const SpriteRenderer& r, const GameObject& o) {
    const Transform& t = o.transform();
    const Placement p = placement(t);
    const Vec2 local = r.localSize();
    Fields it;
    it.kind = r.sprite->hasPicture() ? DrawItem::Kind::Sprite : DrawItem::Kind::Rect;
    it.image = &r.sprite->path;
    it.pixels = &r.sprite->image;
    it.position = t.position();
    // The sign of the x scale goes into mirrored instead: a local width of 2 at scale -1.5 gives
    // width 3, mirrored.
    it.size = {local.x * std::fabs(p.scaleX), local.y * p.scaleY};
    it.mirrored = p.scaleX < 0;
    it.rotation = p.rotation;
    it.color = r.color;
    it.sortingOrder = r.sortingOrder;
    it.depth = it.position.z;
    it.serial = o.serial();
    return it;
}

/** False when the text shows nothing. */
bool textFields(const TextMesh& m, const GameObject& o, Fields& it) {
    if (m.text.empty()) return false;
    const Transform& t = o.transform();
    const Placement p = placement(t);
    const float sx = std::fabs(p.scaleX), sy = p.scaleY;
    const float px = static_cast<float>(m.pixelSize()) * sy;
    // std::lround(0.5) is 1, so this bound also keeps pixelSize below from becoming 0.
    if (!std::isfinite(px) || px < 0.5f) return false;  // scaled to nothing: no font can be opened that small
    const Vec2 ts = m.textSize();
    // Each axis decides for itself: rectSize {3, 0} around text measured as {2, 0.5} gives the box
    // {3, 0.5}.
    const Vec2 box{m.rectSize.x > 0 ? m.rectSize.x : ts.x, m.rectSize.y > 0 ? m.rectSize.y : ts.y};
    it.kind = DrawItem::Kind::Text;
    it.text = &m.text;
    it.font = &m.font;
    it.pixelSize = std::min(static_cast<int>(std::lround(px)), kMaxTextPixels);
    it.align = m.alignment;
    it.position = t.position();
    it.size = {box.x * sx, box.y * sy};
    it.rotation = p.rotation;
    it.color = m.color;
    it.sortingOrder = m.sortingOrder;
    it.depth = it.position.z;
    it.serial = o.serial();
    return true;
}

}  // namespace

void RenderSystem::onDraw() {
    rebuild();
}

void RenderSystem::findRenderers() {
    // Keeps bare pointers into the object tree, so frames with an unchanged tree skip the walk and
    // the casts. Once treeVersion has moved, this must run again before they are used.
    renderers_.clear();
    for (GameObject* o : engine_.objects()) {
        if (!o->activeInHierarchy() || o->destroyed()) continue;
        for (const auto& c : o->components()) {
            if (c->removed() || !c->enabled()) continue;
            const Component* raw = c.get();
            // The first match wins, and the stored kind is what lets rebuild use static_cast
            // later.
            if (dynamic_cast<const SpriteRenderer*>(raw))
                renderers_.push_back({Renderer::Kind::Sprite, raw, o});
            else if (dynamic_cast<const TextMesh*>(raw))
                renderers_.push_back({Renderer::Kind::Text, raw, o});
            else if (dynamic_cast<const ParticleSystem*>(raw))
                renderers_.push_back({Renderer::Kind::Particles, raw, o});
        }
    }
    camera_ = Camera::main(engine_);
    renderersVersion_ = engine_.treeVersion();
    renderersKnown_ = true;
}

const DrawList& RenderSystem::rebuild() {
    if (!renderersKnown_ || renderersVersion_ != engine_.treeVersion()) findRenderers();

    bool changed = !built_;
    // Without a camera the frame takes these declared defaults, not the values an earlier camera
    // left in list_.
    const DrawList defaults;
    Color background = defaults.background;
    float cameraSize = defaults.cameraSize;
    Vec3 cameraPosition = defaults.cameraPosition;
    if (camera_) {
        background = camera_->background;
        cameraSize = camera_->orthographicSize;
        cameraPosition = camera_->transform().position();
    }
    const float boardAspect = Screen::boardAspect();
    // A change here raises the version but needs no sort, since no order key depends on these
    // fields.
    if (!same(list_.background, background) || !same(list_.cameraSize, cameraSize) ||
        !same(list_.cameraPosition, cameraPosition) || !same(list_.boardAspect, boardAspect)) {
        list_.background = background;
        list_.cameraSize = cameraSize;
        list_.cameraPosition = cameraPosition;
        list_.boardAspect = boardAspect;
        changed = true;
    }

    // Objects asked to be destroyed are gone before anything is painted.
    const size_t before = madeCount_;
    size_t n = 0;
    Writer w;
    auto put = [&](const Fields& f) {
        if (n == made_.size()) {
            made_.emplace_back();
            // A fresh slot counts as changed whatever write finds, because it is compared with a
            // default DrawItem and not with a painted one.
            slotChanged_.push_back(1);
            w.write(made_[n], f);
            w.keysMoved = true;
        } else {
            slotChanged_[n] = w.write(made_[n], f) ? 1 : 0;
        }
        changed = changed || slotChanged_[n];
        ++n;
    };
    for (const Renderer& r : renderers_) {
        const GameObject& o = *r.object;
        // The cached list does not record these states, so each renderer is asked again. Skipping
        // one moves later items to lower slots, where they count as changed wherever they differ
        // from the old content.
        if (!o.activeInHierarchy() || o.destroyed() || r.component->removed() || !r.component->enabled())
            continue;
        switch (r.kind) {
            case Renderer::Kind::Sprite: {
                const auto& sprite = static_cast<const SpriteRenderer&>(*r.component);
                if (sprite.sprite) put(spriteFields(sprite, o));
                break;
            }
            case Renderer::Kind::Text: {
                Fields f;
                if (textFields(static_cast<const TextMesh&>(*r.component), o, f)) put(f);
                break;
            }
            case Renderer::Kind::Particles: {
                const auto& ps = static_cast<const ParticleSystem&>(*r.component);
                if (ps.particles().empty()) break;
                // One string serves the whole burst and must live through the loop, since each
                // Fields only points at it.
                const std::string image = ParticleSystem::shapeImage(ps.shape);
                const float aspect = ps.shape == ParticleSystem::Shape::Confetti ? kConfettiAspect : 1.f;
                for (const auto& p : ps.particles()) {
                    Fields f;
                    f.kind = DrawItem::Kind::Particle;
                    f.image = &image;
                    f.position = p.position;
                    // A confetti piece of size 0.16 becomes 0.16 by 0.1; the other shapes are
                    // square.
                    f.size = {p.size, p.size * aspect};
                    f.rotation = p.rotation;
                    f.color = p.fadedColor();
                    f.sortingOrder = ps.sortingOrder;
                    f.depth = p.position.z;
                    // Particles of one emitter share this serial, so at equal depth they keep
                    // their order in particles().
                    f.serial = o.serial();
                    put(f);
                }
                break;
            }
        }
    }
    // Only the items of extra_ are read; a background or camera value set by a producer has no
    // effect.
    extra_.items.clear();
    for (auto& produce : producers_) {
        // A producer that throws does not cost the frame: the next ones still run, and items it
        // added before throwing are painted.
        try {
            produce(extra_);
        } catch (const std::exception& e) {
            log(std::string("Draw producer failed: ") + e.what());
        } catch (...) {
            log("Draw producer failed");
        }
    }
    for (const DrawItem& it : extra_.items) put(fieldsOf(it));

    madeCount_ = n;
    // Comparing slots cannot show that items vanished from the end, so a different count is a
    // change in itself.
    if (n != before) {
        changed = true;
        w.keysMoved = true;
    }
    if (changed) {
        order(w.keysMoved);
        ++list_.version;
    }
    built_ = true;
    // The caller gets the member itself, so the next rebuild alters what it refers to.
    return list_;
}

void RenderSystem::order(bool keysMoved) {
    const size_t n = madeCount_;
    // The order_ of the last sort stays valid only while no key and no count has changed; the copy
    // at the end depends on that.
    if (keysMoved || order_.size() != n) {
        order_.resize(n);
        for (size_t i = 0; i < n; ++i) order_[i] = static_cast<uint32_t>(i);
        // World before interface; the world by sorting order, farther z first, then creation; ties (and the
        // interface) keep the order they were made in.
        std::sort(order_.begin(), order_.end(), [this](uint32_t ia, uint32_t ib) {
            const DrawItem& a = made_[ia];
            const DrawItem& b = made_[ib];
            if (a.screenSpace != b.screenSpace) return b.screenSpace;
            if (!a.screenSpace) {
                if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
                // Writer has made every depth finite. A NaN here would break the strict ordering
                // std::sort requires.
                if (a.depth != b.depth) return a.depth > b.depth;
                if (a.serial != b.serial) return a.serial < b.serial;
            }
            // Slot indices are unique, so no two items compare equal and std::sort, which is not
            // stable, still gives one fixed result.
            return ia < ib;
        });
        list_.items.resize(n);
        // i is the place in painting order and order_[i] the slot: world slots with sorting orders
        // 5, 1 and 3 give order_ 1, 2, 0.
        for (size_t i = 0; i < n; ++i) list_.items[i] = made_[order_[i]];
        return;
    }
    // Same order as last frame: only the items that differ are copied.
    for (size_t i = 0; i < n; ++i)
        if (slotChanged_[order_[i]]) list_.items[i] = made_[order_[i]];
}

}  // namespace tw
