/*
 * Drives coroutines from one suspension to the next: start runs the first segment at once, and
 * resumeDue later resumes those whose wait is over. An awaiter writes its wait into the promise,
 * and resumeDue reads it back to decide who is due. Both paths resume through runOnce, which sets
 * activeScheduler so that the awaiters can reach the clock and start children. Stopping a routine
 * only marks its entry killed; purge frees the frame and drops the entry afterwards.
 */
#include "engine/routine/scheduler.hpp"

#include <algorithm>
#include <stdexcept>

#include "engine/core/log.hpp"
#include "engine/core/object.hpp"

namespace tw {
namespace {
RoutineScheduler* activeScheduler = nullptr;
}

void Routine::promise_type::unhandled_exception() noexcept {
    failed = true;
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        log(std::string("Routine ended by an error: ") + e.what());
    } catch (...) {
        log("Routine ended by an unknown error");
    }
}

// Counts from the time of the current routine phase: with now() at 2.0 and seconds 0.3, wakeAt
// becomes 2.3.
void WaitSeconds::await_suspend(std::coroutine_handle<Routine::promise_type> h) const {
    auto& p = h.promise();
    p.wait = Routine::promise_type::Wait::Seconds;
    double base = activeScheduler ? activeScheduler->now() : 0.0;
    p.wakeAt = base + seconds;
}

void Routine::await_suspend(std::coroutine_handle<promise_type> parent) {
    if (activeScheduler) {
        // The frame passes to the scheduler here, leaving this Routine empty, so its destructor in
        // the parent does not destroy the frame a second time.
        activeScheduler->startChild(std::move(*this), parent);
    } else {
        parent.promise().wait = promise_type::Wait::Frame;
    }
}

RoutineScheduler* RoutineScheduler::active() {
    return activeScheduler;
}

RoutineScheduler::~RoutineScheduler() {
    for (auto& e : entries_)
        if (e.h) e.h.destroy();
    entries_.clear();
}

RoutineScheduler::Entry* RoutineScheduler::findEntry(int id) {
    for (auto& e : entries_)
        if (e.id == id) return &e;
    return nullptr;
}

RoutineScheduler::Entry* RoutineScheduler::findByHandle(Routine::Handle h) {
    for (auto& e : entries_)
        if (e.h == h) return &e;
    return nullptr;
}

bool RoutineScheduler::runOnce(size_t index) {
    // Runs one segment; returns true when the routine is over. Entries are only
    // appended while a routine runs (purging waits for depth 0), so the index holds.
    auto prev = activeScheduler;
    // Saved and restored because runs nest: a routine that starts another one needs its own
    // scheduler back for its next await.
    activeScheduler = this;
    auto h = entries_[index].h;
    entries_[index].running = true;
    ++depth_;
    // Cleared so that only an awaiter reached in this segment sets the wait; a suspension that
    // records nothing stays None and resumes in the next phase.
    h.promise().wait = Routine::promise_type::Wait::None;
    h.resume();
    --depth_;
    activeScheduler = prev;
    // Looked up again by index, since a start made during the resume may have reallocated
    // entries_.
    Entry& self = entries_[index];
    self.running = false;
    bool over = self.killed || h.promise().done || h.promise().failed;
    if (over) self.killed = true;
    return over;
}

RoutineHandle RoutineScheduler::start(Routine r, Component& host) {
    if (!r.valid()) return {};
    Entry e;
    e.id = nextId_++;
    e.h = r.release();
    e.host = Handle<Component>(&host);
    e.hostObject = &host.gameObject();
    int id = e.id;
    entries_.push_back(std::move(e));
    bool over = runOnce(entries_.size() - 1);
    // At a greater depth some outer runOnce still relies on its index, and erasing entries would
    // shift it.
    if (depth_ == 0) purge();
    return over ? RoutineHandle{} : RoutineHandle{id};
}

void RoutineScheduler::startChild(Routine child, std::coroutine_handle<Routine::promise_type> parent) {
    Entry* parentEntry = findByHandle(parent);
    // The host is read before start appends to entries_, which can leave parentEntry dangling.
    Component* host = parentEntry ? parentEntry->host.get() : nullptr;
    // Without a live host the child never runs: its frame is destroyed with the parameter, and the
    // parent goes on in the next phase.
    if (!host) {
        parent.promise().wait = Routine::promise_type::Wait::Frame;
        return;
    }
    RoutineHandle ch = start(std::move(child), *host);
    parent.promise().wait = Routine::promise_type::Wait::Until;
    // A child that ended in its first segment gives id 0, which no entry has, so the test holds at
    // once. A child that fails or is stopped also releases the parent. The child's entry lies
    // behind the parent's, so a parent resumes in the phase after the one in which the child ends.
    parent.promise().until = [this, ch] { return !isRunning(ch); };
}

void RoutineScheduler::stop(RoutineHandle h) {
    if (!h) return;
    if (Entry* e = findEntry(h.id)) e->killed = true;
    if (depth_ == 0) purge();
}

void RoutineScheduler::stopAll(const Component& host) {
    for (auto& e : entries_)
        if (e.host.get() == &host) e.killed = true;
    if (depth_ == 0) purge();
}

void RoutineScheduler::stopAllOnObject(const GameObject& obj) {
    for (auto& e : entries_)
        if (e.hostObject == &obj) e.killed = true;
    if (depth_ == 0) purge();
}

void RoutineScheduler::purge() {
    // Frames of killed routines are destroyed here, never while they run.
    auto it = std::remove_if(entries_.begin(), entries_.end(), [](Entry& e) {
        if (!e.killed || e.running) return false;
        if (e.h) e.h.destroy();
        e.h = {};
        return true;
    });
    entries_.erase(it, entries_.end());
}

void RoutineScheduler::resumeDue(double now) {
    // Set before anything resumes, so that waits begun in this phase count from its time.
    now_ = now;
    constexpr double kEpsilon = 1e-6;
    // Only routines present when the phase begins resume in it.
    size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
        Entry& e = entries_[i];
        if (e.killed) continue;
        Component* host = e.host.get();
        if (!host || host->removed() || !host->gameObject().activeInHierarchy() ||
            host->gameObject().destroyed()) {
            e.killed = true;
            continue;
        }
        auto& p = e.h.promise();
        bool due = false;
        switch (p.wait) {
            case Routine::promise_type::Wait::Seconds:
                // The tolerance absorbs rounding in summed frame times: a wakeAt of 2.3 is due at
                // 2.2999995.
                due = now + kEpsilon >= p.wakeAt;
                break;
            case Routine::promise_type::Wait::Frame:
            case Routine::promise_type::Wait::None:
                due = true;
                break;
            case Routine::promise_type::Wait::Until:
            case Routine::promise_type::Wait::Child:
                due = !p.until || p.until();
                break;
        }
        if (due) runOnce(i);
    }
    purge();
}

size_t RoutineScheduler::running() const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.killed; }));
}

// A killed entry counts as ended even while its frame awaits purge.
bool RoutineScheduler::isRunning(RoutineHandle h) const {
    for (auto& e : entries_)
        if (e.id == h.id) return !e.killed;
    return false;
}

}  // namespace tw
