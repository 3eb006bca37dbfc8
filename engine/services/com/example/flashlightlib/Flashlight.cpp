/*
 * Forwards the library's calls to TorchModel, recording each before any switch; the object keeps
 * no state, so On and Off work without one and constructing it leaves the torch alone.
 */
#include "engine/services/com/example/flashlightlib/Flashlight.h"

#include "engine/services/TorchModel.h"

namespace engine::com::example::flashlightlib {

Flashlight::Flashlight() {
  TorchModel::RecordCall("com.example.flashlightlib.Flashlight.<init>()");
}

void Flashlight::On() {
  TorchModel::RecordCall("com.example.flashlightlib.Flashlight.On()");
  TorchModel::SetOn(true);
}

void Flashlight::Off() {
  TorchModel::RecordCall("com.example.flashlightlib.Flashlight.Off()");
  TorchModel::SetOn(false);
}

}  // namespace engine::com::example::flashlightlib
