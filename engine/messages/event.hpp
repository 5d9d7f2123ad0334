#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace tw {

/** Releases one event subscription. */
struct EventToken {
    int id = 0;
    [[nodiscard]] explicit operator bool() const noexcept { return id != 0; }
};

/**
 * A multicast event: subscribers are called in order on a snapshot, so a
 * handler may subscribe or unsubscribe during a raise. Raising with no
 * subscriber does nothing.
 */
template <class... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;

    EventToken subscribe(Handler h) {
        auto e = std::make_shared<Entry>(Entry{nextId_++, std::move(h), true});
        subs_.push_back(e);
        return {e->id};
    }
    void unsubscribe(EventToken t) {
        for (auto& e : subs_)
            if (e->id == t.id) e->alive = false;
        subs_.erase(std::remove_if(subs_.begin(), subs_.end(), [&](auto& e) { return e->id == t.id; }),
                    subs_.end());
    }
    [[nodiscard]] bool hasSubscribers() const { return !subs_.empty(); }
    void raise(Args... args) {
        if (subs_.empty()) return;
        auto snapshot = subs_;
        for (auto& e : snapshot)
            if (e->alive) e->handler(args...);
    }
    void clear() {
        for (auto& e : subs_) e->alive = false;
        subs_.clear();
    }

  private:
    struct Entry {
        int id;
        Handler handler;
        bool alive;
    };
    std::vector<std::shared_ptr<Entry>> subs_;
    int nextId_ = 1;
};

}  // namespace tw
