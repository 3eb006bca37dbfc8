#pragma once
#include <optional>

#include "engine/core/Component.h"
#include "engine/services/com/example/flashlightlib/Flashlight.h"

namespace engine {
template <class T>
class TypeBuilder;
}

// The earlier torch library's path: an object of its class is made at scene start and the
// class's static calls switch the torch.
class FlashlightPluginWrapper : public engine::Component {
 public:
  std::optional<engine::com::example::flashlightlib::Flashlight> javaObject;

  void TurnOn();
  void TurnOff();

  static void Describe(engine::TypeBuilder<FlashlightPluginWrapper>& t);

 protected:
  void OnSceneStart() override;

 private:
  void EnsureObject(const char* operation);
};
