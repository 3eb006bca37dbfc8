#pragma once
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"

namespace engine {
template <class T>
class TypeBuilder;
}

// Puts the assets of one label under the scene's "Example Assets" object when the scene starts.
class AddressablesController : public engine::Component {
 public:
  // Read-only view of what has been made so far, in catalog order.
  const std::vector<engine::Ref<engine::SceneObject>>& CreatedObjs() const { return _createdObjs; }

  static void Describe(engine::TypeBuilder<AddressablesController>& t);

 protected:
  void OnSceneStart() override;

 private:
  engine::Routine Instantiate();

  std::string _label;
  engine::Ref<engine::SceneObject> _parent;
  std::vector<engine::Ref<engine::SceneObject>> _createdObjs;
};
