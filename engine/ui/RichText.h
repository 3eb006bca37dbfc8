#pragma once
#include <string>

#include "engine/core/Math.h"
#include "engine/render/TextStyle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

// Text with markup, set in the object's rectangle: <b>, <i>, <color=#RRGGBB[AA]>,
// <size=N>, <link="id">…</link>, <br>. Sizes are canvas units; lineSpacing is a multiple of
// the font's line height. Link regions are found through the text layout of the drawing
// side, so a tap lands on the link that is drawn there.
class RichText : public Graphic {
 public:
  std::string text;
  float fontSize = 36;
  bool bold = false;
  bool italic = false;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrapping = true;
  float lineSpacing = 1;

  void SetText(const std::string& value) { text = value; }

  // The index of the link under a screen point, or −1.
  int FindIntersectingLink(Vec2 screenPoint) const;
  // The id of a link by index (in order of appearance); empty for a bad index.
  std::string LinkId(int index) const;
  int LinkCount() const;

  // How it is set; the colour is left to the caller.
  TextStyle Style() const {
    return TextStyle::Of(fontSize, bold, italic, static_cast<int>(alignment), wrapping,
                         lineSpacing, true);
  }

  static void Describe(TypeBuilder<RichText>& t);
};

}  // namespace engine
