/*
 * Implements the scene tree: placement, parent links, named methods and the component side of
 * routines and messages. World values are not cached; each read climbs the parent links, so a
 * changed ancestor shows at once. Changes that concern the whole scene, such as activation,
 * attaching and reparenting, are passed to the engine, while routines and listeners go to its
 * scheduler and dispatcher. A component reaches all of these through its owner, so it must be
 * attached before it uses them.
 */
#include "engine/core/object.hpp"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <typeinfo>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"
#include "engine/messages/dispatcher.hpp"
#include "engine/routine/scheduler.hpp"

namespace tw {

// ---------------------------------------------------------------- Transform

Transform::Affine Transform::Affine::operator*(const Affine& o) const {
    // The product applies o first and this map second, which is why callers write parent * local.
    return {a * o.a + c * o.b, b * o.a + d * o.b,     a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.e + c * o.f + e, b * o.e + d * o.f + f};
}

bool Transform::Affine::invertible() const {
    float det = a * d - b * c;
    // inverse() divides by this determinant without checking, so callers test here first. NaN and
    // infinity are refused along with near-zero values.
    return std::isfinite(det) && std::fabs(det) > 1e-12f;
}

Transform::Affine Transform::Affine::inverse() const {
    float det = a * d - b * c;
    float id = 1.f / det;
    Affine r{d * id, -b * id, -c * id, a * id, 0, 0};
    // The inverse offset is the old offset sent through the inverted axes, negated. With scale 2
    // and e = 6, a becomes 0.5 and e becomes -3, so 1 maps to 8 and back to 1.
    r.e = -(r.a * e + r.c * f);
    r.f = -(r.b * e + r.d * f);
    return r;
}

Transform::Affine::Parts Transform::Affine::parts() const {
    // The up axis fixes the rotation; a flip then shows as a negative x scale.
    float theta = std::atan2(-c, d);
    // A y scale of 0 leaves no up axis to measure, so the x axis gives the angle instead.
    if (c == 0 && d == 0) theta = std::atan2(b, a);
    Parts p;
    p.scaleY = std::hypot(c, d);
    // Projects the mapped x axis onto the rotated one, which keeps the sign: a = -1, b = 0, d = 1
    // gives rotation 0 and scaleX -1.
    p.scaleX = a * std::cos(theta) + b * std::sin(theta);
    p.rotation = wrapDegrees(theta / kDegToRad);
    return p;
}

Transform::Affine Transform::localMatrix() const {
    float rad = localEuler_.z * kDegToRad;
    float cs = std::cos(rad), sn = std::sin(rad);
    // Scales first, then rotates, then moves. Only the z angle enters the map; x and y angles are
    // stored but have no effect here.
    return {cs * localScale_.x, sn * localScale_.x, -sn * localScale_.y,
            cs * localScale_.y, localPos_.x,        localPos_.y};
}

Transform::Affine Transform::localToWorld() const {
    Affine m = localMatrix();
    for (auto* p = owner_.parent_; p; p = p->parent_) m = p->transform_.localMatrix() * m;
    return m;
}

namespace {
// World z and z scale of the parent chain above t (not including t).
void parentZ(const GameObject* p, float& z, float& sz) {
    z = 0;
    sz = 1;
    // Each z offset is scaled by everything above it, so the chain is gathered upwards and then
    // walked from the root. Root z 10 with scale 2 and child z 3 with scale 0.5 give z = 10 + 3 *
    // 2 = 16 and sz = 1.
    std::vector<const GameObject*> chain;
    for (; p; p = p->parent()) chain.push_back(p);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        z = z + (*it)->transform().localPosition().z * sz;
        sz *= (*it)->transform().localScale().z;
    }
}
}  // namespace

Vec3 Transform::position() const {
    // Starts as the identity, so an object without a parent gets its local x-y unchanged.
    Affine parentM;
    if (owner_.parent_) parentM = owner_.parent_->transform_.localToWorld();
    Vec2 xy = parentM.apply(localPos_.xy());
    float pz, psz;
    parentZ(owner_.parent_, pz, psz);
    return {xy.x, xy.y, pz + localPos_.z * psz};
}

void Transform::setPosition(Vec3 world) {
    if (!owner_.parent_) {
        localPos_ = world;
        return;
    }
    Affine parentM = owner_.parent_->transform_.localToWorld();
    // A flattened parent has no inverse; local x-y then keep their old values. The z part below is
    // decided separately, and is kept likewise when the parents' z scale is 0.
    if (parentM.invertible()) {
        Vec2 l = parentM.inverse().apply(world.xy());
        localPos_.x = l.x;
        localPos_.y = l.y;
    }
    float pz, psz;
    parentZ(owner_.parent_, pz, psz);
    if (psz != 0.f) localPos_.z = (world.z - pz) / psz;
}

Vec3 Transform::localEulerAngles() const {
    return {wrapDegrees(localEuler_.x), wrapDegrees(localEuler_.y), wrapDegrees(localEuler_.z)};
}

Vec3 Transform::eulerAngles() const {
    Vec3 sum = localEuler_;
    for (auto* p = owner_.parent_; p; p = p->parent_) sum += p->transform_.localEuler_;
    // Wraps only after summing: 350 under a parent at 20 is 370, read as 10.
    return {wrapDegrees(sum.x), wrapDegrees(sum.y), wrapDegrees(sum.z)};
}

void Transform::setEulerAngles(Vec3 world) {
    Vec3 parentSum{};
    for (auto* p = owner_.parent_; p; p = p->parent_) parentSum += p->transform_.localEuler_;
    // Stored without wrapping: world 10 under a parent at 350 stores -340, which localEulerAngles
    // reads back as 20.
    localEuler_ = world - parentSum;
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (auto* p = owner_.parent_; p; p = p->parent_) {
        Vec3 ps = p->transform_.localScale_;
        s = {s.x * ps.x, s.y * ps.y, s.z * ps.z};
    }
    return s;
}

Vec3 Transform::transformPoint(Vec3 local) const {
    Vec2 xy = localToWorld().apply(local.xy());
    Vec3 pos = position();
    return {xy.x, xy.y, pos.z + local.z * lossyScale().z};
}

Vec3 Transform::inverseTransformPoint(Vec3 world) const {
    Affine m = localToWorld();
    // Where the map or the z scale cannot be inverted, the affected coordinates come back as 0.
    Vec2 xy = m.invertible() ? m.inverse().apply(world.xy()) : Vec2{0, 0};
    Vec3 pos = position();
    float sz = lossyScale().z;
    float z = sz != 0.f ? (world.z - pos.z) / sz : 0.f;
    return {xy.x, xy.y, z};
}

Vec3 Transform::right() const {
    float rad = eulerAngles().z * kDegToRad;
    return {std::cos(rad), std::sin(rad), 0};
}

Vec3 Transform::up() const {
    float rad = eulerAngles().z * kDegToRad;
    return {-std::sin(rad), std::cos(rad), 0};
}

Transform* Transform::parent() const {
    return owner_.parent_ ? &owner_.parent_->transform_ : nullptr;
}

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
    GameObject* np = newParent ? &newParent->owner_ : nullptr;
    // Climbs from the new parent, so it also catches an object being parented to itself. It
    // returns before any link has changed.
    for (auto* p = np; p; p = p->parent_)
        if (p == &owner_) {
            log("Cannot parent " + owner_.name + " under its own child");
            return;
        }
    // World values must be read while the old parent links still stand.
    Vec3 wp = position(), we = eulerAngles(), ws = lossyScale();
    // Summed unwrapped so that full turns survive the move: a root object at 370 going under a
    // parent at 30 gets 340, where the wrapped angle would give -20.
    Vec3 rawEuler{};
    for (auto* p = owner_.parent_; p; p = p->parent_) rawEuler += p->transform_.localEuler_;
    rawEuler += localEuler_;
    if (auto* old = owner_.parent_) {
        auto& v = old->children_;
        v.erase(std::remove(v.begin(), v.end(), &owner_), v.end());
    }
    // Both directions of the link must change together. Appending makes the object the last child,
    // even when the parent is the same as before.
    owner_.parent_ = np;
    if (np) np->children_.push_back(&owner_);
    if (worldPositionStays) {
        // setPosition converts through parent_, so it has to run after the relinking. Without
        // worldPositionStays the local values stay and the object moves with its new parent.
        setPosition(wp);
        Vec3 parentSum{};
        for (auto* p = owner_.parent_; p; p = p->parent_) parentSum += p->transform_.localEuler_;
        localEuler_ = rawEuler - parentSum;
        Vec3 ps = np ? np->transform_.lossyScale() : Vec3{1, 1, 1};
        // An axis on which the new parents' scale is 0 cannot be divided out, so it keeps its
        // local scale.
        localScale_ = {ps.x != 0 ? ws.x / ps.x : localScale_.x, ps.y != 0 ? ws.y / ps.y : localScale_.y,
                       ps.z != 0 ? ws.z / ps.z : localScale_.z};
        (void)we;
    }
    // The engine is told last, once links and local values are final.
    owner_.engine_.reparented(owner_);
}

int Transform::childCount() const {
    return static_cast<int>(owner_.children_.size());
}

void Transform::setAsLastSibling() {
    GameObject* p = owner_.parent_;
    if (!p) return;
    auto& v = p->children_;
    auto it = std::find(v.begin(), v.end(), &owner_);
    // An object that is already last returns here without reporting a tree change.
    if (it == v.end() || it + 1 == v.end()) return;
    // Later siblings move one place forward and keep their order: A in [A, B, C] gives [B, C, A].
    std::rotate(it, it + 1, v.end());
    owner_.engine_.treeChanged();
}

Transform* Transform::getChild(int i) const {
    if (i < 0 || i >= childCount()) return nullptr;
    return &owner_.children_[static_cast<size_t>(i)]->transform_;
}

Transform* Transform::find(std::string_view path) const {
    const GameObject* cur = &owner_;
    // Each round takes one name off the path and looks among direct children only; the first child
    // with that name wins, with no backtracking. "a/" finds the same child as "a", and an empty
    // path gives nullptr.
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view head = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const GameObject* next = nullptr;
        for (auto* c : cur->children_)
            if (c->name == head) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        cur = next;
    }
    return cur == &owner_ ? nullptr : const_cast<Transform*>(&cur->transform_);
}

// ---------------------------------------------------------------- GameObject

GameObject::GameObject(Engine& engine, std::string n)
    : name(std::move(n)), engine_(engine), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::setActive(bool on) {
    engine_.setObjectActive(*this, on);
}

// The owner is set and the component stored before the engine hears of it, since its creation
// callbacks may run inside that call. The reference is taken first because the move empties c.
void GameObject::attach(std::unique_ptr<Component> c) {
    c->owner_ = this;
    Component& ref = *c;
    components_.push_back(std::move(c));
    engine_.componentAttached(ref);
}

int GameObject::callMethod(std::string_view method, const Params& params) {
    if (destroyed_) return 0;
    // Handlers may add components or destroy this object; walk handles.
    std::vector<Handle<Component>> targets;
    // Targets are fixed before the first call, so a component added by a handler is not reached
    // this time.
    for (auto& c : components_)
        if (!c->removed() && c->hasMethod(method)) targets.emplace_back(c.get());
    int reached = 0;
    for (auto& h : targets) {
        Component* c = h.get();
        // An earlier handler may have removed this component or freed it, so each handle is
        // checked again.
        if (!c || c->removed()) continue;
        for (auto& m : c->methods_)
            if (m.name == method) {
                m.fn(params);
                ++reached;
                // Only the first method of that name runs per component, so a second definition
                // under the same name is not reached.
                break;
            }
    }
    return reached;
}

GameObject* GameObject::parent() const {
    return parent_;
}
std::vector<GameObject*> GameObject::children() const {
    return children_;
}

std::string GameObject::toString() const {
    return name + " (GameObject)";
}

void GameObject::visit(bool includeInactive, const std::function<bool(const GameObject&)>& fn) const {
    visitImpl(includeInactive, fn);
}

bool GameObject::visitImpl(bool includeInactive, const std::function<bool(const GameObject&)>& fn) const {
    // True means carry on: an inactive object hides its own subtree while its siblings are still
    // visited. False from fn ends the whole walk.
    if (!includeInactive && !activeInHierarchy_) return true;
    if (!fn(*this)) return false;
    for (auto* c : children_)
        if (!c->visitImpl(includeInactive, fn)) return false;
    return true;
}

// ---------------------------------------------------------------- Component

Component::~Component() = default;

void Component::setEnabled(bool on) {
    // Setting the current value again must not repeat the enable or disable work.
    if (on == enabled_) return;
    owner_->engine().setComponentEnabled(*this, on);
}

RoutineHandle Component::startRoutine(Routine r) {
    if (!owner_->activeInHierarchy() || owner_->destroyed() || removed_) {
        log("Coroutine couldn't be started because the game object '" + owner_->name + "' is inactive!");
        return {};
    }
    return engine().routines().start(std::move(r), *this);
}

void Component::stopRoutine(RoutineHandle h) {
    engine().routines().stop(h);
}
void Component::stopAllRoutines() {
    engine().routines().stopAll(*this);
}

void Component::listenWhileEnabled(std::string message, std::function<void(const Value&)> handler,
                                   Value::Kind kind) {
    listens_.push_back({std::move(message), std::move(handler), kind, 0});
    // If the component is already enabled, it subscribes now instead of waiting for the next
    // enable. The token is kept in the stored entry so the listener can be released later.
    if (enableCalled_) {
        auto& l = listens_.back();
        l.token = engine().dispatcher().add(l.message, l.handler, l.kind).id;
    }
}

void Component::defineMethod(std::string n, std::function<void(const Params&)> fn) {
    methods_.push_back({std::move(n), std::move(fn)});
}

bool Component::hasMethod(std::string_view n) const {
    for (auto& m : methods_)
        if (m.name == n) return true;
    return false;
}

std::string Component::typeName() const {
    // The object is polymorphic, so typeid names the derived class, not Component.
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* dem = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string full = (status == 0 && dem) ? dem : mangled;
    // The demangled name is allocated with malloc and must be freed here, after the copy into
    // full; free accepts the null left by a failure.
    std::free(dem);
    auto pos = full.rfind("::");
    return pos == std::string::npos ? full : full.substr(pos + 2);
}

std::string Component::toString() const {
    // Before attachment there is no owner, and "?" stands in for its name.
    return (owner_ ? owner_->name : std::string("?")) + " (" + typeName() + ")";
}

}  // namespace tw
