#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
template <class T>
class TypeBuilder;
}

// The iOS side of the lamp. On Android it only remembers whether the lamp is on, kept in step
// by FlashlightPlugin's pause and focus handlers.
class FlashlightPluginIos : public engine::Component {
 public:
  static engine::Ref<FlashlightPluginIos> inst;

  void TurnOn() { _isOn = true; }
  void TurnOff() { _isOn = false; }
  void SetTourchLevelFromUI(float level);
  bool IsOn() const { return _isOn; }

  static void Describe(engine::TypeBuilder<FlashlightPluginIos>& t);

 protected:
  void OnCreate() override { inst = this; }

 private:
  bool _isOn = false;
};
