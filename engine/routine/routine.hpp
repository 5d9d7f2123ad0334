#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <utility>

namespace tw {

class Component;
class RoutineScheduler;

/** Identifies a started routine; 0 means none. Stop it with Component::stopRoutine. */
struct RoutineHandle {
    int id = 0;
    [[nodiscard]] explicit operator bool() const noexcept { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

/**
 * A timed routine: a coroutine that does nothing until it is started on a
 * component (Component::startRoutine). It then runs at once up to its first
 * wait, resumes in the frame loop's routine phase, and ends for good when its
 * host object is deactivated or destroyed. An exception inside it ends that
 * routine only, with a log line.
 *
 *   tw::Routine blink() { show(); co_await tw::WaitSeconds{0.3f}; hide(); }
 */
class [[nodiscard]] Routine {
  public:
    struct promise_type {
        enum class Wait { None, Seconds, Frame, Until, Child };
        Wait wait = Wait::None;
        double wakeAt = 0;
        std::function<bool()> until;
        bool done = false;
        bool failed = false;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept {
            done = true;
            return {};
        }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (h_) h_.destroy();
    }

    [[nodiscard]] bool valid() const noexcept { return static_cast<bool>(h_); }
    /** Gives up ownership of the frame (the scheduler takes it). */
    Handle release() noexcept { return std::exchange(h_, {}); }

    /** Awaiting a routine runs it on the same host and resumes once it has ended. */
    bool await_ready() const noexcept { return !h_; }
    void await_suspend(std::coroutine_handle<promise_type> parent);
    void await_resume() const noexcept {}

  private:
    Handle h_;
};

/** Resumes in the first frame whose time reaches now + seconds; never in the current frame. */
struct WaitSeconds {
    double seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const;
    void await_resume() const noexcept {}
};

/** Resumes in the next frame's routine phase. */
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
        h.promise().wait = Routine::promise_type::Wait::Frame;
    }
    void await_resume() const noexcept {}
};

/** Resumes in the first routine phase (from the next frame on) in which the test holds (downloads). */
struct WaitUntil {
    std::function<bool()> test;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) {
        h.promise().wait = Routine::promise_type::Wait::Until;
        h.promise().until = std::move(test);
    }
    void await_resume() const noexcept {}
};

}  // namespace tw
