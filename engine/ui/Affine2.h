#pragma once
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"

namespace engine {

// A 2D affine map, x' = a·x + c·y + tx, y' = b·x + d·y + ty: how the screen sees an object's
// plane (rotations out of the screen are flattened, depth ignored).
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  // The object's own transform relative to its parent.
  static Affine2 Local(const SceneObject& o) {
    const Vec3 p = o.LocalPosition();
    const Vec3 s = o.LocalScale();
    const Quat q = o.LocalRotation();
    Affine2 m;
    m.tx = p.x;
    m.ty = p.y;
    if (q.x == 0 && q.y == 0 && q.z == 0) {
      m.a = s.x;
      m.d = s.y;
      return m;
    }
    // Columns of the rotation matrix for x and y, scaled.
    m.a = (1 - 2 * (q.y * q.y + q.z * q.z)) * s.x;
    m.b = (2 * (q.x * q.y + q.z * q.w)) * s.x;
    m.c = (2 * (q.x * q.y - q.z * q.w)) * s.y;
    m.d = (1 - 2 * (q.x * q.x + q.z * q.z)) * s.y;
    return m;
  }
  // Object to screen, through every parent.
  static Affine2 World(const SceneObject& o) {
    Affine2 m = Local(o);
    for (const SceneObject* p = o.Parent(); p; p = p->Parent()) m = Local(*p) * m;
    return m;
  }

  friend Affine2 operator*(const Affine2& p, const Affine2& l) {
    return {p.a * l.a + p.c * l.b, p.b * l.a + p.d * l.b,          p.a * l.c + p.c * l.d,
            p.b * l.c + p.d * l.d, p.a * l.tx + p.c * l.ty + p.tx, p.b * l.tx + p.d * l.ty + p.ty};
  }
  Vec2 Apply(Vec2 v) const { return {a * v.x + c * v.y + tx, b * v.x + d * v.y + ty}; }
  // The point that maps to v; false when the map flattens the plane to a line.
  bool Invert(Vec2 v, Vec2* out) const {
    const float det = a * d - b * c;
    if (det == 0 || !std::isfinite(det)) return false;
    const float x = v.x - tx, y = v.y - ty;
    *out = {(d * x - c * y) / det, (a * y - b * x) / det};
    return true;
  }
};

}  // namespace engine
