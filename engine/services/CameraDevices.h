#pragma once
#include <string>
#include <vector>

namespace engine {

// The engine's list of camera devices. On the platform, asking for it is what makes the engine
// request the camera permission; the desktop grants it and has one back camera.
class CameraDevices {
 public:
  static std::vector<std::string> List();
};

}  // namespace engine
