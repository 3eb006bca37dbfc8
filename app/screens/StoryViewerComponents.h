#pragma once
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichText.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Scrollbar.h"

namespace engine {
template <class T>
class TypeBuilder;
}

// The widgets of the scrolling reading screen. Only the text and the scrollbar are driven
// from code; the rest belong to the screen so that the scene keeps them together.
struct StoryViewerComponents {
  engine::Ref<engine::RichText> storyText;
  engine::Ref<engine::Image> textBackground;
  engine::Ref<engine::Image> backgroundForTextTrick;
  engine::Ref<engine::Image> storyBackground;
  engine::Ref<engine::Button> startAutoScroll;
  engine::Ref<engine::Button> pauseAutoScroll;
  engine::Ref<engine::ScrollRect> scrollRect;
  // The text position: 1 shows the top of the text, 0 the bottom.
  engine::Ref<engine::Scrollbar> scroll;

  static void Describe(engine::TypeBuilder<StoryViewerComponents>& t);
};
