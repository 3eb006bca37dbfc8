#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
class CanvasGroup;
class SceneObject;
class Text;
template <class T>
class TypeBuilder;
}  // namespace engine

// The full-screen cover shown while a tale loads.
class LockScreen : public engine::Component {
 public:
  engine::Ref<engine::Text> lockText;

  static void Describe(engine::TypeBuilder<LockScreen>& t);
};
