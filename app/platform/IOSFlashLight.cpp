/*
 * Each torch operation ends in notCompatible, which writes one fixed message to the log; arguments
 * are ignored, no state changes and neither event is raised. The operations stay registered under
 * their names all the same, so a scene can bind to them here and gets a log line when one is
 * called.
 */
#include "app/platform/IOSFlashLight.h"

#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"

// Logged as information rather than as a warning, once per call, so repeated calls repeat the
// line.
void IOSFlashLight::notCompatible() { engine::Log::Info(kNotCompatible); }

void IOSFlashLight::TurnOnOffFlashLight() { notCompatible(); }
void IOSFlashLight::TurnOn() { notCompatible(); }
void IOSFlashLight::TurnOff() { notCompatible(); }
void IOSFlashLight::SaveBrightness(bool /*state*/) { notCompatible(); }
void IOSFlashLight::ChangeBrightness(float /*value*/) { notCompatible(); }
void IOSFlashLight::FlashStateChanged(const std::string& /*newState*/) { notCompatible(); }
void IOSFlashLight::FlashBrightnessValueChanged(const std::string& /*newValue*/) {
  notCompatible();
}

// The strings are the names scenes bind by, so renaming a method in C++ leaves bindings intact
// only if its string stays.
void IOSFlashLight::Describe(engine::TypeBuilder<IOSFlashLight>& t) {
  t.Field("OnStateChanged", &IOSFlashLight::OnStateChanged)
      .Field("OnBrightnessChanged", &IOSFlashLight::OnBrightnessChanged)
      .Operation("TurnOnOffFlashLight", &IOSFlashLight::TurnOnOffFlashLight)
      .Operation("TurnOn", &IOSFlashLight::TurnOn)
      .Operation("TurnOff", &IOSFlashLight::TurnOff)
      .Operation("SaveBrightness", &IOSFlashLight::SaveBrightness)
      .Operation("ChangeBrightness", &IOSFlashLight::ChangeBrightness)
      .Operation("FlashStateChanged", &IOSFlashLight::FlashStateChanged)
      .Operation("FlashBrightnessValueChanged", &IOSFlashLight::FlashBrightnessValueChanged);
}

ENGINE_REGISTER_TYPE(IOSFlashLight);
