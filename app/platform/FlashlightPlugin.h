#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/services/android/app/Activity.h"

class FlashlightPluginIos;

namespace engine {
template <class T>
class TypeBuilder;
}

// The lamp of the theatre on Android: switches the torch through the torch library and puts
// it out while the app is in the background or has lost focus, restoring it on return.
class FlashlightPlugin : public engine::Component {
 public:
  static constexpr const char* kTorchClass = "com.myflashlight.flashlightlib.Flashlight";

  static engine::Ref<FlashlightPlugin> inst;

  // Wanted on; stays true while the lamp is dark because of a pause or focus loss.
  bool isOn = false;
  // The class handle on the torch library; empty until made.
  std::string javaObject;
  bool stateBeforeFocusLose = false;

  void TurnOn();
  void TurnOff();

  static void Describe(engine::TypeBuilder<FlashlightPlugin>& t);

 protected:
  void OnCreate() override { inst = this; }
  void OnSceneStart() override;
  void OnAppPause(bool paused) override;
  void OnAppFocus(bool focused) override;

 private:
  // Fetched anew on every switch: the activity may be replaced while the app runs.
  static engine::android::app::Activity CurrentActivity();
  // A switch before the scene has started makes the handle then rather than fail.
  void EnsureHandle(const char* operation);
  // The iOS mirror, or null with a warning.
  static FlashlightPluginIos* IosSide(const char* handler);
};
