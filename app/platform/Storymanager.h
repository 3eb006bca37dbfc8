#pragma once
#include "engine/core/Component.h"

// Scenes carry it; it has no work of its own yet.
class Storymanager : public engine::Component {
 protected:
  void OnSceneStart() override;
  void OnFrame() override;
};
