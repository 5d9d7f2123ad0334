#pragma once
#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/render/sprite.hpp"

namespace tw {

/**
 * A burst emitter. It plays on creation and emits its burst on its first
 * update, so a start colour set right after instantiation colours the whole
 * burst; child emitters take the root's start colour when inheritColor is on.
 * Particles live in world space and fade out over their lifetime.
 */
class ParticleSystem : public Component {
  public:
    enum class Shape { Circle, Square, Confetti, Drop };

    int burstCount = 20;
    float lifetime = 0.6f;
    float speed = 3.f;
    float speedSpread = 0.5f;  // fraction of speed drawn at random
    float gravity = 4.f;       // world units per s^2, downwards
    float size = 0.15f;        // world units
    Color startColor = Color::white();
    std::vector<Color> palette;  // when not empty each particle takes one of these instead
    Shape shape = Shape::Circle;
    float spreadDegrees = 360.f;  // around "up"
    bool inheritColor = false;
    int sortingOrder = 50;

    /**
     * The start colour of this emitter and of children that inherit it. It
     * replaces the palette, so the whole burst takes this one colour.
     */
    void setStartColor(Color c) {
        startColor = c;
        palette.clear();
    }
    /** The colour this emitter's particles start in without a palette: startColor, or the nearest
     *  ancestor emitter's when inheritColor is on. */
    [[nodiscard]] Color effectiveStartColor() const;

    struct Particle {
        Vec3 position, velocity;
        Color color;
        float age = 0, life = 1, size = 0.1f, spin = 0, rotation = 0;
        /** The colour as drawn now: alpha fades from the start colour's to 0 over the particle's life. */
        [[nodiscard]] Color fadedColor() const {
            float left = life > 0 ? 1.f - age / life : 0.f;
            left = left < 0 ? 0.f : (left > 1 ? 1.f : left);
            return {color.r, color.g, color.b, color.a * left};
        }
    };
    [[nodiscard]] const std::vector<Particle>& particles() const { return particles_; }
    [[nodiscard]] bool emitted() const { return emitted_; }

    /** Emits the burst on the first update, then moves, fades and retires the particles. */
    void update() override;

    /** The sprite a particle of a shape is drawn with; empty for a plain disc or square. */
    [[nodiscard]] static std::string shapeImage(Shape s);

  private:
    void emit();
    std::vector<Particle> particles_;
    bool emitted_ = false;
};

}  // namespace tw
