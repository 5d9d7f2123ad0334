/*
 * Emits one burst of particles and then moves, ages and removes them. The first update emits and
 * returns, so new particles start at age zero and are first moved an update later. Emission reads
 * the settings through clamps and fallbacks, so NaN or out-of-range values cannot reach the
 * particles from them.
 */
#include "engine/render/particles.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/random.hpp"
#include "engine/core/resources.hpp"

namespace tw {
namespace {

// A burst is a handful of particles; a wild count from a template must not stall a frame.
constexpr int kMaxBurst = 2000;
// Ages add up in float steps of 1/30 s; a particle due to end at its life ends in that frame.
constexpr float kAgeEpsilon = 1e-4f;

float finiteOr(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

}  // namespace

// Climbs to the nearest ancestor with a particle system, which may itself inherit and climb
// further. The first one that does not inherit, or has no such ancestor, supplies its own colour.
Color ParticleSystem::effectiveStartColor() const {
    if (!inheritColor) return startColor;
    for (GameObject* p = gameObject().parent(); p; p = p->parent())
        if (auto* ps = p->getComponent<ParticleSystem>()) return ps->effectiveStartColor();
    return startColor;
}

// An empty result means a plain square.
std::string ParticleSystem::shapeImage(Shape s) {
    const char* path = nullptr;
    switch (s) {
        case Shape::Circle:
        case Shape::Drop:
            path = "sprites/particles/drop";
            break;
        case Shape::Confetti:
            path = "sprites/particles/confetti";
            break;
        case Shape::Square:
            break;
    }
    // A data folder without the particle sprites still shows plain squares.
    return path && Resources::exists(path) ? std::string(path) : std::string();
}

void ParticleSystem::emit() {
    emitted_ = true;
    const Vec3 origin = transform().position();
    // Angle 0 points along +x, so the 90 makes an unrotated emitter fire upwards; a spread of 60
    // then covers 60 to 120 degrees.
    const float up = 90.f + transform().eulerAngles().z;
    const float spread = std::clamp(finiteOr(spreadDegrees, 360.f), 0.f, 360.f);
    const float spreadFraction = std::clamp(finiteOr(speedSpread, 0.f), 0.f, 1.f);
    const float baseSpeed = finiteOr(speed, 0.f);
    const float life = std::max(0.f, finiteOr(lifetime, 0.f));
    const float baseSize = std::max(0.f, finiteOr(size, 0.f));
    // Inheriting emitters follow the root's single colour, whatever palette they carry.
    const bool usePalette = !palette.empty() && !inheritColor;
    const Color base = effectiveStartColor();

    const int n = std::clamp(burstCount, 0, kMaxBurst);
    // Emitting again discards particles still alive from the previous burst.
    particles_.clear();
    particles_.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        Particle p;
        p.position = origin;
        const float angle = (up + Random::range(-spread / 2, spread / 2)) * kDegToRad;
        // Speed is only ever reduced by the draw: speed 4, fraction 0.5 and a draw of 0.5 give 3.
        const float v = baseSpeed * (1.f - spreadFraction * Random::value());
        p.velocity = {std::cos(angle) * v, std::sin(angle) * v, 0};
        p.color = usePalette
                      ? palette[static_cast<size_t>(Random::range(0, static_cast<int>(palette.size())))]
                      : base;
        // A lifetime of 2 gives lives from 1.5 to 2 seconds, so the burst thins out gradually.
        p.life = life * Random::range(0.75f, 1.f);
        p.size = baseSize * Random::range(0.7f, 1.f);
        if (shape == Shape::Confetti) {
            p.rotation = Random::range(0.f, 360.f);
            p.spin = Random::range(-540.f, 540.f);
        }
        particles_.push_back(p);
    }
}

void ParticleSystem::update() {
    if (!emitted_) {
        emit();
        return;
    }
    if (particles_.empty()) return;
    const float dt = engine().deltaTime();
    const float g = finiteOr(gravity, 0.f);
    for (auto& p : particles_) {
        p.age += dt;
        // Velocity changes before position, so the move uses the new speed: at 3 upwards with
        // gravity 9 and a step of 1/30, it drops to 2.7 and the particle rises 0.09.
        p.velocity.y -= g * dt;
        p.position += p.velocity * dt;
        p.rotation = wrapDegrees(p.rotation + p.spin * dt);
    }
    // Survivors keep their order.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age + kAgeEpsilon >= p.life; }),
                     particles_.end());
}

}  // namespace tw
