/*
 * Switches the torch through static library calls that take the current activity, and reacts to
 * pause and focus changes. The flag isOn records the wish for light, not the lamp's actual state,
 * and the handlers do nothing while it is false. They also pass each change to the iOS component
 * when there is one.
 */
#include "app/platform/FlashlightPlugin.h"

#include <fmt/format.h>

#include "app/platform/FlashlightPluginIos.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/services/AndroidPlayer.h"
#include "engine/services/com/myflashlight/flashlightlib/Flashlight.h"

namespace torch = engine::com::myflashlight::flashlightlib;

engine::Ref<FlashlightPlugin> FlashlightPlugin::inst;

void FlashlightPlugin::OnSceneStart() { javaObject = kTorchClass; }

void FlashlightPlugin::EnsureHandle(const char* operation) {
  // The handle is just the class name, and being non-empty is what marks it as made.
  if (!javaObject.empty()) return;
  engine::Log::Warning(fmt::format(
      "FlashlightPlugin on {}: {} before the scene started; making the torch handle now",
      Owner().Path(), operation));
  javaObject = kTorchClass;
}

engine::android::app::Activity FlashlightPlugin::CurrentActivity() {
  return engine::AndroidPlayer::currentActivity;
}

void FlashlightPlugin::TurnOn() {
  isOn = true;
  EnsureHandle("TurnOn");
  torch::Flashlight::on(CurrentActivity());
}

void FlashlightPlugin::TurnOff() {
  isOn = false;
  EnsureHandle("TurnOff");
  torch::Flashlight::off(CurrentActivity());
}

FlashlightPluginIos* FlashlightPlugin::IosSide(const char* handler) {
  FlashlightPluginIos* ios = FlashlightPluginIos::inst.Get();
  // A missing iOS component is no obstacle: the Android torch has already been switched when the
  // handlers ask for it.
  if (!ios) {
    engine::Log::Warning(
        fmt::format("FlashlightPlugin {}: no FlashlightPluginIos in the scene", handler));
  }
  return ios;
}

void FlashlightPlugin::OnAppPause(bool paused) {
  if (!isOn) return;
  if (paused) {
    TurnOff();
    // TurnOff has just cleared isOn; setting it again is what lets the later resume pass the check
    // at the top and relight the lamp.
    isOn = true;
    if (auto* ios = IosSide("pause")) ios->TurnOff();
  } else {
    TurnOn();
    if (auto* ios = IosSide("resume")) ios->TurnOn();
  }
}

void FlashlightPlugin::OnAppFocus(bool focused) {
  if (!isOn) return;
  if (!focused) {
    TurnOff();
    if (auto* ios = IosSide("focus lost")) ios->TurnOff();
    // As with a pause, the wish is restored after TurnOff. If a pause and a focus loss both
    // arrive, the torch is switched off twice and isOn still ends up true.
    isOn = true;
  } else {
    TurnOn();
    if (auto* ios = IosSide("focus gained")) ios->TurnOn();
  }
}

void FlashlightPlugin::Describe(engine::TypeBuilder<FlashlightPlugin>& t) {
  t.Field("isOn", &FlashlightPlugin::isOn)
      .Field("stateBeforeFocusLose", &FlashlightPlugin::stateBeforeFocusLose)
      .Operation("TurnOn", &FlashlightPlugin::TurnOn)
      .Operation("TurnOff", &FlashlightPlugin::TurnOff);
}

ENGINE_REGISTER_TYPE(FlashlightPlugin);
