#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/scene/SceneLoad.h"
#include "engine/ui/Image.h"

namespace engine {
template <class T>
class TypeBuilder;
}

// Kept for the start scene's layout; nothing sets or reads its fields.
class GeneralSceneAsyncLoad : public engine::Component {
 public:
  std::shared_ptr<engine::SceneLoad> asyncload;
  engine::Ref<engine::Image> logo;

  static void Describe(engine::TypeBuilder<GeneralSceneAsyncLoad>& t);
};
