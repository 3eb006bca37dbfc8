#pragma once
#include "engine/core/Component.h"

// Store-picture capture tool. It removes its object the moment it is created so it never
// takes part in the running app.
class ScreenShot : public engine::Component {
 protected:
  void OnCreate() override;
};
