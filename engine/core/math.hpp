/*
 * Small value types for vectors and colours, with the arithmetic, interpolation and angle helpers
 * that work on them. Operators return new values, except +=, which changes its left side. Most of
 * it is constexpr; the lengths, the x-y distance and the angle folding call cmath functions and
 * run as ordinary inline code.
 */
#pragma once
#include <cmath>

namespace tw {

/** Plain 2D vector in world units or pixels. */
struct Vec2 {
    float x = 0, y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    // Compares the floats exactly, with no tolerance, so results reached by different arithmetic
    // can differ in the last bit and count as unequal.
    constexpr bool operator==(const Vec2&) const = default;
    float length() const { return std::sqrt(x * x + y * y); }
};

/** Plain 3D vector: positions, euler angles in degrees, scales. */
struct Vec3 {
    float x = 0, y = 0, z = 0;
    constexpr Vec3() = default;
    constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
    constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vec3& operator+=(Vec3 o) {
        x += o.x;
        y += o.y;
        z += o.z;
        return *this;
    }
    constexpr bool operator==(const Vec3&) const = default;
    constexpr Vec2 xy() const { return {x, y}; }
    float length() const { return std::sqrt(x * x + y * y + z * z); }
    static constexpr Vec3 one() { return {1, 1, 1}; }
};

/** Straight-line interpolation; t is not clamped. */
constexpr Vec3 lerp(Vec3 a, Vec3 b, float t) {
    // With t = 1.5, going from 2 to 6 gives 2 + 4 * 1.5 = 8, past the end. Rounding can also keep
    // t = 1 from landing exactly on b when the two sizes differ greatly.
    return a + (b - a) * t;
}
constexpr float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

/** Distance in the x-y plane, z ignored (how drops are judged). */
inline float distanceXY(Vec3 a, Vec3 b) {
    // Points (0, 0, 5) and (3, 4, -5) are 5 apart here, since z is dropped before the length is
    // taken.
    return (a.xy() - b.xy()).length();
}

/** RGBA colour, each channel 0..1. */
struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    constexpr bool operator==(const Color&) const = default;
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color green() { return {0, 1, 0, 1}; }
    static constexpr Color blue() { return {0, 0, 1, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    /** From 0..255 channels, as colours are usually written. */
    static constexpr Color bytes(int r, int g, int b, int a = 255) {
        // The float divisor keeps the fraction: 51 becomes 0.2, where integer division would give
        // 0. Inputs outside 0..255 are not clamped.
        return {static_cast<float>(r) / 255.f, static_cast<float>(g) / 255.f, static_cast<float>(b) / 255.f,
                static_cast<float>(a) / 255.f};
    }
};

/** Angle in degrees folded into [0, 360). */
inline float wrapDegrees(float deg) {
    float r = std::fmod(deg, 360.f);
    // fmod keeps the sign of its input, so -450 leaves -90 and becomes 270 here.
    if (r < 0) r += 360.f;
    // A tiny negative remainder plus 360 can round to exactly 360, which this brings back to 0 to
    // keep the upper bound exclusive.
    if (r >= 360.f) r -= 360.f;
    return r;
}

constexpr float kDegToRad = 3.14159265358979323846f / 180.f;

}  // namespace tw
