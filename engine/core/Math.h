/*
 * Provides the small value types for points, colours and rotations, together with their
 * arithmetic. Callers give and receive angles in degrees; the radian factors serve the
 * trigonometry inside Math.cpp. The types are copied freely and share no state. Equality compares
 * components exactly, so results of rounding arithmetic may differ where they look the same.
 */
#pragma once
#include <cmath>

namespace engine {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;

struct Vec2 {
  float x = 0, y = 0;
  friend constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vec2 operator-(Vec2 a) { return {-a.x, -a.y}; }
  friend constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
  friend constexpr Vec2 operator*(float s, Vec2 a) { return a * s; }
  // Division has no zero check: dividing by 0 gives infinities or NaN.
  friend constexpr Vec2 operator/(Vec2 a, float s) { return {a.x / s, a.y / s}; }
  Vec2& operator+=(Vec2 b) { return *this = *this + b; }
  Vec2& operator-=(Vec2 b) { return *this = *this - b; }
  friend constexpr bool operator==(Vec2, Vec2) = default;
  float Length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  // With `z_` defaulted, two numbers make a point at z = 0, just as the conversion from Vec2 does.
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr Vec3(Vec2 v) : x(v.x), y(v.y) {}  // NOLINT: implicit like the engines users know
  constexpr Vec2 XY() const { return {x, y}; }
  friend constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
  friend constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
  friend constexpr Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
  friend constexpr Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
  friend constexpr Vec3 operator*(float s, Vec3 a) { return a * s; }
  friend constexpr Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
  Vec3& operator+=(Vec3 b) { return *this = *this + b; }
  Vec3& operator-=(Vec3 b) { return *this = *this - b; }
  friend constexpr bool operator==(Vec3, Vec3) = default;
  // Component-wise product, as scales combine.
  static constexpr Vec3 Scale(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  float Length() const { return std::sqrt(x * x + y * y + z * z); }
};

struct Color {
  // A default colour is opaque white, which leaves things unchanged when used as a multiplier.
  float r = 1, g = 1, b = 1, a = 1;
  friend constexpr bool operator==(Color, Color) = default;
  // `t` is not clamped, so values outside 0 to 1 run past the end colours.
  static Color Lerp(Color p, Color q, float t) {
    return {p.r + (q.r - p.r) * t, p.g + (q.g - p.g) * t, p.b + (q.b - p.b) * t,
            p.a + (q.a - p.a) * t};
  }
};

// Rotation. Euler angles are degrees applied z, then x, then y (the convention of the
// engines our content was authored for), so data written as angles reads back the same.
struct Quat {
  // The default is the identity rotation, which AngleAxis also returns for a zero-length axis.
  float x = 0, y = 0, z = 0, w = 1;
  static Quat AngleAxis(float degrees, Vec3 axis);
  static Quat Euler(Vec3 degrees);
  Vec3 ToEuler() const;  // each angle in [0, 360)
  // Negating the vector part gives the inverse only at unit length, as nothing here divides by the
  // squared length.
  Quat Inverse() const { return {-x, -y, -z, w}; }
  friend Quat operator*(Quat a, Quat b);
  friend Vec3 operator*(Quat q, Vec3 v);
  // A quaternion and its negation describe the same rotation but compare unequal.
  friend constexpr bool operator==(Quat, Quat) = default;
};

// Extrapolates outside 0 to 1: Lerp(10, 20, 1.5) is 25. Pass `t` through Clamp01 first to stay
// between the ends.
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
// NaN fails both comparisons and comes back as NaN.
inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
// Expects lo <= hi. The lower bound is tested first, so Clamp(5, 10, 0) gives 10.
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace engine
