#pragma once
#include <memory>

namespace engine {

class SceneObject;

// Deep copies of objects through their described fields, as templates are instantiated.
class ObjectCloner {
 public:
  // A detached copy; references into the original's subtree point into the copy.
  // Throws when a component's type is not described.
  static std::unique_ptr<SceneObject> Clone(const SceneObject& original);
};

}  // namespace engine
