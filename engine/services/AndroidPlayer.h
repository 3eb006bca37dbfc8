#pragma once
#include "engine/services/android/app/Activity.h"

namespace engine {

// The engine's player on the platform side, where the app finds its running activity.
class AndroidPlayer {
 public:
  static const android::app::Activity currentActivity;
};

}  // namespace engine
