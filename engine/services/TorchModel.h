#pragma once
#include <string>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

// The one torch of the device. Every bridge class that can light it (the two torch libraries
// and the platform camera) lands here, so whichever path the app takes, the renderer's lamp
// indicator and the tests see the same state. Each bridge call is recorded by its platform
// name, e.g. "com.myflashlight.flashlightlib.Flashlight.on(MainActivity)". Main thread, except
// IsOn, which the renderer may read from anywhere.
class TorchModel {
 public:
  static bool IsOn();
  // Raises Changed only when the state flips.
  static void SetOn(bool on);
  // Carries the new state.
  static Event<bool>& Changed();

  static void RecordCall(std::string call);
  static std::vector<std::string> Calls();
  static void ClearCalls();

  // The device has one camera; the platform camera class holds it while open.
  static bool TryAcquireCamera();
  static void ReleaseCamera();
  static bool IsCameraHeld();

  // Off, camera free, no calls, no listeners.
  static void Reset();
};

}  // namespace engine
