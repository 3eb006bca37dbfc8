#pragma once
#include <vector>

#include "app/screens/CharacterFigure.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// The root of a tale's group of figures.
class CharactersPreview : public engine::Component {
 public:
  std::vector<engine::Ref<CharacterFigure>> characters;

  static void Describe(engine::TypeBuilder<CharactersPreview>& t);
};
