#pragma once
#include <vector>

#include "engine/core/handle.hpp"
#include "engine/routine/routine.hpp"

namespace tw {

class Component;
class GameObject;

/**
 * Runs the started routines of one engine. Each routine has a host
 * component; it resumes in the frame loop's routine phase when its wait is
 * over, and ends for good when the host's object is deactivated or destroyed.
 */
class RoutineScheduler {
  public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /** Starts on host and runs up to the first wait. Returns an empty handle if it ended already. */
    RoutineHandle start(Routine r, Component& host);
    void stop(RoutineHandle h);
    void stopAll(const Component& host);
    /** Ends every routine hosted by a component of this object. */
    void stopAllOnObject(const GameObject& obj);
    /** Resumes the routines whose wait is over at time `now`. */
    void resumeDue(double now);

    [[nodiscard]] size_t running() const;
    [[nodiscard]] bool isRunning(RoutineHandle h) const;

    /** Used by WaitSeconds: the engine time the waits count from. */
    [[nodiscard]] double now() const { return now_; }
    void setNow(double t) { now_ = t; }
    /** The scheduler whose routine is running right now (for nested awaits). */
    static RoutineScheduler* active();
    /** Starts a child routine on the host of the running one; the parent waits for it. */
    void startChild(Routine child, std::coroutine_handle<Routine::promise_type> parent);

  private:
    struct Entry {
        int id = 0;
        Routine::Handle h;
        Handle<Component> host;
        const GameObject* hostObject = nullptr;
        bool killed = false;
        bool running = false;
    };
    bool runOnce(size_t index);
    void purge();
    Entry* findEntry(int id);
    Entry* findByHandle(Routine::Handle h);

    std::vector<Entry> entries_;
    int nextId_ = 1;
    double now_ = 0;
    int depth_ = 0;
};

}  // namespace tw
