#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

template <class T>
class TypeBuilder;

// Sizes the object's rectangle to the text on it (Text or RichText): PreferredSize on an axis
// makes that side as long as the set text needs, the width first, so a text of fixed width
// grows in height with its lines. Runs in the layout pass; the text is set again only when
// it, its style or its width changes.
class ContentSizeFitter : public Component {
 public:
  enum class FitMode { Unconstrained, PreferredSize };

  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;

  // Resizes the rectangle now.
  void Fit();

  static void Describe(TypeBuilder<ContentSizeFitter>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  struct Measured {
    std::string text;
    float fontSize = 0, lineSpacing = 0, width = -1;
    int flags = 0;
    Vec2 size;
  };
  Measured _last;
};

}  // namespace engine
