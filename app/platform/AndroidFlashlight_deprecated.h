#pragma once
#include <memory>
#include <optional>
#include <string>

#include "app/platform/Singleton.h"
#include "engine/services/android/hardware/Camera.h"

namespace engine {
template <class T>
class TypeBuilder;
}

// Drives the torch through the platform camera directly. Superseded by FlashlightPlugin.
class AndroidFlashlight_deprecated : public Singleton::Singleton<AndroidFlashlight_deprecated> {
 public:
  static constexpr const char* kCameraClass = "android.hardware.Camera";

  std::shared_ptr<engine::android::hardware::Camera> cam;
  std::optional<engine::android::hardware::Camera::Parameters> cameraParameters;
  // The class handle on the platform camera; empty until made.
  std::string cameraClass;

  // Asking for the camera list is what makes the platform request the camera permission.
  void OnSceneStart() override;
  void CallPermission();
  void SetFlashlight(bool enabled);

  static void Describe(engine::TypeBuilder<AndroidFlashlight_deprecated>& t);

 private:
  void ReleaseCamera();
};
