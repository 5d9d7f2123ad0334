#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/engine.hpp"

namespace tw {

/** Ease curves. Every tween lands exactly on its target at its end, whatever the curve. */
enum class Ease {
    Linear,
    EaseInQuad,
    EaseOutQuad,
    EaseInOutQuad,
    EaseInCubic,
    EaseOutCubic,
    EaseInOutCubic,
    EaseInQuart,
    EaseOutQuart,
    EaseInOutQuart,
    EaseInQuint,
    EaseOutQuint,
    EaseInOutQuint,
    EaseInSine,
    EaseOutSine,
    EaseInOutSine,
    EaseInExpo,
    EaseOutExpo,
    EaseInOutExpo,
    EaseInCirc,
    EaseOutCirc,
    EaseInOutCirc,
    EaseInBack,
    EaseOutBack,
    EaseInOutBack,
    EaseInBounce,
    EaseOutBounce,
    EaseInOutBounce,
    EaseInElastic,
    EaseOutElastic,
    EaseInOutElastic,
    Spring,
    Punch,
};

enum class Loop { None, Loop, PingPong };

/** Parses an ease name such as "easeOutExpo", "linear", "spring"; letter case is ignored. */
[[nodiscard]] std::optional<Ease> easeFromName(std::string_view name);
/** Parses "none", "loop", "pingPong"/"pingpong"; letter case is ignored. */
[[nodiscard]] std::optional<Loop> loopFromName(std::string_view name);
/** The eased fraction of the way at progress t in [0, 1] (t = 1 gives exactly 1 for all but punch). */
[[nodiscard]] float easeValue(Ease e, float t);

/**
 * Named parameters of a tween. Axes left empty keep their value (scale,
 * move to) or move by nothing (move by, rotate by). time defaults to 1 s,
 * delay to 0, ease to easeOutExpo, loop to none.
 */
struct TweenArgs {
    std::optional<float> x, y, z;
    float time = 1.f;
    float delay = 0.f;
    Ease ease = Ease::EaseOutExpo;
    Loop loop = Loop::None;
    /** Move-to and move-from in local coordinates instead of world ones. */
    bool isLocal = false;
    /**
     * Completion by name: calls `onComplete` with `onCompleteParams` on every
     * component of `onCompleteTarget` that declares the method (default target:
     * the tweened object). Destroying the target first ends the whole tween, completion included.
     */
    std::string onComplete;
    Handle<GameObject> onCompleteTarget;
    Params onCompleteParams;
    /** A plain callback at completion, for engine and app code that needs no name. */
    std::function<void()> onCompleteFn;

    // Builder-style setters so calls read like named parameters.
    TweenArgs& withX(float v) {
        x = v;
        return *this;
    }
    TweenArgs& withY(float v) {
        y = v;
        return *this;
    }
    TweenArgs& withZ(float v) {
        z = v;
        return *this;
    }
    TweenArgs& withTime(float v) {
        time = v;
        return *this;
    }
    TweenArgs& withDelay(float v) {
        delay = v;
        return *this;
    }
    TweenArgs& withEase(Ease e) {
        ease = e;
        return *this;
    }
    TweenArgs& withLoop(Loop l) {
        loop = l;
        return *this;
    }
    TweenArgs& local(bool on = true) {
        isLocal = on;
        return *this;
    }
    TweenArgs& then(std::string method, GameObject* target, Params params = {}) {
        onComplete = std::move(method);
        onCompleteTarget = target;
        onCompleteParams = std::move(params);
        return *this;
    }
    TweenArgs& then(std::function<void()> fn) {
        onCompleteFn = std::move(fn);
        return *this;
    }
};

/** What a tween drives; a new tween of the same kind on an object replaces the running one. */
enum class TweenKind { Move, Scale, Rotate, Shake, Color, Value };

/**
 * Tweens of position, scale, rotation, colour and plain values, stepped after
 * the routine phase of every frame. A tween captures its start value when its
 * delay ends; tweens of an inactive object pause; destroying the object ends
 * its tweens and their completions. A tween of time 0 with no delay lands
 * inside the call, its completion included. The rules for conflicts, shakes
 * and frame timing are told on TweenSystem (engine/tween/tween_system.hpp).
 */
class Tween {
  public:
    /** Moves to a world (or, with isLocal, local) position; unnamed axes keep their value. */
    static void moveTo(GameObject* obj, TweenArgs args);
    /** Moves by an amount along the object's own rotated axes (not scaled). */
    static void moveBy(GameObject* obj, TweenArgs args);
    /** Jumps to the given values at once, then tweens back to where the object was. */
    static void moveFrom(GameObject* obj, TweenArgs args);
    /** Scales to the given local scale; unnamed axes keep their value. */
    static void scaleTo(GameObject* obj, TweenArgs args);
    /** Rotates by whole turns about each axis ("z" 2 = 720 degrees about local z). */
    static void rotateBy(GameObject* obj, TweenArgs args);
    /** Rotates to local euler angles (degrees), the short way round. */
    static void rotateTo(GameObject* obj, TweenArgs args);
    /** Shakes the position by up to `amount` on each axis for `time`, then puts it back on its path. */
    static void shakePosition(GameObject* obj, Vec3 amount, float time, TweenArgs extra = {});
    /**
     * A shake with duration, strength per axis, vibrato (shakes per second),
     * randomness (degrees of direction change, 0..180), snapping to whole units,
     * and a completion callback. The object returns to its start position.
     */
    static void shake(GameObject* obj, float duration, Vec3 strength, int vibrato, float randomness,
                      bool snapping, std::function<void()> onComplete = {});
    /** Drives any float from `from` to `to` on this object's clock (fades, colours). */
    static void valueTo(GameObject* obj, float from, float to, std::function<void(float)> set, TweenArgs args,
                        TweenKind kind = TweenKind::Value);

    /** Stops every tween of the object (no completion calls). */
    static void stop(GameObject* obj);
    static void stop(GameObject* obj, TweenKind kind);
    /** Running (or delayed) tweens on the object. */
    [[nodiscard]] static int count(const GameObject* obj);
};

}  // namespace tw
