/*
 * Switches the torch on behalf of an activity. on and off share one helper, which records the
 * call, turns back if the activity is null, and otherwise sets the torch in TorchModel.
 */
#include "engine/services/com/myflashlight/flashlightlib/Flashlight.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/services/TorchModel.h"

namespace engine::com::myflashlight::flashlightlib {
namespace {

void Switch(const char* method, const android::app::Activity& activity, bool on) {
  // Recorded before the null check, so a refused call still appears, ending in
  // "Flashlight.on(null)".
  TorchModel::RecordCall(fmt::format("com.myflashlight.flashlightlib.Flashlight.{}({})", method,
                                     activity.IsNull() ? "null" : activity.Name()));
  if (activity.IsNull()) {
    Log::Warning(fmt::format("com.myflashlight.flashlightlib.Flashlight.{}: no activity", method));
    return;
  }
  TorchModel::SetOn(on);
}

}  // namespace

void Flashlight::on(const android::app::Activity& activity) { Switch("on", activity, true); }
void Flashlight::off(const android::app::Activity& activity) { Switch("off", activity, false); }

}  // namespace engine::com::myflashlight::flashlightlib
