#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Image;
template <class T>
class TypeBuilder;
}  // namespace engine

// Placeholder of the menu backgrounds: holds them but switches nothing.
class BackgroundManager : public engine::Component {
 public:
  std::vector<engine::Ref<engine::Image>> backgrounds;
  engine::Ref<engine::Image> current;

  void ShowNext(int next);

  static void Describe(engine::TypeBuilder<BackgroundManager>& t);
};
