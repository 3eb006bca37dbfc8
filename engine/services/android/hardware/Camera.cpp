/*
 * Maps the platform's camera calls onto TorchModel, recording them there by name. open takes the
 * single camera hold and hands out the handle; getParameters gives a copy, whose flash mode
 * reaches the torch only once setParameters applies it. The hold ends with release, or with the
 * destructor if release was not called.
 */
#include "engine/services/android/hardware/Camera.h"

#include <fmt/format.h>

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/services/TorchModel.h"

namespace engine::android::hardware {

void Camera::Parameters::setFlashMode(const std::string& mode) {
  TorchModel::RecordCall(fmt::format("android.hardware.Camera.Parameters.setFlashMode({})", mode));
  _flashMode = mode;
}

std::shared_ptr<Camera> Camera::open(int cameraId) {
  TorchModel::RecordCall(fmt::format("android.hardware.Camera.open({})", cameraId));
  if (cameraId != 0) {
    Log::Warning(fmt::format("android.hardware.Camera.open: no camera {}", cameraId));
    return nullptr;
  }
  // Tried only after the number check, so a wrong number does not take the hold.
  if (!TorchModel::TryAcquireCamera()) {
    Log::Warning("android.hardware.Camera.open: camera 0 is already open");
    return nullptr;
  }
  auto camera = std::shared_ptr<Camera>(new Camera);
  // Another bridge class may have lit the torch already, so the handle starts from its present
  // state.
  camera->_parameters._flashMode = TorchModel::IsOn() ? "torch" : "off";
  return camera;
}

Camera::Parameters Camera::getParameters() {
  TorchModel::RecordCall("android.hardware.Camera.getParameters()");
  CheckOpen("getParameters");
  return _parameters;
}

void Camera::setParameters(const Parameters& parameters) {
  const std::string& mode = parameters.getFlashMode();
  TorchModel::RecordCall(fmt::format("android.hardware.Camera.setParameters(flashMode={})", mode));
  // The call is recorded before this check, so one that throws still shows in the log.
  CheckOpen("setParameters");
  // An unsupported mode returns before _parameters is replaced, so getParameters keeps reporting
  // the last accepted mode.
  if (mode != "torch" && mode != "off") {
    Log::Warning(fmt::format(
        "android.hardware.Camera.setParameters: flash mode {:?} is not supported; the torch "
        "stays as it is",
        mode));
    return;
  }
  _parameters = parameters;
  TorchModel::SetOn(mode == "torch");
}

void Camera::release() {
  TorchModel::RecordCall("android.hardware.Camera.release()");
  if (_released) return;
  // Keeps the destructor from freeing the camera again, which by then another handle may hold.
  _released = true;
  TorchModel::SetOn(false);
  TorchModel::ReleaseCamera();
}

Camera::~Camera() {
  if (_released) return;
  TorchModel::SetOn(false);
  TorchModel::ReleaseCamera();
}

void Camera::CheckOpen(const char* method) const {
  if (_released) {
    throw std::logic_error(
        fmt::format("android.hardware.Camera.{}: called after release()", method));
  }
}

}  // namespace engine::android::hardware
