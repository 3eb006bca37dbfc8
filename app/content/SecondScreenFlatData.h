#pragma once
#include <memory>
#include <string>

#include "engine/assets/Picture.h"
#include "engine/assets/Prefab.h"
#include "engine/core/Asset.h"
#include "engine/core/Math.h"

namespace engine {
template <class T>
class TypeBuilder;
}

// The tale card's content. The texts are display text, shown as they are.
class SecondScreenFlatData : public engine::Asset {
 public:
  std::string id;  // the tale id
  std::string title;
  std::string description;
  std::string time;
  std::string figuresCount;
  std::string playersCount;
  engine::Color buttonsColor;
  // The template of the character figures (a prefab, so records stay free of scene objects);
  // the card shows a copy of its root.
  std::shared_ptr<const engine::Prefab> charactersPreview;
  std::shared_ptr<const engine::Picture> top;

  static void Describe(engine::TypeBuilder<SecondScreenFlatData>& t);
};
