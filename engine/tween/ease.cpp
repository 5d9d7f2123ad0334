// Ease curves and the parsing of ease and loop names.
#include <array>
#include <cctype>
#include <cmath>
#include <utility>

#include "engine/tween/tween.hpp"

namespace tw {
namespace {

constexpr float kPi = 3.14159265358979323846f;
// Overshoot strength of the back curves: with this value EaseInBack dips to about -0.1, near t =
// 0.42.
constexpr float kBack = 1.70158f;

// Four parabolas joined where each reaches 1, at t = 1/d, 2/d and 2.5/d. They join without a jump
// because n equals d squared: at t = 1/d the first piece gives exactly n/d² = 1. The added
// constants are the low points of the later bounces. For t = 0.5 the second piece applies: t
// becomes about -0.045 and the result is 0.765625. Changing n or d alone breaks the joins.
float outBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.f / d) return n * t * t;
    if (t < 2.f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// outBounce turned about the centre point, so t = 0.5 gives 1 - 0.765625 = 0.234375.
float inBounce(float t) {
    return 1.f - outBounce(1.f - t);
}

// The classic curves for t strictly inside (0, 1); the ends are handled by easeValue.
float inner(Ease e, float t) {
    // There is no default label, which lets compilers warn about an enumerator without a case. A
    // value matching no case falls through to the final return and behaves as linear.
    switch (e) {
        case Ease::Linear:
            return t;
        case Ease::EaseInQuad:
            return t * t;
        case Ease::EaseOutQuad:
            return 1.f - (1.f - t) * (1.f - t);
        case Ease::EaseInOutQuad:
            // The InOut power curves scale each half so both meet at 0.5. Here 2 * 0.25 = 0.5 on
            // the left and 1 - 1/2 = 0.5 on the right. The left factor is 2 to the power (exponent
            // - 1), hence 4, 8 and 16 for the higher powers.
            return t < 0.5f ? 2.f * t * t : 1.f - std::pow(-2.f * t + 2.f, 2.f) / 2.f;
        case Ease::EaseInCubic:
            return t * t * t;
        case Ease::EaseOutCubic:
            return 1.f - std::pow(1.f - t, 3.f);
        case Ease::EaseInOutCubic:
            return t < 0.5f ? 4.f * t * t * t : 1.f - std::pow(-2.f * t + 2.f, 3.f) / 2.f;
        case Ease::EaseInQuart:
            return t * t * t * t;
        case Ease::EaseOutQuart:
            return 1.f - std::pow(1.f - t, 4.f);
        case Ease::EaseInOutQuart:
            return t < 0.5f ? 8.f * std::pow(t, 4.f) : 1.f - std::pow(-2.f * t + 2.f, 4.f) / 2.f;
        case Ease::EaseInQuint:
            return std::pow(t, 5.f);
        case Ease::EaseOutQuint:
            return 1.f - std::pow(1.f - t, 5.f);
        case Ease::EaseInOutQuint:
            return t < 0.5f ? 16.f * std::pow(t, 5.f) : 1.f - std::pow(-2.f * t + 2.f, 5.f) / 2.f;
        case Ease::EaseInSine:
            return 1.f - std::cos(t * kPi / 2.f);
        case Ease::EaseOutSine:
            return std::sin(t * kPi / 2.f);
        case Ease::EaseInOutSine:
            return -(std::cos(kPi * t) - 1.f) / 2.f;
        case Ease::EaseInExpo:
            // Close to t = 0 this is still about 0.001 (2 to the -10), not 0; easeValue supplies
            // the exact end.
            return std::pow(2.f, 10.f * t - 10.f);
        case Ease::EaseOutExpo:
            return 1.f - std::pow(2.f, -10.f * t);
        case Ease::EaseInOutExpo:
            return t < 0.5f ? std::pow(2.f, 20.f * t - 10.f) / 2.f
                            : (2.f - std::pow(2.f, -20.f * t + 10.f)) / 2.f;
        case Ease::EaseInCirc:
            // The root needs t no greater than 1, which easeValue guarantees; beyond that it would
            // be NaN.
            return 1.f - std::sqrt(1.f - t * t);
        case Ease::EaseOutCirc:
            return std::sqrt(1.f - (t - 1.f) * (t - 1.f));
        case Ease::EaseInOutCirc:
            return t < 0.5f ? (1.f - std::sqrt(1.f - 4.f * t * t)) / 2.f
                            : (std::sqrt(1.f - std::pow(-2.f * t + 2.f, 2.f)) + 1.f) / 2.f;
        case Ease::EaseInBack:
            return t * t * ((kBack + 1.f) * t - kBack);
        case Ease::EaseOutBack: {
            float u = t - 1.f;
            return 1.f + u * u * ((kBack + 1.f) * u + kBack);
        }
        case Ease::EaseInOutBack: {
            // Each half is scaled down by two, so a larger constant is needed to keep the dip near
            // a tenth: t = 0.25 gives about -0.1.
            constexpr float s = kBack * 1.525f;
            float u = 2.f * t;
            if (u < 1.f) return u * u * ((s + 1.f) * u - s) / 2.f;
            u -= 2.f;
            return (u * u * ((s + 1.f) * u + s) + 2.f) / 2.f;
        }
        case Ease::EaseInBounce:
            return inBounce(t);
        case Ease::EaseOutBounce:
            return outBounce(t);
        case Ease::EaseInOutBounce:
            // Each half runs a full bounce at double speed and half height, so t = 0.25 gives
            // 0.234375 / 2, about 0.117.
            return t < 0.5f ? inBounce(2.f * t) / 2.f : outBounce(2.f * t - 1.f) / 2.f + 0.5f;
        case Ease::EaseInElastic: {
            // p is the period of the wave and s a quarter of it. That shift puts the sine at -1
            // when u reaches 0, so the negated product ends on 1.
            constexpr float p = 0.3f, s = p / 4.f;
            float u = t - 1.f;
            return -(std::pow(2.f, 10.f * u) * std::sin((u - s) * 2.f * kPi / p));
        }
        case Ease::EaseOutElastic: {
            constexpr float p = 0.3f, s = p / 4.f;
            // The swing decays around 1 and goes past it: at t = 0.15 the sine peaks and the
            // result is about 1.35.
            return std::pow(2.f, -10.f * t) * std::sin((t - s) * 2.f * kPi / p) + 1.f;
        }
        case Ease::EaseInOutElastic: {
            // The period is longer because u covers -1 to 1 over the whole tween. At u = 0 both
            // branches give 0.5.
            constexpr float p = 0.3f * 1.5f, s = p / 4.f;
            float u = 2.f * t - 1.f;
            if (u < 0.f) return -0.5f * std::pow(2.f, 10.f * u) * std::sin((u - s) * 2.f * kPi / p);
            return std::pow(2.f, -10.f * u) * std::sin((u - s) * 2.f * kPi / p) * 0.5f + 1.f;
        }
        case Ease::Spring:
            // The wobble fades through the power of 1 - t, whose fractional exponent needs a
            // non-negative base. The last factor shrinks to 1, so the curve ends on 1 after
            // overshooting; at t = 0.5 it is already about 1.05.
            return (std::sin(t * kPi * (0.2f + 2.5f * t * t * t)) * std::pow(1.f - t, 2.2f) + t) *
                   (1.f + 1.2f * (1.f - t));
        // Swings around 0 rather than towards 1, with the first peak about 0.6 near t = 0.075,
        // then dies away.
        case Ease::Punch: {
            constexpr float p = 0.3f;
            return std::pow(2.f, -10.f * t) * std::sin(t * 2.f * kPi / p);
        }
    }
    return t;
}

// The count must equal the number of entries. A larger one would compile but leave null names at
// the end, from which easeFromName would build a string_view.
constexpr std::array<std::pair<const char*, Ease>, 33> kEaseNames{{
    {"linear", Ease::Linear},
    {"easeInQuad", Ease::EaseInQuad},
    {"easeOutQuad", Ease::EaseOutQuad},
    {"easeInOutQuad", Ease::EaseInOutQuad},
    {"easeInCubic", Ease::EaseInCubic},
    {"easeOutCubic", Ease::EaseOutCubic},
    {"easeInOutCubic", Ease::EaseInOutCubic},
    {"easeInQuart", Ease::EaseInQuart},
    {"easeOutQuart", Ease::EaseOutQuart},
    {"easeInOutQuart", Ease::EaseInOutQuart},
    {"easeInQuint", Ease::EaseInQuint},
    {"easeOutQuint", Ease::EaseOutQuint},
    {"easeInOutQuint", Ease::EaseInOutQuint},
    {"easeInSine", Ease::EaseInSine},
    {"easeOutSine", Ease::EaseOutSine},
    {"easeInOutSine", Ease::EaseInOutSine},
    {"easeInExpo", Ease::EaseInExpo},
    {"easeOutExpo", Ease::EaseOutExpo},
    {"easeInOutExpo", Ease::EaseInOutExpo},
    {"easeInCirc", Ease::EaseInCirc},
    {"easeOutCirc", Ease::EaseOutCirc},
    {"easeInOutCirc", Ease::EaseInOutCirc},
    {"easeInBack", Ease::EaseInBack},
    {"easeOutBack", Ease::EaseOutBack},
    {"easeInOutBack", Ease::EaseInOutBack},
    {"easeInBounce", Ease::EaseInBounce},
    {"easeOutBounce", Ease::EaseOutBounce},
    {"easeInOutBounce", Ease::EaseInOutBounce},
    {"easeInElastic", Ease::EaseInElastic},
    {"easeOutElastic", Ease::EaseOutElastic},
    {"easeInOutElastic", Ease::EaseInOutElastic},
    {"spring", Ease::Spring},
    {"punch", Ease::Punch},
}};

// Comparing sizes first keeps a prefix from matching and makes indexing b valid. The casts matter
// because tolower is undefined for negative char values.
bool sameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

// Accepts any t, clamping it to the ends, and passes only values strictly between 0 and 1 to
// inner. Results can leave the 0 to 1 range for the back, elastic, spring and punch curves, so
// callers cannot count on that range.
float easeValue(Ease e, float t) {
    // The ends are exact, so a tween lands on its target whatever rounding the curve has.
    if (!(t > 0.f)) return 0.f;  // also NaN
    // Punch finishes where it started, so its end value is 0 while the other curves end on 1.
    if (t >= 1.f) return e == Ease::Punch ? 0.f : 1.f;
    return inner(e, t);
}

// Ignores case but needs the full name: "EASEINQUAD" matches, while "easeIn" or an empty name
// gives nullopt.
std::optional<Ease> easeFromName(std::string_view name) {
    for (const auto& [text, ease] : kEaseNames)
        if (sameLetters(name, text)) return ease;
    return std::nullopt;
}

std::optional<Loop> loopFromName(std::string_view name) {
    if (sameLetters(name, "none")) return Loop::None;
    if (sameLetters(name, "loop")) return Loop::Loop;
    if (sameLetters(name, "pingPong")) return Loop::PingPong;
    return std::nullopt;
}

}  // namespace tw
