#pragma once
#include "engine/core/Component.h"

namespace engine {

template <class T>
class TypeBuilder;

// Keeps the object's rectangle at aspectRatio (width ÷ height): WidthControlsHeight sets the
// height from the width, HeightControlsWidth the width from the height, FitInParent makes it
// the largest such rectangle inside the parent, EnvelopeParent the smallest that covers it
// (both centred). Runs in the layout pass.
class AspectRatioFitter : public Component {
 public:
  enum class AspectMode {
    None,
    WidthControlsHeight,
    HeightControlsWidth,
    FitInParent,
    EnvelopeParent
  };

  AspectMode aspectMode = AspectMode::None;
  float aspectRatio = 1;

  void SetAspectRatio(float ratio) { aspectRatio = ratio; }
  // Resizes the rectangle now.
  void Fit();

  static void Describe(TypeBuilder<AspectRatioFitter>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
