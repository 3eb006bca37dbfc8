/*
 * Builds rotations from angles, reads the angles back, and applies rotations to vectors. Euler and
 * ToEuler must keep the same axis order, or angles won't survive the round trip.
 */
#include "engine/core/Math.h"

namespace engine {

Quat Quat::AngleAxis(float degrees, Vec3 axis) {
  const float len = axis.Length();
  if (len == 0) return {};
  const float half = degrees * kDeg2Rad * 0.5f;
  // Dividing by the length lets callers pass an axis of any non-zero length: 90 degrees about (0,
  // 0, 2) gives z and w of about 0.707.
  const float s = std::sin(half) / len;
  return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

Quat Quat::Euler(Vec3 d) {
  return AngleAxis(d.y, {0, 1, 0}) * AngleAxis(d.x, {1, 0, 0}) * AngleAxis(d.z, {0, 0, 1});
}

namespace {
float Wrap360(float deg) {
  float r = std::fmod(deg, 360.0f);
  if (r < 0) r += 360.0f;
  if (r >= 359.9995f) r = 0;  // keep -0.0001 from reading as 360
  return r;
}
}  // namespace

Vec3 Quat::ToEuler() const {
  // Inverse of Y * X * Z.
  const float sinX = 2 * (w * x - y * z);
  Vec3 e;
  // With x near 90 or -90 degrees, y and z turn about the same line, so z is set to 0 and y
  // carries both. This also keeps asin within its domain.
  if (std::fabs(sinX) >= 0.9999f) {
    e.x = std::copysign(90.0f, sinX);
    e.y = std::atan2(2 * (w * y - x * z), 1 - 2 * (y * y + z * z)) * kRad2Deg;
    e.z = 0;
  } else {
    e.x = std::asin(sinX) * kRad2Deg;
    e.y = std::atan2(2 * (x * z + w * y), 1 - 2 * (x * x + y * y)) * kRad2Deg;
    e.z = std::atan2(2 * (x * y + w * z), 1 - 2 * (x * x + z * z)) * kRad2Deg;
  }
  return {Wrap360(e.x), Wrap360(e.y), Wrap360(e.z)};
}

// The product applies `b` first, then `a`.
Quat operator*(Quat a, Quat b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
          a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w,
          a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Vec3 operator*(Quat q, Vec3 v) {
  const Vec3 u{q.x, q.y, q.z};
  auto cross = [](Vec3 a, Vec3 b) {
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  };
  // Short form of q * v * inverse(q), valid for unit quaternions only.
  const Vec3 t = cross(u, v) * 2.0f;
  return v + t * q.w + cross(u, t);
}

}  // namespace engine
