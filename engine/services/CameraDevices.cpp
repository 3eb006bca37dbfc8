/*
 * Reports each call to TorchModel and lists one fixed camera name.
 */
#include "engine/services/CameraDevices.h"

#include "engine/services/TorchModel.h"

namespace engine {

std::vector<std::string> CameraDevices::List() {
  TorchModel::RecordCall("CameraDevices.List()");
  return {"Camera 0"};
}

}  // namespace engine
