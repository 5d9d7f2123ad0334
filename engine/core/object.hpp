#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/core/value.hpp"
#include "engine/routine/routine.hpp"

namespace tw {

class Engine;
class GameObject;
class Component;

/**
 * Position, rotation (euler degrees) and scale of an object, local to its
 * parent. World values are derived through the parents: x-y through a 2D
 * affine map (z rotation and x-y scale), z by offset and z scale alone, so a
 * z scale of 0 never makes the x-y map singular.
 */
class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    [[nodiscard]] GameObject& gameObject() const { return owner_; }

    [[nodiscard]] Vec3 localPosition() const { return localPos_; }
    void setLocalPosition(Vec3 p) { localPos_ = p; }
    [[nodiscard]] Vec3 position() const;
    void setPosition(Vec3 world);

    /** Local euler angles, each read back in [0, 360). */
    [[nodiscard]] Vec3 localEulerAngles() const;
    void setLocalEulerAngles(Vec3 e) { localEuler_ = e; }
    /** World euler angles: the sum over the ancestors, each in [0, 360). */
    [[nodiscard]] Vec3 eulerAngles() const;
    void setEulerAngles(Vec3 world);
    /** Adds to the local rotation (degrees). */
    void rotate(Vec3 deltaDegrees) { localEuler_ += deltaDegrees; }

    [[nodiscard]] Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s) { localScale_ = s; }
    /** Product of the scales down from the root. */
    [[nodiscard]] Vec3 lossyScale() const;

    /** Local point to world. */
    [[nodiscard]] Vec3 transformPoint(Vec3 local) const;
    /** World point to local; x-y through the inverse 2D map, z by offset and scale. */
    [[nodiscard]] Vec3 inverseTransformPoint(Vec3 world) const;
    /** The object's own axes in world space (unit length, rotation only). */
    [[nodiscard]] Vec3 right() const;
    [[nodiscard]] Vec3 up() const;

    [[nodiscard]] Transform* parent() const;
    /**
     * Moves under a new parent (nullptr: the scene root). With
     * worldPositionStays the world position, rotation and scale are kept.
     */
    void setParent(Transform* newParent, bool worldPositionStays = true);
    [[nodiscard]] int childCount() const;
    [[nodiscard]] Transform* getChild(int i) const;
    /**
     * Moves the object to the end of its parent's children: interface
     * canvases paint children in order, so it is drawn over its siblings.
     * Nothing changes for an object at the scene root.
     */
    void setAsLastSibling();
    /** Direct child by name, or a path of names "a/b" below this one. */
    [[nodiscard]] Transform* find(std::string_view path) const;

    /** The 2D affine map local x-y -> world x-y: [a c e; b d f]. */
    struct Affine {
        float a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
        [[nodiscard]] Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + e, b * p.x + d * p.y + f}; }
        [[nodiscard]] Affine operator*(const Affine& o) const;
        [[nodiscard]] bool invertible() const;
        [[nodiscard]] Affine inverse() const;
        /** The map taken apart for painting: rotation in [0, 360), signed x scale (a flip), y scale. */
        struct Parts {
            float rotation = 0;
            float scaleX = 1, scaleY = 1;
        };
        [[nodiscard]] Parts parts() const;
    };
    [[nodiscard]] Affine localToWorld() const;
    [[nodiscard]] Affine localMatrix() const;

  private:
    GameObject& owner_;
    Vec3 localPos_{};
    Vec3 localEuler_{};
    Vec3 localScale_{1, 1, 1};
};

/**
 * A named object in the scene tree. The engine owns it; everything else
 * holds a Handle<GameObject>. Destroying it only marks it: it stays intact and
 * findable until the end of the frame, then goes with its children.
 */
class GameObject : public Object {
  public:
    GameObject(Engine& engine, std::string name);
    ~GameObject() override;

    std::string name;

    [[nodiscard]] Engine& engine() const { return engine_; }
    [[nodiscard]] Transform& transform() { return transform_; }
    [[nodiscard]] const Transform& transform() const { return transform_; }

    [[nodiscard]] bool activeSelf() const { return activeSelf_; }
    [[nodiscard]] bool activeInHierarchy() const { return activeInHierarchy_; }
    /** Activation runs creation (first time), enable and queues start; deactivation disables and ends
     * routines. */
    void setActive(bool on);

    /** True once destroy has been asked for (the object still exists until the end of the frame). */
    [[nodiscard]] bool destroyed() const { return destroyed_; }
    /** Creation order: larger for objects made later (0 or less once freed). */
    [[nodiscard]] long long serial() const { return serial_; }

    /**
     * Adds a component. Outside a scene or template build its creation and
     * enable run inside this call (if the object is active); inside a build they
     * run when the whole build is done, so fields set right after this call are
     * seen by them.
     */
    template <class T, class... Args>
    T* addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }

    template <class T>
    [[nodiscard]] T* getComponent() const;
    template <class T>
    [[nodiscard]] std::vector<T*> getComponents() const;
    /** Self first, then children depth first; inactive children only when asked. */
    template <class T>
    [[nodiscard]] T* getComponentInChildren(bool includeInactive = false) const;
    template <class T>
    [[nodiscard]] std::vector<T*> getComponentsInChildren(bool includeInactive = false) const;
    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    /**
     * Calls the method of that name on every component of this object that
     * declares one (Component::defineMethod), in component order. Returns how
     * many were reached. Nothing is reached once the object is destroyed.
     */
    int callMethod(std::string_view method, const Params& params = {});

    [[nodiscard]] GameObject* parent() const;
    [[nodiscard]] std::vector<GameObject*> children() const;
    /** Text form used in log lines: the name followed by " (GameObject)". */
    [[nodiscard]] std::string toString() const;

  private:
    friend class Engine;
    friend class Transform;
    void attach(std::unique_ptr<Component> c);
    void visit(bool includeInactive, const std::function<bool(const GameObject&)>& fn) const;
    bool visitImpl(bool includeInactive, const std::function<bool(const GameObject&)>& fn) const;

    Engine& engine_;
    Transform transform_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyed_ = false;
    bool survivor_ = false;
    bool building_ = false;  // created inside a scene or template build not yet finished
    long long serial_ = 0;   // creation order
};

/**
 * Behaviour attached to an object. The engine calls the virtual callbacks:
 * awake (creation), onEnable, start (once, before the first update and the
 * first pointer event), update (each frame), onDisable, onDestroy,
 * onApplicationQuit/onApplicationPause, and the pointer callbacks on an
 * object with a collider.
 */
class Component : public Object {
  public:
    Component() = default;
    ~Component() override;

    [[nodiscard]] GameObject& gameObject() const { return *owner_; }
    [[nodiscard]] Transform& transform() const { return owner_->transform(); }
    [[nodiscard]] Engine& engine() const { return owner_->engine(); }

    [[nodiscard]] bool enabled() const { return enabled_; }
    /** Disabling calls onDisable (and drops listeners) but does not stop routines. */
    void setEnabled(bool on);
    [[nodiscard]] bool isActiveAndEnabled() const {
        return enabled_ && owner_ && owner_->activeInHierarchy();
    }
    [[nodiscard]] bool started() const { return started_; }
    /** True once this component was removed on its own or with its object. */
    [[nodiscard]] bool removed() const { return removed_; }

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationQuit() {}
    virtual void onApplicationPause(bool /*paused*/) {}
    virtual void onPointerDown() {}
    virtual void onPointerDrag() {}
    virtual void onPointerUp() {}
    /**
     * Whether this component acts on the pointer callbacks above. A press
     * over several colliders at the same depth goes to an object with such a
     * component before one with only a bare collider, so a collider that
     * merely marks a place never hides a handler lying under it. Components
     * that override the pointer callbacks override this too.
     */
    [[nodiscard]] virtual bool reactsToPointer() const { return false; }

    /**
     * Starts a routine hosted by this component: it runs now up to its first
     * wait. Refused (with a log line) when the object is inactive or destroyed.
     */
    RoutineHandle startRoutine(Routine r);
    /** Stops a routine before its next wake-up; unknown or finished handles are ignored. */
    void stopRoutine(RoutineHandle h);
    void stopAllRoutines();

    /**
     * Listens to a dispatcher message while this component is enabled: the
     * listener is added at every enable and released at every disable or
     * destroy. With a kind other than None, a value of another kind arrives
     * as an empty Value.
     */
    void listenWhileEnabled(std::string message, std::function<void(const Value&)> handler,
                            Value::Kind kind = Value::Kind::None);

    /** Declares a method reachable by GameObject::callMethod (tween completions, bound buttons). */
    void defineMethod(std::string name, std::function<void(const Params&)> fn);
    [[nodiscard]] bool hasMethod(std::string_view name) const;

    /** The class name without namespaces, e.g. "GameDecider". */
    [[nodiscard]] std::string typeName() const;
    /** Text form used in log lines: "objectName (TypeName)". */
    [[nodiscard]] std::string toString() const;

  private:
    friend class Engine;
    friend class GameObject;
    struct Method {
        std::string name;
        std::function<void(const Params&)> fn;
    };
    struct Listen {
        std::string message;
        std::function<void(const Value&)> handler;
        Value::Kind kind;
        int token = 0;
    };

    GameObject* owner_ = nullptr;
    std::vector<Method> methods_;
    std::vector<Listen> listens_;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false;  // onEnable ran and onDisable has not yet
    bool started_ = false;
    bool startQueued_ = false;
    bool removed_ = false;
    bool destroyCalled_ = false;
};

template <class T>
T* GameObject::getComponent() const {
    for (auto& c : components_)
        if (auto p = dynamic_cast<T*>(c.get()); p && !c->removed()) return p;
    return nullptr;
}
template <class T>
std::vector<T*> GameObject::getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto p = dynamic_cast<T*>(c.get()); p && !c->removed()) out.push_back(p);
    return out;
}
template <class T>
T* GameObject::getComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    visit(includeInactive, [&](const GameObject& o) {
        if (!found) found = o.getComponent<T>();
        return found == nullptr;
    });
    return found;
}
template <class T>
std::vector<T*> GameObject::getComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    visit(includeInactive, [&](const GameObject& o) {
        auto v = o.getComponents<T>();
        out.insert(out.end(), v.begin(), v.end());
        return true;
    });
    return out;
}

}  // namespace tw
