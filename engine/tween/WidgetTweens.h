#pragma once
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class CanvasGroup;
class Graphic;
class Image;
class SceneObject;

// Tweens of user-interface widgets, thin wrappers over Tweens::To with the widget as the
// target, so they stop quietly with it. Ease OutQuad unless told otherwise.
class WidgetTweens {
 public:
  static Tween Fade(CanvasGroup& group, float end, float duration);
  // The alpha of an image's or a text's colour.
  static Tween Fade(Graphic& graphic, float end, float duration);
  static Tween ColorTo(Graphic& graphic, Color end, float duration);
  static Tween FillAmount(Image& image, float end, float duration);
  // The layout rectangle's sizeDelta.y: its height when the vertical anchors meet, as for
  // rows of a list. An object without a rectangle gets no tween.
  static Tween Height(SceneObject& object, float end, float duration);
};

}  // namespace engine
