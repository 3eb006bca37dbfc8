#pragma once
#include "engine/core/Component.h"

namespace engine {

// The scene's camera. Canvases are drawn flat, so only its field of view is kept, for the
// code that fits the picture to a screen class.
class Camera : public Component {
 public:
  float fieldOfView = 60;  // degrees

  // The first camera on an active object, or none.
  static Camera* Main();

  static void Describe(TypeBuilder<Camera>& t);
};

}  // namespace engine
