#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/object.hpp"

namespace tw {

class Dispatcher;
class RoutineScheduler;

/**
 * An engine-wide service that takes part in the frame (pointer input, tweens,
 * drawing, audio). Created on first use by Engine::system<T>() and owned by
 * the engine; the hooks run at their place in the frame.
 */
class Subsystem {
  public:
    virtual ~Subsystem() = default;
    /**
     * First thing in a frame, once the clock has moved and before the due
     * starts: work finished outside the frame (downloads, ad network reports)
     * is handed to the main thread here, so whatever it wakes runs in this frame.
     */
    virtual void onFrameBegin() {}
    /** Pointer press, drag and release, right after the due starts. */
    virtual void onInput() {}
    /** After the routine resumes: tween steps and completions. */
    virtual void onLateUpdate() {}
    /** Build what is to be painted. */
    virtual void onDraw() {}
    /** An object is about to be freed (its components' onDestroy has run). */
    virtual void onObjectRemoved(GameObject&) {}
    /** A new scene has been built (all its objects are created and enabled). */
    virtual void onSceneLoaded(std::string_view /*name*/) {}
    /** Hook order among subsystems: lower first. */
    [[nodiscard]] virtual int order() const { return 0; }
};

/** A template: builds a copy's components and children under a new root object. */
struct Template {
    std::string name;  // the root's name; copies are named name + "(Clone)"
    std::function<void(GameObject& root)> build;
    [[nodiscard]] explicit operator bool() const { return static_cast<bool>(build); }
};

/**
 * The object tree, the scenes and the frame loop. One engine is "current"
 * at a time (the app's, or a test's); the free functions below and the app's
 * static services reach it through Engine::current().
 *
 * Frame order: hand-over of finished outside work (Subsystem::onFrameBegin),
 * due starts, input, updates, routine resumes, late update (tweens), draw,
 * then end of frame: destroys, then a pending scene load.
 */
class Engine {
  public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    /** The engine made most recently and still alive; nullptr when none. */
    static Engine* current();

    // ---- time
    /** Runs one frame of dt seconds. */
    void step(double dt);
    [[nodiscard]] double time() const { return time_; }
    [[nodiscard]] float deltaTime() const { return static_cast<float>(dt_); }
    [[nodiscard]] long long frameCount() const { return frame_; }
    void setTargetFrameRate(int fps) { targetFps_ = fps; }
    [[nodiscard]] int targetFrameRate() const { return targetFps_; }

    // ---- objects
    /** Creates an empty active object at the scene root (or under parent). */
    GameObject* createObject(std::string name, GameObject* parent = nullptr);
    /** Marks for destroy at the end of the frame (with children). */
    void destroy(GameObject* obj);
    /** Marks for destroy once `delay` seconds have passed. */
    void destroy(GameObject* obj, double delay);
    /** Removes one component at the end of the frame. */
    void destroy(Component* c);
    /** Keeps a root object (and its subtree) alive across scene loads. */
    void dontDestroyOnLoad(GameObject* obj);

    /**
     * First active object with this name, in creation order, among the open
     * scene and the survivors. A path "a/b" finds b as a child of an object
     * named a at any level.
     */
    [[nodiscard]] GameObject* find(std::string_view nameOrPath) const;
    /** Every component of type T on active objects (creation order). */
    template <class T>
    [[nodiscard]] T* findObjectOfType() const {
        for (auto* o : objects_)
            if (o->activeInHierarchy())
                if (auto c = o->getComponent<T>()) return c;
        return nullptr;
    }
    template <class T>
    [[nodiscard]] std::vector<T*> findObjectsOfType() const {
        std::vector<T*> out;
        for (auto* o : objects_)
            if (o->activeInHierarchy())
                for (auto* c : o->getComponents<T>()) out.push_back(c);
        return out;
    }
    /** Every object alive, in creation order (tests, the simulator). */
    [[nodiscard]] const std::vector<GameObject*>& objects() const { return objects_; }
    [[nodiscard]] size_t aliveCount() const { return objects_.size(); }

    // ---- templates
    void registerTemplate(std::string path, Template t);
    /** Registered template by resource path; empty (and one log line) when missing or the path is unsafe. */
    [[nodiscard]] Template findTemplate(std::string_view path) const;
    /** Whether a template is registered under this exact path (no log line either way). */
    [[nodiscard]] bool hasTemplate(std::string_view path) const;
    /** A copy named template name + "(Clone)" at the template's own local transform (under parent). */
    GameObject* instantiate(const Template& t, GameObject* parent = nullptr);
    /** A copy placed at a world position and rotation (euler degrees). */
    GameObject* instantiate(const Template& t, Vec3 position, Vec3 euler = {}, GameObject* parent = nullptr);

    // ---- scenes
    void registerScene(std::string name, std::function<void(Engine&)> build);
    [[nodiscard]] bool hasScene(std::string_view name) const;
    /** Asks for a scene; it replaces the open one after the current frame. The latest ask in a frame wins. */
    void loadScene(std::string_view name);
    /** Builds a scene right now (start-up, tests): no frame needed. */
    void loadSceneNow(std::string_view name);
    [[nodiscard]] const std::string& sceneName() const { return sceneName_; }
    [[nodiscard]] std::optional<std::string> pendingScene() const { return pendingScene_; }

    /**
     * Runs a build (scene or template): components added inside it get their
     * creation and enable only when the outermost build ends.
     */
    void beginBuild();
    void endBuild();

    // ---- app events
    /** Runs onApplicationQuit on the components of every active object. */
    void quit();
    /** Runs onApplicationPause on the components of every active object. */
    void pause(bool paused);
    [[nodiscard]] bool quitRequested() const { return quitRequested_; }
    void requestQuit() { quitRequested_ = true; }

    // ---- services
    [[nodiscard]] Dispatcher& dispatcher() { return *dispatcher_; }
    [[nodiscard]] RoutineScheduler& routines() { return *routines_; }

    /** The subsystem of type T, made on first use. */
    template <class T>
    T& system() {
        auto key = std::type_index(typeid(T));
        auto it = systemIndex_.find(key);
        if (it != systemIndex_.end()) return *static_cast<T*>(it->second);
        auto p = std::make_unique<T>(*this);
        T* raw = p.get();
        addSystem(key, std::move(p));
        return *raw;
    }
    template <class T>
    [[nodiscard]] T* findSystem() const {
        auto it = systemIndex_.find(std::type_index(typeid(T)));
        return it == systemIndex_.end() ? nullptr : static_cast<T*>(it->second);
    }

    /**
     * Moves whenever what the tree shows may have changed shape: an object
     * made, destroyed, (de)activated, moved under another parent or among its
     * siblings; a component added, removed, enabled or disabled. Look-ups by
     * component type (the renderers of the draw list, the interface canvases)
     * are kept between frames and made again only when it has moved.
     */
    [[nodiscard]] uint64_t treeVersion() const { return treeVersion_; }
    void treeChanged() { ++treeVersion_; }

    // ---- used by GameObject and Component
    void componentAttached(Component& c);
    void setObjectActive(GameObject& o, bool on);
    void setComponentEnabled(Component& c, bool on);
    void reparented(GameObject& o);

  private:
    void addSystem(std::type_index key, std::unique_ptr<Subsystem> s);
    void runStarts();
    void runUpdates();
    void endOfFrame();
    void activateTree(GameObject& o);
    void deactivateTree(GameObject& o);
    void enableComponent(Component& c);
    void disableComponent(Component& c);
    void awakeComponent(Component& c);
    void queueStart(Component& c);
    void removeObjectNow(GameObject* o);
    void freeObject(GameObject* o);
    void buildScene(const std::string& name);
    void finishBuild();
    static bool blocked(const Component& c);

    std::vector<GameObject*> objects_;  // every live object, creation order
    std::vector<std::unique_ptr<GameObject>> owned_;
    std::vector<Handle<Component>> startQueue_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<std::pair<double, Handle<GameObject>>> delayedDestroys_;
    std::vector<Component*> componentDestroyQueue_;
    std::vector<GameObject*> buildObjects_;
    int buildDepth_ = 0;
    long long serial_ = 0;
    uint64_t treeVersion_ = 0;

    std::map<std::string, std::function<void(Engine&)>, std::less<>> scenes_;
    std::map<std::string, Template, std::less<>> templates_;
    std::string sceneName_;
    std::optional<std::string> pendingScene_;

    std::unique_ptr<Dispatcher> dispatcher_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::vector<std::unique_ptr<Subsystem>> systems_;
    std::unordered_map<std::type_index, Subsystem*> systemIndex_;
    std::vector<Subsystem*> frameBegin_;  // reused by step()

    double time_ = 0;
    double dt_ = 0;
    long long frame_ = 0;
    int targetFps_ = 60;
    bool quitRequested_ = false;
    Engine* previous_ = nullptr;
};

// ---- shorthands on the current engine
GameObject* find(std::string_view nameOrPath);
void destroy(GameObject* obj);
void destroy(GameObject* obj, double delay);
GameObject* instantiate(const Template& t, Vec3 position, Vec3 euler = {}, GameObject* parent = nullptr);
void loadScene(std::string_view name);
void dontDestroyOnLoad(GameObject* obj);
/** Seconds since the engine started, as the frame loop sees it. */
double now();

}  // namespace tw
