/*
 * Gives the torch one shared instance through the Singleton base and a set of operations that all
 * lead to the same static message. No operation reads or writes instance data.
 */
#pragma once
#include <string>

#include "app/platform/Singleton.h"
#include "engine/core/Event.h"

namespace engine {
// Declaring the template is enough here because Describe takes it by reference; the .cpp file
// includes the full definition.
template <class T>
class TypeBuilder;
}

// The native iOS torch. On this platform every operation only says it is not available.
class IOSFlashLight : public Singleton::Singleton<IOSFlashLight> {
 public:
  static constexpr const char* kNotCompatible =
      "iOS Native Flashlight isn't compatible with this platform. Please change it to iOS in "
      "your Build Settings";

  using StateChanged = engine::Event<bool>;
  using BrightnessChanged = engine::Event<float>;

  StateChanged OnStateChanged;
  BrightnessChanged OnBrightnessChanged;

  void TurnOnOffFlashLight();
  void TurnOn();
  void TurnOff();
  void SaveBrightness(bool state);
  void ChangeBrightness(float value);
  void FlashStateChanged(const std::string& newState);
  void FlashBrightnessValueChanged(const std::string& newValue);

  static void Describe(engine::TypeBuilder<IOSFlashLight>& t);

 private:
  // Static because it needs nothing but the constant text.
  static void notCompatible();
};
