#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

// Fits the main camera's field of view to three exact reference screens.
class ResolutionManager : public engine::Component {
 public:
  static constexpr engine::Vec2 iPhone7{1242, 2208};
  static constexpr engine::Vec2 iPhone10{1242, 2688};
  static constexpr engine::Vec2 iPad{2048, 2732};

  static void Describe(engine::TypeBuilder<ResolutionManager>& t);

 protected:
  void OnSceneStart() override { ConfigureCamera(); }

 private:
  void ConfigureCamera();
};
