/*
 * Defines the shared inst reference, which OnCreate points at the most recently created component,
 * and publishes the on/off flag and its operations to the engine.
 */
#include "app/platform/FlashlightPluginIos.h"

#include "engine/core/TypeBuilder.h"

engine::Ref<FlashlightPluginIos> FlashlightPluginIos::inst;

// Any level is accepted and leaves _isOn unchanged.
void FlashlightPluginIos::SetTourchLevelFromUI(float /*level*/) {}

void FlashlightPluginIos::Describe(engine::TypeBuilder<FlashlightPluginIos>& t) {
  t.Field("_isOn", &FlashlightPluginIos::_isOn)
      .Operation("TurnOn", &FlashlightPluginIos::TurnOn)
      .Operation("TurnOff", &FlashlightPluginIos::TurnOff)
      .Operation("SetTourchLevelFromUI", &FlashlightPluginIos::SetTourchLevelFromUI);
}

ENGINE_REGISTER_TYPE(FlashlightPluginIos);
