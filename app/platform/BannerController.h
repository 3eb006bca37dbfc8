#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace engine {
template <class T>
class TypeBuilder;
}

// Shows its banner at the first scene start of the run only, whichever scene that is.
class BannerController : public engine::Component {
 public:
  static bool isShown;
  engine::Ref<engine::SceneObject> banner;

  static void Describe(engine::TypeBuilder<BannerController>& t);

 protected:
  void OnSceneStart() override;
};
