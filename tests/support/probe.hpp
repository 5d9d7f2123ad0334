/*
 * Gives engine tests a component that logs its lifecycle callbacks, plus helpers that count and
 * locate the entries. Probes sharing one journal show the order of calls across objects. The
 * journal is borrowed, so it must outlive its probes, including their destroy callbacks.
 */
#pragma once
// Small components for engine tests: they record their callbacks in a shared journal.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/engine.hpp"

namespace twtest {

using Journal = std::vector<std::string>;

/** Writes "<tag>.<callback>" into the journal for every callback. */
class Probe : public tw::Component {
  public:
    Probe() = default;
    Probe(Journal* j, std::string t) : journal(j), tag(std::move(t)) {}
    Journal* journal = nullptr;
    std::string tag;
    std::function<void(Probe&)> onAwake, onStart, onUpdate;

    void note(const char* what) {
        // Without a journal nothing is recorded, yet the hooks still run.
        if (journal) journal->push_back(tag + "." + what);
    }
    void awake() override {
        // Noting first puts whatever the hook triggers after this entry.
        note("awake");
        if (onAwake) onAwake(*this);
    }
    void onEnable() override { note("enable"); }
    void start() override {
        note("start");
        if (onStart) onStart(*this);
    }
    void update() override {
        note("update");
        if (onUpdate) onUpdate(*this);
    }
    void onDisable() override { note("disable"); }
    void onDestroy() override { note("destroy"); }
};

inline Probe* addProbe(tw::GameObject* o, Journal& j, std::string tag) {
    return o->addComponent<Probe>(&j, std::move(tag));
}

inline int countOf(const Journal& j, const std::string& entry) {
    int n = 0;
    for (auto& e : j) n += e == entry;
    return n;
}

// Gives the first match. A missing entry yields -1, which sorts before every real index, so check
// for it before comparing order.
inline long indexOf(const Journal& j, const std::string& entry) {
    for (size_t i = 0; i < j.size(); ++i)
        if (j[i] == entry) return static_cast<long>(i);
    return -1;
}

}  // namespace twtest
