/*
 * Checks rotation and hierarchy maths by comparing computed values with hand-worked ones, within a
 * small tolerance because the results are floats. Angles are in degrees, and a world value is the
 * local one passed through the parent's scale, rotation and position in that order.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"

using namespace engine;

namespace {
void ExpectNear(Vec3 a, Vec3 b, float tol = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}
}  // namespace

TEST(TransformTest, EulerAnglesReadBackAsWritten) {
  // The x angles stay at 80 or below, since near 90 the y and z turns merge and cannot be read
  // back separately. 359 must return as 359, not -1.
  const Vec3 cases[] = {{0, 0, 0}, {0, 0, 90}, {30, 45, 60}, {10, 200, 300}, {0, 0, 359}, {80, 10, 5}};
  for (Vec3 e : cases) ExpectNear(Quat::Euler(e).ToEuler(), e);
}

TEST(TransformTest, RotationOrderIsZThenXThenY) {
  // Applied to a point, z comes first, then x.
  const Quat q = Quat::Euler({90, 0, 90});
  // Turning z first takes (1, 0, 0) to (0, 1, 0), and x then takes that to (0, 0, 1). The opposite
  // order would end at (0, 1, 0).
  ExpectNear(q * Vec3{1, 0, 0}, Quat::AngleAxis(90, {1, 0, 0}) * (Quat::AngleAxis(90, {0, 0, 1}) * Vec3{1, 0, 0}));
}

TEST(TransformTest, WorldValuesGoThroughTheParents) {
  World world;
  SceneObject& parent = world.ActiveScene().CreateRoot("P");
  parent.SetLocalPosition({100, 50, 0});
  parent.SetLocalScale({2, 2, 1});
  parent.SetLocalEulerAngles({0, 0, 90});
  SceneObject& child = parent.CreateChild("C");
  child.SetLocalPosition({10, 0, 0});
  ExpectNear(child.Position(), {100, 70, 0});  // scaled by 2, turned a quarter
  ExpectNear(child.EulerAngles(), {0, 0, 90});
  child.SetPosition({0, 0, 0});
  ExpectNear(child.Position(), {0, 0, 0});
  ExpectNear(child.LossyScale(), {2, 2, 1});

  // Moving under another parent keeps the world position by default.
  SceneObject& other = world.ActiveScene().CreateRoot("O");
  other.SetLocalPosition({5, 5, 0});
  child.SetPosition({30, 40, 0});
  child.SetParent(&other);
  ExpectNear(child.Position(), {30, 40, 0});
  // World (30, 40, 0) minus the new parent's (5, 5, 0); that parent has no rotation or scale of
  // its own.
  ExpectNear(child.LocalPosition(), {25, 35, 0});
  EXPECT_EQ(child.Path(), "O/C");
}
