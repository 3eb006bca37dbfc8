#pragma once
#include <string>

#include "engine/render/TextStyle.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

// What plain and rich text share: the text and how it is set in the object's rectangle.
// Sizes are canvas units; lineSpacing is a multiple of the font's line height.
class TextGraphic : public Graphic {
 public:
  std::string text;
  float fontSize = 36;
  bool bold = false;
  bool italic = false;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrapping = true;
  float lineSpacing = 1;

  void SetText(const std::string& value) { text = value; }

  // How it is set; the colour is left to the caller.
  TextStyle Style() const {
    return TextStyle::Of(fontSize, bold, italic, static_cast<int>(alignment), wrapping,
                         lineSpacing, _rich);
  }

  static void Describe(TypeBuilder<TextGraphic>& t);

 protected:
  explicit TextGraphic(bool rich) : _rich(rich) {}

 private:
  bool _rich;
};

}  // namespace engine
