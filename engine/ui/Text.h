#pragma once
#include "engine/ui/TextGraphic.h"

namespace engine {

// Plain text set in the object's rectangle, no markup.
class Text : public TextGraphic {
 public:
  Text() : TextGraphic(false) {}

  static void Describe(TypeBuilder<Text>& t);
};

}  // namespace engine
