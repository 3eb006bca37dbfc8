#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Picture.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

// Authoring helper: fills its object with one figure per name.
class FigureGenerator : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> figureTemplate;
  std::vector<std::string> names;
  // sprites[k] belongs to names[k].
  std::vector<std::shared_ptr<const engine::Picture>> sprites;
  std::string description;

  void Generate();

  static void Describe(engine::TypeBuilder<FigureGenerator>& t);
};
