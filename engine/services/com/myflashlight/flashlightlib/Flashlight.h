#pragma once
#include "engine/services/android/app/Activity.h"

namespace engine::com::myflashlight::flashlightlib {

// The torch library the app drives its lamp with, reached through the bridge by its platform
// names. Both calls need the app's activity; with none they do nothing but warn.
class Flashlight {
 public:
  static void on(const android::app::Activity& activity);
  static void off(const android::app::Activity& activity);
};

}  // namespace engine::com::myflashlight::flashlightlib
