#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/TextGraphic.h"

namespace engine {

// Text with markup, set in the object's rectangle: <b>, <i>, <color=#RRGGBB[AA]>,
// <size=N>, <link="id">…</link>, <br>. Link regions are found through the text layout of the
// drawing side, so a tap lands on the link that is drawn there.
class RichText : public TextGraphic {
 public:
  RichText() : TextGraphic(true) {}

  // The index of the link under a screen point, or −1.
  int FindIntersectingLink(Vec2 screenPoint) const;
  // The id of a link by index (in order of appearance); empty for a bad index.
  std::string LinkId(int index) const;
  int LinkCount() const;

  static void Describe(TypeBuilder<RichText>& t);
};

}  // namespace engine
