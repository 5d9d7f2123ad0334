/*
 * Runs the object tree, the component lifecycle, templates and scenes on one thread of control,
 * the frame. step() passes time through a fixed order of phases, and endOfFrame() then carries out
 * the destroys and the scene load that were asked for meanwhile. Those requests only mark or
 * queue, so raw object pointers stay usable until the compaction that follows. A component wakes,
 * is enabled and later starts, each guarded by a flag on the component, and work done inside a
 * build is held back until the outermost build ends. The free functions at the bottom forward to
 * the current engine.
 */
#include "engine/core/engine.hpp"

#include <algorithm>

#include "engine/core/log.hpp"
#include "engine/messages/dispatcher.hpp"
#include "engine/routine/scheduler.hpp"

namespace tw {
namespace {
Engine* currentEngine = nullptr;
// Tolerance in seconds for delayed destroys, since summed frame times round: ten steps of 0.1 add
// up to just under 1.0, and a delay of 1.0 should still be due on the tenth.
constexpr double kTimeEpsilon = 1e-6;

bool unsafePath(std::string_view p) {
    if (p.empty() || p.front() == '/' || p.back() == '/') return true;
    // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative there and
    // be taken for control characters.
    for (char ch : p)
        if (ch == '\\' || static_cast<unsigned char>(ch) < 0x20 || ch == 0x7f) return true;
    size_t start = 0;
    // Checks one segment per pass. "ui/box" gives "ui", then start = 3 gives "box" and the loop
    // ends; "a/../b" is refused at its second segment and "a//b" at its empty one.
    while (start <= p.size()) {
        size_t slash = p.find('/', start);
        std::string_view seg =
            p.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (seg.empty() || seg == "." || seg == "..") return true;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return false;
}
}  // namespace

Engine::Engine()
    : dispatcher_(std::make_unique<Dispatcher>()), routines_(std::make_unique<RoutineScheduler>()) {
    // Engines nest: the one that was current is kept and comes back when this one is destroyed
    // while still current.
    previous_ = currentEngine;
    currentEngine = this;
}

Engine::~Engine() {
    // Tear down like a last scene change: every component gets its disable and destroy.
    std::vector<GameObject*> roots;
    for (auto* o : objects_)
        if (!o->parent_) roots.push_back(o);
    // Needs routines_ and systems_ alive, because removeObjectNow stops routines and tells each
    // subsystem about the objects, so both are released only after this loop.
    for (auto* r : roots) {
        r->destroyed_ = true;
        removeObjectNow(r);
    }
    routines_.reset();
    systems_.clear();
    systemIndex_.clear();
    owned_.clear();
    objects_.clear();
    if (currentEngine == this) currentEngine = previous_;
}

Engine* Engine::current() {
    return currentEngine;
}

void Engine::addSystem(std::type_index key, std::unique_ptr<Subsystem> s) {
    systemIndex_[key] = s.get();
    systems_.push_back(std::move(s));
    // The stable sort keeps creation order among equal order() values: with 0 and 10 present, a
    // new 0 lands between them. Only the owning pointers move, so the raw pointers in systemIndex_
    // stay valid.
    std::stable_sort(systems_.begin(), systems_.end(),
                     [](const auto& a, const auto& b) { return a->order() < b->order(); });
}

// ---------------------------------------------------------------- frame

void Engine::step(double dt) {
    if (dt < 0) dt = 0;
    dt_ = dt;
    time_ += dt;
    ++frame_;
    // The scheduler gets the new time before any hook or callback of this frame runs.
    routines_->setNow(time_);
    // A snapshot: what is handed over may make new subsystems, which re-sorts the list.
    frameBegin_.clear();
    for (auto& s : systems_) frameBegin_.push_back(s.get());
    for (Subsystem* s : frameBegin_) s->onFrameBegin();
    runStarts();
    // Indexed rather than iterated, because a hook may create a subsystem through system<T>() and
    // make the vector reallocate.
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->onInput();
    runStarts();  // components added by pointer handlers start before the updates
    runUpdates();
    routines_->resumeDue(time_);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->onLateUpdate();
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->onDraw();
    endOfFrame();
}

// True once a component or its owner is on the way out; such a component gets no further awake,
// enable or start.
bool Engine::blocked(const Component& c) {
    return c.removed_ || c.owner_->destroyed_;
}

void Engine::runStarts() {
    // The size is read again on each pass, so a component enabled inside another's start() joins
    // the end of the queue and starts in the same run.
    for (size_t i = 0; i < startQueue_.size(); ++i) {
        Component* c = startQueue_[i].get();
        if (!c) continue;
        // Cleared before the checks: a component skipped here because it was switched off can then
        // be queued again by its next enable.
        c->startQueued_ = false;
        if (c->started_ || blocked(*c) || !c->isActiveAndEnabled() || !c->enableCalled_) continue;
        c->started_ = true;
        c->start();
    }
    startQueue_.clear();
}

void Engine::runUpdates() {
    // The count is fixed up front, so objects created during the updates wait for the next frame.
    size_t n = objects_.size();
    for (size_t i = 0; i < n; ++i) {
        GameObject* o = objects_[i];
        if (!o->activeInHierarchy_ || o->destroyed_) continue;
        for (size_t j = 0; j < o->components_.size(); ++j) {
            Component* c = o->components_[j].get();
            // started_ is needed as well as enabled_: a component enabled during this loop has not
            // had start() yet, and gets it in the next frame's first runStarts().
            if (!c->started_ || !c->enabled_ || c->removed_ || !c->enableCalled_) continue;
            // Checked for each component, since the update just before may have destroyed or
            // deactivated the object they share.
            if (o->destroyed_ || !o->activeInHierarchy_) break;
            c->update();
        }
    }
}

void Engine::endOfFrame() {
    // Delayed destroys that are due.
    for (auto& [at, h] : delayedDestroys_)
        if (time_ + kTimeEpsilon >= at)
            if (auto* o = h.get()) destroy(o);
    // Drops the entries handled above along with those whose object has already been freed by
    // other means.
    delayedDestroys_.erase(
        std::remove_if(delayedDestroys_.begin(), delayedDestroys_.end(),
                       [&](auto& d) { return !d.second || time_ + kTimeEpsilon >= d.first; }),
        delayedDestroys_.end());

    // Destroy callbacks may destroy more; repeat until nothing is left.
    while (!componentDestroyQueue_.empty() || !destroyQueue_.empty()) {
        // The queue is taken over first, because the callbacks below can add to the member;
        // additions are picked up by the next pass of the outer loop.
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (Component* c : comps) {
            if (c->removed_) continue;
            disableComponent(*c);
            if (c->awoken_ && !c->destroyCalled_) {
                c->destroyCalled_ = true;
                c->onDestroy();
            }
            routines_->stopAll(*c);
            c->removed_ = true;
            treeChanged();
            auto& v = c->owner_->components_;
            v.erase(std::remove_if(v.begin(), v.end(), [c](auto& p) { return p.get() == c; }), v.end());
        }
        auto objs = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (GameObject* o : objs) {
            // Children of an object also queued go with their ancestor.
            bool ancestorQueued = false;
            // If a child and then its parent were destroyed in one frame, both are queued. The
            // child is skipped here and removed with the parent's subtree, whichever comes first,
            // as inner parent_ links outlast the removal.
            for (auto* p = o->parent_; p; p = p->parent_)
                if (p->destroyed_) ancestorQueued = true;
            if (!ancestorQueued) removeObjectNow(o);
        }
    }
    // Free what was removed, in one pass.
    std::vector<GameObject*> keep;
    keep.reserve(objects_.size());
    bool anyFreed = false;
    for (auto* o : objects_) {
        if (o->serial_ < 0) {
            anyFreed = true;
            continue;
        }
        keep.push_back(o);
    }
    if (anyFreed) {
        // The list of raw pointers is replaced before owned_ frees the objects, so objects_ holds
        // no pointer to a freed one.
        objects_.swap(keep);
        owned_.erase(std::remove_if(owned_.begin(), owned_.end(), [](auto& p) { return p->serial_ < 0; }),
                     owned_.end());
    }

    if (pendingScene_) {
        // The request is taken out before building, so a loadScene() made during the build is kept
        // and served at the end of the next frame.
        std::string name = std::move(*pendingScene_);
        pendingScene_.reset();
        buildScene(name);
    }
}

// ---------------------------------------------------------------- objects

GameObject* Engine::createObject(std::string name, GameObject* parent) {
    auto o = std::make_unique<GameObject>(*this, std::move(name));
    GameObject* raw = o.get();
    treeChanged();
    // Serials count up from 1. removeObjectNow sets -1, which marks an object as removed but not
    // yet freed.
    raw->serial_ = ++serial_;
    if (parent) {
        raw->parent_ = parent;
        parent->children_.push_back(raw);
        raw->activeInHierarchy_ = parent->activeInHierarchy_;
    }
    owned_.push_back(std::move(o));
    objects_.push_back(raw);
    if (buildDepth_ > 0) {
        // Makes componentAttached hold back awake and enable; finishBuild clears the flag and
        // catches up.
        raw->building_ = true;
        buildObjects_.push_back(raw);
    }
    return raw;
}

void Engine::destroy(GameObject* obj) {
    if (!obj || obj->destroyed_) return;
    treeChanged();
    // The whole subtree is marked, so no callbacks reach the children either.
    std::vector<GameObject*> stack{obj};
    while (!stack.empty()) {
        auto* o = stack.back();
        stack.pop_back();
        o->destroyed_ = true;
        for (auto* c : o->children_) stack.push_back(c);
    }
    // Only the top object is queued, as removeObjectNow collects the subtree itself.
    destroyQueue_.push_back(obj);
}

void Engine::destroy(GameObject* obj, double delay) {
    if (!obj) return;
    if (delay <= 0) {
        destroy(obj);
        return;
    }
    // Held by handle, since the object may be freed before its time. At time 2.0 with a delay of
    // 0.5 it is marked at the end of the first frame that reaches 2.5.
    delayedDestroys_.emplace_back(time_ + delay, Handle<GameObject>(obj));
}

void Engine::destroy(Component* c) {
    if (!c || c->removed_) return;
    componentDestroyQueue_.push_back(c);
}

void Engine::dontDestroyOnLoad(GameObject* obj) {
    if (!obj) return;
    while (obj->parent_) obj = obj->parent_;
    // The flag goes on the topmost parent because buildScene looks at it only on objects without a
    // parent.
    obj->survivor_ = true;
}

// Works in phases over the whole subtree: disable all, call onDestroy on all, stop routines and
// notify subsystems, then free the components. An onDestroy can therefore still reach the other
// objects and components of the subtree. The objects themselves stay allocated, with serial_ -1,
// until the caller's compaction.
void Engine::removeObjectNow(GameObject* root) {
    treeChanged();
    std::vector<GameObject*> tree;
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        auto* o = stack.back();
        stack.pop_back();
        if (o->serial_ < 0) continue;  // already removed
        tree.push_back(o);
        // Pushed in reverse so that the first child is popped first: parents come before children,
        // and siblings keep their order.
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
    }
    for (auto* o : tree) {
        o->destroyed_ = true;
        for (size_t j = 0; j < o->components_.size(); ++j) disableComponent(*o->components_[j]);
    }
    for (auto* o : tree)
        for (size_t j = 0; j < o->components_.size(); ++j) {
            Component& c = *o->components_[j];
            // A component that never woke gets no onDestroy, and destroyCalled_ keeps the call to
            // one.
            if (c.awoken_ && !c.destroyCalled_) {
                c.destroyCalled_ = true;
                c.onDestroy();
            }
        }
    for (auto* o : tree) {
        routines_->stopAllOnObject(*o);
        for (auto& s : systems_) s->onObjectRemoved(*o);
    }
    if (auto* p = root->parent_) {
        auto& v = p->children_;
        v.erase(std::remove(v.begin(), v.end(), root), v.end());
        root->parent_ = nullptr;
    }
    for (auto* o : tree) {
        for (auto& c : o->components_) c->removed_ = true;
        o->components_.clear();  // frees the components: their handles read empty
        o->children_.clear();
        o->serial_ = -1;  // freed in the compaction pass
    }
}

// Brings activeInHierarchy_ in line with the object's own flag and its parent, after a move or
// from setObjectActive. A root counts as having an active parent. An active object moved under an
// inactive one gives now = false and its subtree is deactivated; if the result is unchanged, no
// callbacks run.
void Engine::reparented(GameObject& o) {
    treeChanged();
    bool parentActive = !o.parent_ || o.parent_->activeInHierarchy_;
    bool now = o.activeSelf_ && parentActive;
    if (now == o.activeInHierarchy_) return;
    if (now)
        activateTree(o);
    else
        deactivateTree(o);
}

// ---------------------------------------------------------------- lifecycle

void Engine::awakeComponent(Component& c) {
    if (c.awoken_ || blocked(c)) return;
    // Set before the call, so an awake() that leads back here does not run twice.
    c.awoken_ = true;
    c.awake();
}

void Engine::enableComponent(Component& c) {
    // Callers wake the component first. If awake() switched it off, enabled_ is false here and
    // neither onEnable nor a start follows.
    if (c.enableCalled_ || blocked(c) || !c.enabled_ || !c.owner_->activeInHierarchy_) return;
    c.enableCalled_ = true;
    // Message handlers are registered before onEnable runs, and the token is kept so that
    // disableComponent can remove them.
    for (auto& l : c.listens_) l.token = dispatcher_->add(l.message, l.handler, l.kind).id;
    c.onEnable();
    if (!c.started_ && !blocked(c)) queueStart(c);
}

void Engine::disableComponent(Component& c) {
    // Pairs each onDisable with an earlier onEnable, so callers may pass components that were
    // never enabled. started_ is left alone: enabling again does not repeat start().
    if (!c.enableCalled_) return;
    c.enableCalled_ = false;
    for (auto& l : c.listens_) {
        if (l.token) dispatcher_->remove({l.token});
        l.token = 0;
    }
    c.onDisable();
}

void Engine::queueStart(Component& c) {
    if (c.started_ || c.startQueued_) return;
    c.startQueued_ = true;
    startQueue_.emplace_back(&c);
}

void Engine::componentAttached(Component& c) {
    treeChanged();
    GameObject& o = *c.owner_;
    // A component added during a build is woken by finishBuild, and one on an inactive object by
    // activateTree. One on a destroyed object is not woken at all.
    if (o.building_ || !o.activeInHierarchy_ || o.destroyed_) return;
    awakeComponent(c);
    enableComponent(c);
}

void Engine::setComponentEnabled(Component& c, bool on) {
    if (c.enabled_ != on) treeChanged();
    // Stored even when nothing can run yet, because enableComponent reads it once the build ends
    // or the object becomes active.
    c.enabled_ = on;
    if (on) {
        if (c.owner_->building_ || !c.owner_->activeInHierarchy_) return;
        awakeComponent(c);
        enableComponent(c);
    } else {
        disableComponent(c);
    }
}

void Engine::setObjectActive(GameObject& o, bool on) {
    if (o.activeSelf_ == on) return;
    o.activeSelf_ = on;
    reparented(o);
}

void Engine::activateTree(GameObject& root) {
    std::vector<GameObject*> order;
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        auto* o = stack.back();
        stack.pop_back();
        // A child switched off by its own flag stays inactive, and so does everything below it.
        if (o != &root && !o->activeSelf_) continue;
        o->activeInHierarchy_ = true;
        order.push_back(o);
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
    }
    // Callbacks start only after the whole subtree carries its new flags, so an awake() sees the
    // final state. Flags are checked again on the way, since a callback may deactivate or destroy
    // objects later in the list.
    for (auto* o : order) {
        if (o->building_ || o->destroyed_ || !o->activeInHierarchy_) continue;
        for (size_t j = 0; j < o->components_.size(); ++j) {
            Component& c = *o->components_[j];
            awakeComponent(c);
            if (!o->activeInHierarchy_) break;
            enableComponent(c);
        }
    }
}

void Engine::deactivateTree(GameObject& root) {
    std::vector<GameObject*> order;
    std::vector<GameObject*> stack{&root};
    while (!stack.empty()) {
        auto* o = stack.back();
        stack.pop_back();
        // Below an inactive object everything is inactive already, so that branch needs no visit.
        if (!o->activeInHierarchy_) continue;
        o->activeInHierarchy_ = false;
        order.push_back(o);
        for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(*it);
    }
    for (auto* o : order) {
        for (size_t j = 0; j < o->components_.size(); ++j) disableComponent(*o->components_[j]);
        // Routines are stopped here and not in disableComponent, so switching off a single
        // component does not by itself stop them. activateTree does not restart them.
        routines_->stopAllOnObject(*o);
    }
}

// ---------------------------------------------------------------- find

GameObject* Engine::find(std::string_view path) const {
    auto slash = path.find('/');
    if (slash == std::string_view::npos) {
        for (auto* o : objects_)
            if (o->serial_ > 0 && o->activeInHierarchy_ && o->name == path) return o;
        return nullptr;
    }
    // "panel/row/icon" splits into "panel" and "row/icon"; the rest is resolved by the transform.
    // If one object named "panel" lacks that child, the search goes on to the next of that name.
    std::string_view head = path.substr(0, slash), rest = path.substr(slash + 1);
    for (auto* o : objects_) {
        if (o->serial_ <= 0 || !o->activeInHierarchy_ || o->name != head) continue;
        if (auto* t = o->transform().find(rest); t && t->gameObject().activeInHierarchy())
            return &t->gameObject();
    }
    return nullptr;
}

// ---------------------------------------------------------------- templates

void Engine::registerTemplate(std::string path, Template t) {
    if (t.name.empty()) {
        auto slash = path.rfind('/');
        // "ui/box" becomes "box". This has to happen before path is moved into the map below.
        t.name = slash == std::string::npos ? path : path.substr(slash + 1);
    }
    templates_[std::move(path)] = std::move(t);
}

Template Engine::findTemplate(std::string_view path) const {
    if (unsafePath(path)) {
        log("Refused template path: " + std::string(path));
        // An empty template tests false, so passing it on to instantiate() gives a log line and
        // nullptr.
        return {};
    }
    auto it = templates_.find(path);
    if (it == templates_.end()) {
        log("Template not found: " + std::string(path));
        return {};
    }
    return it->second;
}

bool Engine::hasTemplate(std::string_view path) const {
    return templates_.find(path) != templates_.end();
}

GameObject* Engine::instantiate(const Template& t, GameObject* parent) {
    if (!t) {
        log("Instantiate of an empty template");
        return nullptr;
    }
    beginBuild();
    GameObject* root = createObject(t.name + "(Clone)", parent);
    t.build(*root);
    endBuild();
    return root;
}

GameObject* Engine::instantiate(const Template& t, Vec3 position, Vec3 euler, GameObject* parent) {
    if (!t) {
        log("Instantiate of an empty template");
        return nullptr;
    }
    beginBuild();
    GameObject* root = createObject(t.name + "(Clone)", parent);
    t.build(*root);
    // Placed before endBuild, so with no outer build open the copy's awake() already sees its
    // final position and rotation.
    root->transform().setPosition(position);
    root->transform().setEulerAngles(euler);
    endBuild();
    return root;
}

void Engine::beginBuild() {
    ++buildDepth_;
}

void Engine::endBuild() {
    if (buildDepth_ <= 0) return;
    // Only the outermost end finishes. A scene build that instantiates a template goes from depth
    // 1 to 2 and back to 1, so the copy's components are still asleep when instantiate() returns.
    if (--buildDepth_ == 0) finishBuild();
}

void Engine::finishBuild() {
    // Taken out first, because an awake() below may instantiate, which opens and finishes a build
    // of its own on the emptied list.
    auto built = std::move(buildObjects_);
    buildObjects_.clear();
    // All flags are cleared before the first callback; otherwise an object activated by one would
    // still be skipped as under construction.
    for (auto* o : built) o->building_ = false;
    // Every object of the build is created and enabled before any of them starts.
    std::vector<Handle<GameObject>> handles(built.begin(), built.end());
    for (auto& h : handles) {
        GameObject* o = h.get();
        if (!o || o->destroyed_ || !o->activeInHierarchy_) continue;
        for (size_t j = 0; j < o->components_.size(); ++j) {
            // Each component is woken and enabled before the next one wakes, so an onEnable may
            // run before a later component's awake().
            Component& c = *o->components_[j];
            awakeComponent(c);
            if (o->destroyed_ || !o->activeInHierarchy_) break;
            enableComponent(c);
        }
    }
}

// ---------------------------------------------------------------- scenes

void Engine::registerScene(std::string name, std::function<void(Engine&)> build) {
    scenes_[std::move(name)] = std::move(build);
}

bool Engine::hasScene(std::string_view name) const {
    return scenes_.find(name) != scenes_.end();
}

void Engine::loadScene(std::string_view name) {
    // Unknown names stop here and in loadSceneNow, which is why buildScene can use its look-up
    // result without a check.
    if (!hasScene(name)) {
        log("Scene '" + std::string(name) + "' couldn't be loaded because it is not a known scene");
        return;
    }
    if (pendingScene_ && *pendingScene_ != name)
        log("Scene load of '" + *pendingScene_ + "' replaced by '" + std::string(name) + "'");
    pendingScene_ = std::string(name);
}

void Engine::loadSceneNow(std::string_view name) {
    if (!hasScene(name)) {
        log("Scene '" + std::string(name) + "' couldn't be loaded because it is not a known scene");
        return;
    }
    // An immediate load also cancels a request that was waiting for the end of the frame.
    pendingScene_.reset();
    buildScene(std::string(name));
}

void Engine::buildScene(const std::string& name) {
    std::vector<GameObject*> roots;
    for (auto* o : objects_)
        if (!o->parent_ && !o->survivor_ && o->serial_ > 0) roots.push_back(o);
    // All old roots are marked before any is removed, so their callbacks cannot wake or start
    // components in another part of the closing scene.
    for (auto* r : roots) destroy(r);
    // The roots are removed directly on the next line, so their queue entries must not be left for
    // endOfFrame to find after they are freed.
    destroyQueue_.clear();
    for (auto* r : roots) removeObjectNow(r);
    objects_.erase(
        std::remove_if(objects_.begin(), objects_.end(), [](GameObject* o) { return o->serial_ < 0; }),
        objects_.end());
    owned_.erase(std::remove_if(owned_.begin(), owned_.end(), [](auto& p) { return p->serial_ < 0; }),
                 owned_.end());

    sceneName_ = name;
    auto it = scenes_.find(name);
    beginBuild();
    it->second(*this);
    endBuild();
    log("Scene loaded: " + name);
    for (size_t i = 0; i < systems_.size(); ++i) systems_[i]->onSceneLoaded(name);
}

// ---------------------------------------------------------------- app events

void Engine::quit() {
    std::vector<Handle<Component>> targets;
    for (auto* o : objects_)
        if (o->activeInHierarchy_ && !o->destroyed_)
            for (auto& c : o->components_)
                if (c->awoken_ && !c->removed_) targets.emplace_back(c.get());
    for (auto& h : targets)
        if (auto* c = h.get()) c->onApplicationQuit();
    // Set after the callbacks, so quitRequested() does not turn true through this call until they
    // have all run.
    quitRequested_ = true;
}

void Engine::pause(bool paused) {
    std::vector<Handle<Component>> targets;
    for (auto* o : objects_)
        if (o->activeInHierarchy_ && !o->destroyed_)
            for (auto& c : o->components_)
                if (c->awoken_ && !c->removed_) targets.emplace_back(c.get());
    // Targets are chosen as in quit(), and one freed by an earlier callback is skipped.
    for (auto& h : targets)
        if (auto* c = h.get()) c->onApplicationPause(paused);
}

// ---------------------------------------------------------------- shorthands

GameObject* find(std::string_view p) {
    // Without a current engine the shorthands do nothing, or return nullptr or 0.0, so they can be
    // called before an engine exists.
    return Engine::current() ? Engine::current()->find(p) : nullptr;
}
void destroy(GameObject* o) {
    if (Engine::current()) Engine::current()->destroy(o);
}
void destroy(GameObject* o, double delay) {
    if (Engine::current()) Engine::current()->destroy(o, delay);
}
GameObject* instantiate(const Template& t, Vec3 p, Vec3 e, GameObject* parent) {
    return Engine::current() ? Engine::current()->instantiate(t, p, e, parent) : nullptr;
}
void loadScene(std::string_view n) {
    if (Engine::current()) Engine::current()->loadScene(n);
}
void dontDestroyOnLoad(GameObject* o) {
    if (Engine::current()) Engine::current()->dontDestroyOnLoad(o);
}
double now() {
    return Engine::current() ? Engine::current()->time() : 0.0;
}

}  // namespace tw
