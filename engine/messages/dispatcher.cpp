/*
 * Keeps listeners per message name and calls them directly inside send. Entries are shared between
 * the live list and the snapshot of each running send, and their alive flag carries a removal into
 * those snapshots.
 */
#include "engine/messages/dispatcher.hpp"

#include <algorithm>

#include "engine/core/engine.hpp"
#include "engine/core/log.hpp"

namespace tw {

ListenerToken Dispatcher::add(std::string_view message, Handler handler, Value::Kind kind) {
    int id = nextId_++;
    auto it = listeners_.find(message);
    if (it == listeners_.end())
        it = listeners_.emplace(std::string(message), std::vector<std::shared_ptr<Entry>>{}).first;
    it->second.push_back(std::make_shared<Entry>(Entry{id, kind, std::move(handler), true}));
    // Remembers the name behind each id, so remove can go straight to the right list with nothing
    // but a token.
    names_[id] = std::string(message);
    return {id};
}

void Dispatcher::remove(ListenerToken token) {
    auto n = names_.find(token.id);
    if (n == names_.end()) return;
    auto it = listeners_.find(n->second);
    if (it != listeners_.end()) {
        auto& v = it->second;
        // Erasing alone would not reach a send already under way, which holds its own pointers to
        // the entries; the flag makes it skip this one.
        for (auto& e : v)
            if (e->id == token.id) e->alive = false;
        v.erase(std::remove_if(v.begin(), v.end(), [&](auto& e) { return e->id == token.id; }), v.end());
    }
    names_.erase(n);
}

void Dispatcher::send(std::string_view message, const Value& value) {
    // Recorded before the look-up, so messages nobody listens to appear in the history too.
    if (recording_) history_.push_back({std::string(message), value});
    auto it = listeners_.find(message);
    if (it == listeners_.end() || it->second.empty()) return;
    auto snapshot = it->second;
    static const Value kEmpty;
    for (auto& e : snapshot) {
        if (!e->alive) continue;
        // A listener registered for Int that is sent 2.5f is still called, but with an empty
        // Value.
        bool fits = e->kind == Value::Kind::None || e->kind == value.kind();
        e->handler(fits ? value : kEmpty);
    }
}

int Dispatcher::listenerCount(std::string_view message) const {
    auto it = listeners_.find(message);
    return it == listeners_.end() ? 0 : static_cast<int>(it->second.size());
}

void send(std::string_view message, const Value& value) {
    if (auto* e = Engine::current()) e->dispatcher().send(message, value);
}

}  // namespace tw
