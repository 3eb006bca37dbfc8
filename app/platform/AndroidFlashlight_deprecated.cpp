/*
 * Switches the torch by changing the flash mode of a camera that is opened on the first
 * SetFlashlight call and reused afterwards. Scene start only asks for the camera list.
 */
#include "app/platform/AndroidFlashlight_deprecated.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"
#include "engine/services/CameraDevices.h"

using engine::android::hardware::Camera;

void AndroidFlashlight_deprecated::OnSceneStart() { CallPermission(); }

void AndroidFlashlight_deprecated::CallPermission() { (void)engine::CameraDevices::List(); }

void AndroidFlashlight_deprecated::SetFlashlight(bool enabled) {
  engine::Log::Info(fmt::format("Android flashlight enabled == {}.", enabled ? "True" : "False"));
  if (!cam) {
    cameraClass = kCameraClass;
    cam = Camera::open(0);
    if (!cam) return;  // tried again on the next call
  }
  // The mode is changed in a local set of parameters and reaches the camera only when
  // setParameters hands the set back.
  cameraParameters = cam->getParameters();
  cameraParameters->setFlashMode(enabled ? "torch" : "off");
  cam->setParameters(*cameraParameters);
}

// Kept for a future off switch; until then an opened camera stays open while this lives.
void AndroidFlashlight_deprecated::ReleaseCamera() {
  if (!cam) return;
  cam->release();
  // Dropping the pointer makes the next SetFlashlight open a camera again instead of using the
  // released one.
  cam.reset();
}

void AndroidFlashlight_deprecated::Describe(engine::TypeBuilder<AndroidFlashlight_deprecated>& t) {
  t.Operation("CallPermission", &AndroidFlashlight_deprecated::CallPermission)
      .Operation("SetFlashlight", &AndroidFlashlight_deprecated::SetFlashlight);
}

ENGINE_REGISTER_TYPE(AndroidFlashlight_deprecated);
