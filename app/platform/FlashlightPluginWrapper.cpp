/*
 * Switches the torch through a library's static calls, after making sure that an object of the
 * library's class exists. Scene start normally creates that object; a switch that comes earlier
 * creates it on the spot with a warning.
 */
#include "app/platform/FlashlightPluginWrapper.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"

using engine::com::example::flashlightlib::Flashlight;

// Emplacing here replaces an object that an earlier switch may have made.
void FlashlightPluginWrapper::OnSceneStart() { javaObject.emplace(); }

void FlashlightPluginWrapper::EnsureObject(const char* operation) {
  if (javaObject) return;
  engine::Log::Warning(fmt::format(
      "FlashlightPluginWrapper on {}: {} before the scene started; making the torch object now",
      Owner().Path(), operation));
  javaObject.emplace();
}

void FlashlightPluginWrapper::TurnOn() {
  EnsureObject("TurnOn");
  // The call is static, so javaObject only has to exist and is not used for the switch itself.
  Flashlight::On();
}

void FlashlightPluginWrapper::TurnOff() {
  EnsureObject("TurnOff");
  Flashlight::Off();
}

void FlashlightPluginWrapper::Describe(engine::TypeBuilder<FlashlightPluginWrapper>& t) {
  t.Operation("TurnOn", &FlashlightPluginWrapper::TurnOn)
      .Operation("TurnOff", &FlashlightPluginWrapper::TurnOff);
}

ENGINE_REGISTER_TYPE(FlashlightPluginWrapper);
