#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/value.hpp"

namespace tw {

/** Releases one listener registration. */
struct ListenerToken {
    int id = 0;
    [[nodiscard]] explicit operator bool() const noexcept { return id != 0; }
};

/**
 * Messages by name with one value, delivered at once inside send() to every
 * listener of that name in registration order. A send walks a snapshot: a
 * listener removed during the send and not yet called is skipped, one added
 * is not called for this send; sends may nest.
 */
class Dispatcher {
  public:
    using Handler = std::function<void(const Value&)>;

    /** With a kind other than None, a value of another kind reaches the handler as an empty Value. */
    ListenerToken add(std::string_view message, Handler handler, Value::Kind kind = Value::Kind::None);
    void remove(ListenerToken token);
    void send(std::string_view message, const Value& value = {});
    [[nodiscard]] int listenerCount(std::string_view message) const;

    /** Every send so far, in order (tests and the simulator read it). */
    struct Sent {
        std::string message;
        Value value;
    };
    [[nodiscard]] const std::vector<Sent>& history() const { return history_; }
    void clearHistory() { history_.clear(); }
    /** Keep the history (on by default); the app turns it off. */
    void setRecording(bool on) { recording_ = on; }

  private:
    struct Entry {
        int id;
        Value::Kind kind;
        Handler handler;
        bool alive = true;
    };
    std::map<std::string, std::vector<std::shared_ptr<Entry>>, std::less<>> listeners_;
    std::map<int, std::string> names_;
    std::vector<Sent> history_;
    bool recording_ = true;
    int nextId_ = 1;
};

/** Sends on the current engine's dispatcher. */
void send(std::string_view message, const Value& value = {});

}  // namespace tw
