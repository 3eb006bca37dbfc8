#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/TextStyle.h"

namespace engine {

// One character to set, with the style the markup gave it.
struct StyledChar {
  char32_t code = 0;  // '\n' for every line break, <br> included
  int source = 0;     // byte offset of the character (or its tag) in the text
  FontStyle style = FontStyle::Regular;
  float size = 0;
  Color color;
  int link = -1;  // index into MarkedText::links
};

struct MarkedText {
  std::vector<StyledChar> chars;
  std::vector<std::string> links;  // ids, in order of appearance
};

// Rich-text markup: <b>, <i>, <color=#RRGGBB[AA]> or <color=name>, <size=NN> or <size=NN%>,
// <link="id">, their closing tags, and <br>. Tag names ignore case. A tag that is unknown,
// malformed, or closes nothing open is not markup: it is shown as the text it is. Tags left
// open run to the end. Bytes that are not UTF-8 read as U+FFFD.
class TextMarkup {
 public:
  static MarkedText Parse(std::string_view text, const TextStyle& base);
  // "#RRGGBB", "#RRGGBBAA" or a colour name; false when it is none of them.
  static bool ParseColor(std::string_view text, Color* out);
};

}  // namespace engine
