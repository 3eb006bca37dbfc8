/*
 * Declares the component that holds a page's play button and title texts, both filled in by init
 * from the object tree below its owner.
 */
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

// One tale page of the carousel.
class TaleFirstScreen : public engine::Component {
 public:
  engine::Ref<engine::Button> playButton;
  std::vector<engine::Ref<engine::Text>> titleLines;

  void init();

  static void Describe(engine::TypeBuilder<TaleFirstScreen>& t);
};
