#pragma once
#include <string>
#include <vector>

#include "engine/runtime/Pixels.h"

namespace engine {

class FontCache;
class World;

// Looks at a drawn frame and the widget tree under the root canvases for what a person would
// find wrong on the screen: a text that does not fit its rectangle or breaks a line inside a
// word, a text too faint against what is drawn behind it, a control covered by another
// widget that catches the pointer, a visible widget partly off the canvas.
//
// Contrast is the WCAG 2.x ratio of relative luminances between each text's ink colour (as
// drawn: alpha and fades blended) and the frame's pixels in its glyph cells, its own glyphs
// (and their antialiased edges) left out; the figure is the one 95% of those pixels reach,
// so a few stray pixels neither pass nor fail a text. Texts under 24 canvas units need
// 4.5:1, larger ones 3:1.
class ScreenCheck {
 public:
  enum class Rule { Fit, WordBreak, Contrast, Covered, OffCanvas };
  struct Finding {
    Rule rule;
    std::string path;     // the object, from its scene root
    std::string message;  // one line, starting with the path
  };
  struct Contrast {
    std::string path;
    std::string text;
    double ratio = 0;
    double needed = 0;
  };
  struct Result {
    std::vector<Finding> findings;
    std::vector<Contrast> contrasts;  // every text measured, in drawing order
    bool Clean() const { return findings.empty(); }
  };

  static constexpr double kLargeTextRatio = 3.0;
  static constexpr double kBodyTextRatio = 4.5;
  static constexpr float kBodyTextSize = 24;  // canvas units

  // `frame` is what the world's canvases drew last, at the screen's size.
  static Result Run(World& world, const Pixels& frame, FontCache& fonts);

  // WCAG 2.x relative luminance of an sRGB colour (0..1 channels), and the ratio of two.
  static double Luminance(double r, double g, double b);
  static double Ratio(double l1, double l2);
};

}  // namespace engine
