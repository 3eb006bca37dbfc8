#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

template <class T>
class TypeBuilder;

// The root of a user interface drawn over the screen. Its children are laid out in reference
// units (1080 × 1920 by default) that the canvas scales to screen pixels: the scale is
// width-ratio^(1 − match) × height-ratio^match, so match 0 fits the width, 1 the height.
// The canvas's own rectangle covers the screen; world positions below it are screen pixels
// (origin bottom-left, y up). A canvas under another canvas is an ordinary rectangle.
// Canvases draw (and take the pointer) by sortingOrder, then in hierarchy order.
class Canvas : public Component {
 public:
  Vec2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 0;
  int sortingOrder = 0;

  // Screen pixels per reference unit for the current screen size.
  float ScaleFactor() const;
  // Whether this canvas scales its subtree (no canvas above it).
  bool IsRootCanvas() const;
  // Sets the canvas's rectangle and transform from the screen size.
  void Refresh();

  static void Describe(TypeBuilder<Canvas>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
