#pragma once

namespace engine::com::example::flashlightlib {

// An earlier torch library, reached through the bridge by its platform names: an object is
// made, and its class's static calls switch the torch.
class Flashlight {
 public:
  Flashlight();
  static void On();
  static void Off();
};

}  // namespace engine::com::example::flashlightlib
