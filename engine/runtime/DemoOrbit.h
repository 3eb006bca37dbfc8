#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

template <class T>
class TypeBuilder;

// Demo content: circles its object around `center` (in the parent's space) and logs where it
// is once a second of game time, so a run's log shows the frame loop and routines at work.
class DemoOrbit : public Component {
 public:
  float radius = 200;
  float speed = 90;  // degrees per second, counter-clockwise
  Vec3 center{540, 960, 0};
  float angle = 0;           // degrees, where on the circle it is now
  bool randomStart = false;  // start at a random angle, drawn from the seeded generator

  static void Describe(TypeBuilder<DemoOrbit>& t);

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Place();
  Routine Orbit();
  Routine Report();
  int _seconds = 0;
};

}  // namespace engine
