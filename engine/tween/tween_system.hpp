#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/tween/tween.hpp"

namespace tw {

/**
 * Owns and steps every tween of one engine. Made on first use by the static
 * Tween functions (Engine::system<TweenSystem>()); steps in the late-update
 * phase, after the routine resumes, with the engine's frame time.
 *
 * Timing: a tween started during a frame does not advance in that frame's
 * step, so one started at time T with time d lands in the first frame whose
 * time reaches T + d (as a routine's wait does). A tween with no delay takes
 * its start value inside the start call; a delayed one when its delay ends.
 * A tween of time 0 (and no delay) lands inside the start call, completion
 * included; with a delay it lands in the step where the delay ends.
 *
 * Conflicts: when a tween begins (its delay over), running tweens of the same
 * kind on the same object are stopped without completion; if one of them is
 * identical to the new one (same operation, targets, time, delay, ease, loop
 * and completion), the new one is dropped instead. Value tweens never
 * conflict. Callbacks count as the same when they are of the same type (the
 * same lambda in the same place of code).
 *
 * Shakes are offsets (world units) laid over whatever else moves the object:
 * each step lifts the last offset, steps the other tweens, then lays the new
 * offset, so a shake on a moving object ends on the move's path. Their fade
 * is linear in time; the ease of a shake is not used. Their random draws come
 * from a generator of their own, so shaking does not change the numbers the
 * games draw from the shared one.
 */
class TweenSystem : public Subsystem {
  public:
    explicit TweenSystem(Engine& engine);
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    void onLateUpdate() override;
    void onObjectRemoved(GameObject& obj) override;

    /** Advances every tween by dt seconds: what the late update does with the frame's time. */
    void step(float dt);

    /** Stops every tween of the object, delayed ones too; no completion calls. */
    void stop(const GameObject* obj);
    void stop(const GameObject* obj, TweenKind kind);
    /** Running or delayed tweens on the object. */
    [[nodiscard]] int count(const GameObject* obj) const;
    /** Running or delayed tweens in all. */
    [[nodiscard]] int size() const { return live_; }

    /** One tween; its layout is private to the tween layer. */
    struct Entry;
    /** Takes a new tween, begins it at once when it has no delay (lands it when its time is 0). */
    void add(std::unique_ptr<Entry> e);

  private:
    friend class Tween;
    void advance(Entry& e, float dt);
    bool begin(Entry& e);
    void apply(Entry& e, float progress, bool forward);
    void finish(Entry& e);
    void kill(Entry& e);
    void liftShake(Entry& e);
    void layShake(Entry& e, Vec3 offset);
    [[nodiscard]] float nextRandom();  // [-1, 1]
    void compact();

    Engine& engine_;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::unordered_map<const GameObject*, int> perObject_;
    int live_ = 0;
    int stepping_ = 0;
    uint64_t serial_ = 0;
    uint32_t rng_ = 0x9E3779B9u;
};

}  // namespace tw
