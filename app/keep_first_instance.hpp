#pragma once
#include "engine/core/engine.hpp"

namespace tapwise {

/**
 * The rule of the managers that live across scene loads: the first instance
 * is kept (and survives loads), and a later copy, which a scene brings along
 * when it is loaded again, destroys its own object while it is created, so
 * none of its siblings is enabled or started.
 *
 * A manager derives from this beside tw::Component and calls keepFirst(this)
 * from awake(); its static instance() is kept().
 */
template <class T>
class KeepFirstInstance {
  public:
    /** The kept instance; nullptr until one has been created (never creates one). */
    [[nodiscard]] static T* kept() { return first_.get(); }

    /**
     * Like kept(), but adopts an instance already in the open scene when none
     * has claimed the place yet (a service asked before its object woke up).
     */
    [[nodiscard]] static T* keptOrFound() {
        if (!first_) {
            auto* e = tw::Engine::current();
            if (auto* found = e ? e->template findObjectOfType<T>() : nullptr) {
                first_ = found;
                e->dontDestroyOnLoad(&found->gameObject());
            }
        }
        return first_.get();
    }

    /** Whether `self` is the kept instance (a copy that went takes no part in anything). */
    [[nodiscard]] static bool isKept(const T* self) { return self && first_.get() == self; }

  protected:
    /**
     * The rule itself, from awake(): true when `self` is (now) the kept
     * instance, false when it was a later copy and its object is destroyed.
     * `surviveLoads` false keeps the first of the open scene only.
     */
    static bool keepFirst(T* self, bool surviveLoads = true) {
        if (!first_) {
            first_ = self;
            if (surviveLoads) self->engine().dontDestroyOnLoad(&self->gameObject());
            return true;
        }
        if (first_.get() == self) return true;
        self->engine().destroy(&self->gameObject());
        return false;
    }

  private:
    static inline tw::Handle<T> first_;
};

}  // namespace tapwise
