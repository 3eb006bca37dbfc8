#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class AspectRatioFitter;
class Image;
class Text;
template <class T>
class TypeBuilder;
}  // namespace engine

// One entry of the older preview's hero list: a small picture with the hero's name.
class Hero : public engine::Component {
 public:
  engine::Ref<engine::Text> heroName;
  engine::Ref<engine::Image> heroImage;
  engine::Ref<engine::AspectRatioFitter> aspectRatioFitter;

  static void Describe(engine::TypeBuilder<Hero>& t);
};
