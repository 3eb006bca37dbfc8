#pragma once
#include "engine/core/Math.h"

namespace engine {

enum class FontStyle { Regular, Bold, Italic, BoldItalic };
enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

inline FontStyle CombineStyle(bool bold, bool italic) {
  return bold ? (italic ? FontStyle::BoldItalic : FontStyle::Bold)
              : (italic ? FontStyle::Italic : FontStyle::Regular);
}
inline bool IsBold(FontStyle s) { return s == FontStyle::Bold || s == FontStyle::BoldItalic; }
inline bool IsItalic(FontStyle s) { return s == FontStyle::Italic || s == FontStyle::BoldItalic; }

// How a block of text is set. Sizes are canvas units.
struct TextStyle {
  float fontSize = 32;
  FontStyle fontStyle = FontStyle::Regular;
  Color color{0, 0, 0, 1};
  HorizontalAlign horizontal = HorizontalAlign::Left;
  VerticalAlign vertical = VerticalAlign::Top;
  float lineSpacing = 1;  // times the line height, between baselines
  bool wrap = true;       // break lines to the box's width
  bool richText = false;  // read <b>, <i>, <color>, <size>, <link> and <br> tags
  friend bool operator==(const TextStyle&, const TextStyle&) = default;

  // A text widget's settings; anchor cells run left to right, then top to bottom.
  static TextStyle Of(float fontSize, bool bold, bool italic, int anchorCell, bool wrap,
                      float lineSpacing, bool rich) {
    TextStyle s;
    s.fontSize = fontSize;
    s.fontStyle = CombineStyle(bold, italic);
    s.horizontal = static_cast<HorizontalAlign>(anchorCell % 3);
    s.vertical = static_cast<VerticalAlign>(anchorCell / 3);
    s.lineSpacing = lineSpacing;
    s.wrap = wrap;
    s.richText = rich;
    return s;
  }
};

}  // namespace engine
