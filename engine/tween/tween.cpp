// The tween system: starting, stepping, conflicts, shakes and completions.
#include <algorithm>
#include <cmath>
#include <exception>
#include <typeinfo>

#include "engine/core/log.hpp"
#include "engine/tween/tween_system.hpp"

namespace tw {

namespace {

// Slack for comparing accumulated frame times with a duration. Three steps of 0.1f add up to
// slightly less than a time of 0.3f, by under 1e-8; with the slack the tween still ends on the
// third step instead of one frame late.
constexpr double kTimeEpsilon = 1e-6;

enum class Op { MoveTo, MoveBy, MoveFrom, ScaleTo, RotateBy, RotateTo, ShakePosition, Shake, Value };

bool isShake(Op op) {
    return op == Op::ShakePosition || op == Op::Shake;
}
bool movesPosition(Op op) {
    return op == Op::MoveTo || op == Op::MoveBy || op == Op::MoveFrom;
}

float& axis(Vec3& v, int i) {
    return i == 0 ? v.x : (i == 1 ? v.y : v.z);
}

template <class F>
bool sameCallback(const std::function<F>& a, const std::function<F>& b) {
    // std::function has no comparison between two callables, so this settles for both being set
    // and holding the same type. Captured values play no part: two closures made by the same
    // lambda expression count as equal.
    if (static_cast<bool>(a) != static_cast<bool>(b)) return false;
    return !a || a.target_type() == b.target_type();
}

// A time or delay from a caller: anything not a finite, non-negative number becomes 0.
double cleanSeconds(float v, const char* what, const GameObject& obj) {
    if (std::isfinite(v) && v >= 0.f) return v;
    log(std::string("Tween ") + what + " on " + obj.name + " is not usable; using 0");
    return 0.0;
}

std::optional<float> cleanAxis(std::optional<float> v, const GameObject& obj) {
    if (!v || std::isfinite(*v)) return v;
    log("Tween target on " + obj.name + " is not a number; that axis is left alone");
    return std::nullopt;
}

// Keeps exceptions of callbacks and setters from unwinding through step or add. An escape there
// would skip the matching decrement of stepping_, after which compact would no longer run, and the
// remaining tweens would miss their step.
void runGuarded(const std::string& what, const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& ex) {
        log("Tween " + what + " failed: " + ex.what());
    } catch (...) {
        log("Tween " + what + " failed");
    }
}

}  // namespace

// One tween from call to end. It is filled from the arguments, gets its start values in begin, and
// is only marked dead by kill; the memory goes later in compact, so references held further up the
// call stack stay valid.
struct TweenSystem::Entry {
    Op op = Op::Value;
    TweenKind kind = TweenKind::Value;
    Handle<GameObject> obj;
    // Identity of the object, used for comparing and as the key of perObject_, and not
    // dereferenced. It keeps its value when the handle no longer yields an object, so kill can
    // still find the right count.
    const GameObject* raw = nullptr;

    // As the caller named them (targets, amounts, or the values to jump to).
    std::optional<float> arg[3];
    double time = 1;
    double delay = 0;
    Ease ease = Ease::EaseOutExpo;
    Loop loop = Loop::None;
    bool isLocal = false;
    std::string onComplete;
    Handle<GameObject> target;
    bool hasTarget = false;
    Params params;
    std::function<void()> onCompleteFn;

    Vec3 dest{};        // move from: the place it goes back to
    Vec3 from{}, to{};  // taken when the tween begins
    // Axes that apply may write. An axis switched off stays free for other code or tweens to move.
    // MoveBy leaves all three on, so its unnamed axes are held at their start values.
    bool mask[3] = {true, true, true};

    float valueFrom = 0, valueTo = 0;
    std::function<void(float)> set;

    Vec3 amount{};  // shakes: amount or strength per axis
    int vibrato = 10;
    float randomness = 0;
    bool snapping = false;
    std::vector<Vec3> points;
    bool hasApplied = false;
    // applied is the world offset now on the object; the other two are the local positions just
    // before and just after it was laid. They mean something only while hasApplied is true.
    Vec3 applied{}, baseLocal{}, shakenLocal{};

    double clock = 0;  // in the delay until begun, then within the current leg
    bool begun = false;
    bool forward = true;
    bool dead = false;
    long long createdFrame = 0;
    uint64_t serial = 0;

    [[nodiscard]] const GameObject* completionTarget() const { return hasTarget ? target.get() : obj.get(); }
};

namespace {

// Compares what the caller asked for, not progress or captured start values, so that begin can
// recognise a repeated request for a tween already running.
bool identical(const TweenSystem::Entry& a, const TweenSystem::Entry& b) {
    if (a.op != b.op || a.time != b.time || a.delay != b.delay || a.ease != b.ease || a.loop != b.loop ||
        a.isLocal != b.isLocal)
        return false;
    for (int i = 0; i < 3; ++i)
        if (a.arg[i] != b.arg[i]) return false;
    if (a.onComplete != b.onComplete || a.hasTarget != b.hasTarget ||
        a.completionTarget() != b.completionTarget() || a.params != b.params ||
        !sameCallback(a.onCompleteFn, b.onCompleteFn))
        return false;
    switch (a.op) {
        case Op::MoveFrom:
            // The arguments name only the place jumped to, so the place to return to must match as
            // well.
            return a.dest == b.dest;
        case Op::Value:
            return a.valueFrom == b.valueFrom && a.valueTo == b.valueTo && sameCallback(a.set, b.set);
        case Op::ShakePosition:
            return a.amount == b.amount;
        case Op::Shake:
            return a.amount == b.amount && a.vibrato == b.vibrato && a.randomness == b.randomness &&
                   a.snapping == b.snapping;
        default:
            return true;
    }
}

}  // namespace

// ---------------------------------------------------------------- system

TweenSystem::TweenSystem(Engine& engine) : engine_(engine) {}
TweenSystem::~TweenSystem() = default;

void TweenSystem::onLateUpdate() {
    step(engine_.deltaTime());
}

void TweenSystem::onObjectRemoved(GameObject& obj) {
    // The tweened object or the completion's named target going away ends the
    // tween with no completion: a later round must never see a stale callback.
    bool any = false;
    // Entries are only marked here, since a callback inside a running step may have led to this
    // call; erasing would shift the indexes that step is using.
    for (auto& e : entries_)
        if (!e->dead && (e->raw == &obj || (e->hasTarget && e->target.get() == &obj))) {
            kill(*e);
            any = true;
        }
    if (any && stepping_ == 0) compact();
}

void TweenSystem::step(float dt) {
    // Written as a negation so that NaN, which fails every comparison, becomes 0 along with
    // negative values.
    if (!(dt >= 0.f)) dt = 0.f;
    ++stepping_;
    // Tweens added by callbacks during this step land at or beyond n and are left for a later one.
    // Nothing is erased while stepping_ is above 0, so indexes below n stay valid even as the
    // vector grows.
    size_t n = entries_.size();
    // Shake offsets come off first, so the other tweens see and set the unshaken path.
    for (size_t i = 0; i < n; ++i) {
        Entry& e = *entries_[i];
        if (e.dead || !e.hasApplied) continue;
        const GameObject* o = e.obj.get();
        // A shake on an inactive object keeps its offset: advance returns early for it too, so
        // lifting here would drop the offset for the length of the pause.
        if (o && !o->destroyed() && o->activeInHierarchy()) liftShake(e);
    }
    for (size_t i = 0; i < n; ++i)
        if (!entries_[i]->dead && !isShake(entries_[i]->op)) advance(*entries_[i], dt);
    // Shakes come second because layShake records the current position as its base, which has to
    // include this frame's movement by the other tweens.
    for (size_t i = 0; i < n; ++i)
        if (!entries_[i]->dead && isShake(entries_[i]->op)) advance(*entries_[i], dt);
    // Compacts only when the outermost user is done, since add raises the same counter for calls
    // nested in callbacks.
    if (--stepping_ == 0) compact();
}

void TweenSystem::compact() {
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), [](const auto& e) { return e->dead; }),
                   entries_.end());
}

void TweenSystem::add(std::unique_ptr<Entry> e) {
    Entry& ref = *e;
    ref.createdFrame = engine_.frameCount();
    ref.serial = ++serial_;
    ++perObject_[ref.raw];
    ++live_;
    entries_.push_back(std::move(e));
    GameObject* o = ref.obj.get();
    // An inactive object also defers the start, so the start values are read once it is active
    // again.
    if (ref.delay > 0 || !o || !o->activeInHierarchy()) return;  // begins in a step
    // Begin, setters and completions may call stop or start further tweens. The raised counter
    // stops compact from freeing the entry behind ref while it is still in use; the entry lives on
    // the heap, so vector growth does not move it.
    ++stepping_;
    if (begin(ref)) {
        // Time 0 lands and completes inside the call. A longer value tween hands its start value
        // to the setter at once, whereas the other operations already stand at theirs.
        if (ref.time <= 0)
            finish(ref);
        else if (ref.op == Op::Value)
            apply(ref, 0.f, true);
    }
    --stepping_;
}

void TweenSystem::advance(Entry& e, float dt) {
    GameObject* o = e.obj.get();
    if (!o || o->destroyed()) {
        kill(e);
        return;
    }
    if (!o->activeInHierarchy()) return;                 // paused, delay included
    if (e.createdFrame == engine_.frameCount()) return;  // started during this frame
    e.clock += dt;
    if (!e.begun) {
        if (e.clock + kTimeEpsilon < e.delay) return;
        // Time beyond the delay counts towards the tween. With a delay of 0.5 and steps of 0.2 the
        // clock reads 0.6 on the third step, so the tween begins 0.1 in. The max absorbs a start
        // up to the epsilon early.
        e.clock = std::max(0.0, e.clock - e.delay);
        if (!begin(e)) return;
    }
    // Guards the divisions by time below. It also means a tween of time 0 finishes once even if a
    // loop was asked for, while a loop with a longer time does not reach finish.
    if (e.time <= 0) {
        finish(e);
        return;
    }
    if (e.loop == Loop::None) {
        if (e.clock + kTimeEpsilon >= e.time)
            finish(e);
        else
            apply(e, static_cast<float>(e.clock / e.time), true);
        return;
    }
    // One long frame can cover several legs. With time 1 and clock 2.3, legs is 2 and 0.3 remains;
    // two flips cancel out, so direction changes only for an odd number.
    double legs = std::floor((e.clock + kTimeEpsilon) / e.time);
    if (legs >= 1) {
        e.clock = std::max(0.0, e.clock - legs * e.time);
        if (e.loop == Loop::PingPong && std::fmod(legs, 2.0) == 1.0) e.forward = !e.forward;
    }
    apply(e, static_cast<float>(e.clock / e.time), e.forward);
}

// Settles conflicts, then captures start values. Conflicts are settled here rather than in add, so
// a delayed tween leaves the running one alone until its delay ends. Returns false when the entry
// has been killed, and the caller must then not apply it.
bool TweenSystem::begin(Entry& e) {
    GameObject* o = e.obj.get();
    if (!o) {
        kill(e);
        return false;
    }
    // The count includes this entry, so 1 means there is no rival and both scans can be skipped.
    // The test is on kind, not op: a value tween given another kind, such as Color, does replace
    // its predecessor.
    if (e.kind != TweenKind::Value && perObject_[e.raw] > 1) {
        // Must come before the replacing loop. When an equal tween is already running, the
        // newcomer is dropped without completion and the old one carries on, so repeating a call
        // every frame does not restart it.
        for (auto& other : entries_)
            if (other.get() != &e && !other->dead && other->begun && other->raw == e.raw &&
                other->kind == e.kind && identical(*other, e)) {
                kill(e);
                return false;
            }
        // Replaced tweens end without completion. Entries still in their delay are not touched;
        // they settle the matter when they begin. Killing a running shake also takes its offset
        // off.
        for (auto& other : entries_)
            if (other.get() != &e && !other->dead && other->begun && other->raw == e.raw &&
                other->kind == e.kind)
                kill(*other);
    }
    e.begun = true;
    Transform& t = o->transform();
    // Matters mostly for tweens begun straight from add, between steps, when a shake offset may
    // still be on the object and would otherwise become part of the start position.
    if (movesPosition(e.op) && perObject_[e.raw] > 1)
        for (auto& other : entries_)  // start from the unshaken path
            if (!other->dead && other->hasApplied && other->raw == e.raw) liftShake(*other);

    switch (e.op) {
        case Op::MoveTo:
        case Op::MoveFrom:
            e.from = e.isLocal ? t.localPosition() : t.position();
            e.to = e.from;
            for (int i = 0; i < 3; ++i) {
                e.mask[i] = e.arg[i].has_value();
                if (e.mask[i]) axis(e.to, i) = e.op == Op::MoveFrom ? axis(e.dest, i) : *e.arg[i];
            }
            break;
        case Op::MoveBy: {
            // Along the object's own rotated axes as they are now; its scale does not stretch the way.
            e.from = t.localPosition();
            Vec3 amount{e.arg[0].value_or(0.f), e.arg[1].value_or(0.f), e.arg[2].value_or(0.f)};
            Vec3 right = t.right(), up = t.up();
            Vec3 world = right * amount.x + up * amount.y + Vec3{0, 0, amount.z};
            Vec3 local = world;
            // The offset is in world terms but the local position is what gets tweened, so it goes
            // through the inverse of the parent's matrix. Under an unrotated parent scaled by 2, a
            // way of 4 along x becomes 2 locally. Only the linear part is used, because an offset
            // has no origin.
            if (GameObject* p = o->parent()) {
                Transform::Affine m = p->transform().localToWorld();
                if (m.invertible()) {
                    Transform::Affine inv = m.inverse();
                    local.x = inv.a * world.x + inv.c * world.y;
                    local.y = inv.b * world.x + inv.d * world.y;
                }
                // Depth is not covered by the planar matrix, so it is divided by the parent's
                // scale separately; a scale of 0 gives no movement instead of a division by zero.
                float sz = p->transform().lossyScale().z;
                local.z = sz != 0.f ? world.z / sz : 0.f;
            }
            e.to = e.from + local;
            break;
        }
        case Op::ScaleTo:
            e.from = t.localScale();
            e.to = e.from;
            for (int i = 0; i < 3; ++i) {
                e.mask[i] = e.arg[i].has_value();
                if (e.mask[i]) axis(e.to, i) = *e.arg[i];
            }
            break;
        case Op::RotateBy:
        case Op::RotateTo:
            e.from = t.localEulerAngles();
            e.to = e.from;
            for (int i = 0; i < 3; ++i) {
                e.mask[i] = e.arg[i].has_value();
                if (!e.mask[i]) continue;
                if (e.op == Op::RotateBy) {
                    // Amounts are whole turns and the target is not wrapped: from 30, an amount of
                    // 2 gives 750, so the object really spins twice.
                    axis(e.to, i) += 360.f * *e.arg[i];
                } else {
                    // Picks the short way and stores an unwrapped target. From 10 to 350 the
                    // difference of 340 ends up as -20, so the tween runs from 10 down to -10.
                    float d = wrapDegrees(*e.arg[i] - axis(e.from, i));
                    if (d > 180.f) d -= 360.f;
                    axis(e.to, i) += d;
                }
            }
            break;
        case Op::Shake: {
            // Swings that alternate in direction and fade to nothing; the last point is the start.
            int n = std::max(2, static_cast<int>(static_cast<double>(e.vibrato) * e.time + 1e-4));
            float turn = e.randomness / 180.f;
            e.points.clear();
            e.points.reserve(static_cast<size_t>(n));
            for (int i = 0; i < n - 1; ++i) {
                // For strength 1, no randomness and n = 5, the points are 1, -0.8, 0.6, -0.4 and
                // the closing 0.
                float fade = static_cast<float>(n - i) / static_cast<float>(n);
                float sign = i % 2 == 0 ? 1.f : -1.f;
                Vec3 p;
                for (int a = 0; a < 3; ++a) {
                    float s = axis(e.amount, a);
                    // Scales each swing by a random factor between 1 - 2 * turn and 1. Randomness
                    // 0 keeps it at 1, 90 allows 0 to 1, and 180 allows -1 to 1, so a swing may
                    // even flip its side.
                    float c = s == 0.f ? 0.f : 1.f - turn * (1.f - nextRandom());
                    axis(p, a) = s * sign * c * fade;
                }
                e.points.push_back(p);
            }
            e.points.push_back({});
            break;
        }
        case Op::ShakePosition:
        case Op::Value:
            break;
    }
    return true;
}

void TweenSystem::apply(Entry& e, float progress, bool forward) {
    GameObject* o = e.obj.get();
    if (!o) return;
    // The backward leg of a ping-pong mirrors progress before easing, so it retraces the same
    // curve in reverse.
    float q = forward ? progress : 1.f - progress;
    auto mix = [&](float a, float b) {
        // The ends bypass the curve so that they land exactly, free of rounding. Punch is the
        // exception: it ends where it started.
        if (q <= 0.f) return a;
        if (q >= 1.f) return e.ease == Ease::Punch ? a : b;
        return a + (b - a) * easeValue(e.ease, q);
    };
    auto mixMasked = [&](Vec3 current) {
        // Starts from the object's current value and overwrites only the masked axes, so changes
        // made elsewhere to the others survive.
        for (int i = 0; i < 3; ++i)
            if (e.mask[i]) axis(current, i) = mix(axis(e.from, i), axis(e.to, i));
        return current;
    };
    Transform& t = o->transform();
    switch (e.op) {
        case Op::MoveTo:
        case Op::MoveFrom:
            if (e.isLocal)
                t.setLocalPosition(mixMasked(t.localPosition()));
            else
                t.setPosition(mixMasked(t.position()));
            break;
        case Op::MoveBy:
            t.setLocalPosition(mixMasked(t.localPosition()));
            break;
        case Op::ScaleTo:
            t.setLocalScale(mixMasked(t.localScale()));
            break;
        case Op::RotateBy:
        case Op::RotateTo:
            t.setLocalEulerAngles(mixMasked(t.localEulerAngles()));
            break;
        case Op::Value:
            if (e.set) {
                float v = mix(e.valueFrom, e.valueTo);
                runGuarded("setter", [&] { e.set(v); });
            }
            break;
        case Op::ShakePosition: {
            Vec3 off{};
            if (q < 1.f)
                for (int a = 0; a < 3; ++a) {
                    // A fresh random offset every step, within a range that shrinks linearly
                    // whatever the ease. With amount 2 at a quarter of the time the limit is 1.5
                    // either way.
                    float s = axis(e.amount, a);
                    if (s != 0.f) axis(off, a) = s * (1.f - q) * nextRandom();
                }
            layShake(e, off);
            break;
        }
        case Op::Shake: {
            Vec3 off{};
            if (q < 1.f && !e.points.empty()) {
                // Walks from zero through the points at even pace. With 5 points and q = 0.5, pos
                // is 2.5, so the offset lies halfway between points 1 and 2. The min below covers
                // the product rounding up to the size.
                float pos = q * static_cast<float>(e.points.size());
                size_t seg = std::min(e.points.size() - 1, static_cast<size_t>(pos));
                Vec3 a = seg == 0 ? Vec3{} : e.points[seg - 1];
                off = lerp(a, e.points[seg], pos - static_cast<float>(seg));
                if (e.snapping) off = {std::round(off.x), std::round(off.y), std::round(off.z)};
            }
            layShake(e, off);
            break;
        }
    }
}

void TweenSystem::finish(Entry& e) {
    apply(e, 1.f, true);
    // The tween is gone before its completion runs, so a callback that counts, stops or starts
    // tweens on the same object does not meet this one.
    kill(e);
    std::string method = std::move(e.onComplete);
    auto fn = std::move(e.onCompleteFn);
    if (!method.empty()) {
        // Dropped when the named target is gone; callMethod reaches nothing on a destroyed object.
        GameObject* target = e.hasTarget ? e.target.get() : e.obj.get();
        if (target) runGuarded("completion " + method, [&] { target->callMethod(method, e.params); });
    }
    if (fn) runGuarded("completion callback", fn);
}

void TweenSystem::kill(Entry& e) {
    // Makes a second kill harmless; without it live_ and the object's count would be lowered
    // twice.
    if (e.dead) return;
    if (e.hasApplied) {
        const GameObject* o = e.obj.get();
        if (o && !o->destroyed()) liftShake(e);
    }
    e.dead = true;
    --live_;
    auto it = perObject_.find(e.raw);
    // Dropping the key at zero lets stop and count treat absence as no tweens, and leaves no entry
    // behind for an address that might be reused.
    if (it != perObject_.end() && --it->second <= 0) perObject_.erase(it);
}

void TweenSystem::liftShake(Entry& e) {
    if (!e.hasApplied) return;
    e.hasApplied = false;
    GameObject* o = e.obj.get();
    if (!o) return;
    Transform& t = o->transform();
    // Restoring the saved position avoids rounding drift over many frames. If something moved the
    // object meanwhile, only the offset is removed: laid from 5 to 7, then moved to 10, it ends at
    // 8.
    if (t.localPosition() == e.shakenLocal)
        t.setLocalPosition(e.baseLocal);  // exact: nothing else moved it meanwhile
    else
        t.setPosition(t.position() - e.applied);
}

void TweenSystem::layShake(Entry& e, Vec3 offset) {
    GameObject* o = e.obj.get();
    // A zero offset leaves hasApplied false, so there is nothing to lift later.
    if (!o || offset == Vec3{}) return;
    Transform& t = o->transform();
    e.baseLocal = t.localPosition();
    t.setPosition(t.position() + offset);
    // Read back rather than computed, because liftShake compares for exact equality and the
    // conversion through the parent may round.
    e.shakenLocal = t.localPosition();
    e.applied = offset;
    e.hasApplied = true;
}

float TweenSystem::nextRandom() {
    // Xorshift generator; the state must not be 0, since 0 would only ever produce 0 again.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // With a 32-bit state, the top 24 bits fit a float exactly; dividing by 2^23 gives 0 up to but
    // not including 2, so the result lies in [-1, 1).
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 23) - 1.f;
}

void TweenSystem::stop(const GameObject* obj) {
    // The per-object count spares a scan of all entries when the object has no tweens.
    if (!obj || !perObject_.count(obj)) return;
    for (auto& e : entries_)
        if (!e->dead && e->raw == obj) kill(*e);
    if (stepping_ == 0) compact();
}

void TweenSystem::stop(const GameObject* obj, TweenKind kind) {
    if (!obj || !perObject_.count(obj)) return;
    for (auto& e : entries_)
        if (!e->dead && e->raw == obj && e->kind == kind) kill(*e);
    if (stepping_ == 0) compact();
}

int TweenSystem::count(const GameObject* obj) const {
    auto it = perObject_.find(obj);
    return it == perObject_.end() ? 0 : it->second;
}

// ---------------------------------------------------------------- the static front

namespace {

// Every starting call goes through here first, so makeEntry can rely on an object that exists and
// is not destroyed. A null result means the request is dropped.
TweenSystem* systemFor(GameObject* obj) {
    if (!obj) {
        log("Tween asked for on a missing object");
        return nullptr;
    }
    if (obj->destroyed()) return nullptr;  // it gets no tween steps any more
    return &obj->engine().system<TweenSystem>();
}

// Moves the name, parameters and callback out of args, so the caller must not use those
// afterwards.
std::unique_ptr<TweenSystem::Entry> makeEntry(Op op, TweenKind kind, GameObject& obj, TweenArgs& args) {
    auto e = std::make_unique<TweenSystem::Entry>();
    e->op = op;
    e->kind = kind;
    e->obj = &obj;
    e->raw = &obj;
    e->arg[0] = cleanAxis(args.x, obj);
    e->arg[1] = cleanAxis(args.y, obj);
    e->arg[2] = cleanAxis(args.z, obj);
    e->time = cleanSeconds(args.time, "time", obj);
    e->delay = cleanSeconds(args.delay, "delay", obj);
    e->ease = args.ease;
    e->loop = args.loop;
    e->isLocal = args.isLocal;
    e->onComplete = std::move(args.onComplete);
    // Remembers that a target was named. Once that target is gone its handle is empty, and without
    // this flag the completion would fall back to the tweened object.
    e->hasTarget = static_cast<bool>(args.onCompleteTarget);
    e->target = args.onCompleteTarget;
    e->params = std::move(args.onCompleteParams);
    e->onCompleteFn = std::move(args.onCompleteFn);
    return e;
}

Vec3 cleanVec(Vec3 v, const GameObject& obj) {
    for (int i = 0; i < 3; ++i)
        if (!std::isfinite(axis(v, i))) {
            log("Shake strength on " + obj.name + " is not a number; that axis stays still");
            axis(v, i) = 0.f;
        }
    return v;
}

}  // namespace

void Tween::moveTo(GameObject* obj, TweenArgs args) {
    if (auto* s = systemFor(obj)) s->add(makeEntry(Op::MoveTo, TweenKind::Move, *obj, args));
}

void Tween::moveBy(GameObject* obj, TweenArgs args) {
    if (auto* s = systemFor(obj)) s->add(makeEntry(Op::MoveBy, TweenKind::Move, *obj, args));
}

void Tween::moveFrom(GameObject* obj, TweenArgs args) {
    auto* s = systemFor(obj);
    if (!s) return;
    auto e = makeEntry(Op::MoveFrom, TweenKind::Move, *obj, args);
    // The jump happens now, even with a delay; the way back starts when the delay ends.
    for (auto& other : s->entries_)
        if (!other->dead && other->hasApplied && other->raw == obj) s->liftShake(*other);
    Transform& t = obj->transform();
    // Read after shakes are lifted and before the jump. For an object at x 5 moved from x 0, dest
    // is 5, the object jumps to 0, and begin later takes 0 as the start and 5 as the end.
    e->dest = e->isLocal ? t.localPosition() : t.position();
    Vec3 jump = e->dest;
    for (int i = 0; i < 3; ++i)
        if (e->arg[i]) axis(jump, i) = *e->arg[i];
    if (e->isLocal)
        t.setLocalPosition(jump);
    else
        t.setPosition(jump);
    s->add(std::move(e));
}

void Tween::scaleTo(GameObject* obj, TweenArgs args) {
    if (auto* s = systemFor(obj)) s->add(makeEntry(Op::ScaleTo, TweenKind::Scale, *obj, args));
}

void Tween::rotateBy(GameObject* obj, TweenArgs args) {
    if (auto* s = systemFor(obj)) s->add(makeEntry(Op::RotateBy, TweenKind::Rotate, *obj, args));
}

void Tween::rotateTo(GameObject* obj, TweenArgs args) {
    if (auto* s = systemFor(obj)) s->add(makeEntry(Op::RotateTo, TweenKind::Rotate, *obj, args));
}

void Tween::shakePosition(GameObject* obj, Vec3 amount, float time, TweenArgs extra) {
    auto* s = systemFor(obj);
    if (!s) return;
    extra.time = time;
    // The strength travels in amount; leftover axes would have no effect on the shake but would
    // make otherwise equal shakes compare as different.
    extra.x = extra.y = extra.z = std::nullopt;
    auto e = makeEntry(Op::ShakePosition, TweenKind::Shake, *obj, extra);
    e->amount = cleanVec(amount, *obj);
    s->add(std::move(e));
}

void Tween::shake(GameObject* obj, float duration, Vec3 strength, int vibrato, float randomness,
                  bool snapping, std::function<void()> onComplete) {
    auto* s = systemFor(obj);
    if (!s) return;
    TweenArgs args;
    args.time = duration;
    args.ease = Ease::Linear;
    args.onCompleteFn = std::move(onComplete);
    auto e = makeEntry(Op::Shake, TweenKind::Shake, *obj, args);
    e->amount = cleanVec(strength, *obj);
    e->vibrato = std::max(0, vibrato);
    e->randomness = std::isfinite(randomness) ? std::clamp(randomness, 0.f, 180.f) : 0.f;
    e->snapping = snapping;
    s->add(std::move(e));
}

void Tween::valueTo(GameObject* obj, float from, float to, std::function<void(float)> set, TweenArgs args,
                    TweenKind kind) {
    if (!set) {
        log("Value tween without a setter is ignored");
        return;
    }
    auto* s = systemFor(obj);
    if (!s) return;
    if (!std::isfinite(from) || !std::isfinite(to)) {
        log("Value tween on " + obj->name + " has a value that is not a number; ignored");
        return;
    }
    args.x = args.y = args.z = std::nullopt;
    // With the default kind, any number of value tweens run side by side on one object; with
    // another kind the newest to begin replaces the running one.
    auto e = makeEntry(Op::Value, kind, *obj, args);
    e->valueFrom = from;
    e->valueTo = to;
    e->set = std::move(set);
    s->add(std::move(e));
}

void Tween::stop(GameObject* obj) {
    if (!obj) return;
    // No system means no tween was started, so there is nothing to stop.
    if (auto* s = obj->engine().findSystem<TweenSystem>()) s->stop(obj);
}

void Tween::stop(GameObject* obj, TweenKind kind) {
    if (!obj) return;
    if (auto* s = obj->engine().findSystem<TweenSystem>()) s->stop(obj, kind);
}

// Includes tweens still in their delay, since add counts them at once.
int Tween::count(const GameObject* obj) {
    if (!obj) return 0;
    auto* s = obj->engine().findSystem<TweenSystem>();
    return s ? s->count(obj) : 0;
}

}  // namespace tw
