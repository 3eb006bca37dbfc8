/*
 * Sets a text in one pass of stages: markup becomes styled characters, these are measured and
 * split into spans, each span becomes a line of placed glyphs, and alignment shifts the finished
 * lines. Line breaking works on character indexes and widths alone, so the vertical metrics are
 * taken later, once it is known which characters share a line. Alignment has to come last because
 * it needs each line's ink width and the height of the whole text. Link rectangles are built from
 * the shifted glyph cells, and LinkAt searches those.
 */
#include "engine/render/TextLayout.h"

#include <algorithm>

#include "engine/render/FontCache.h"
#include "engine/render/TextMarkup.h"

namespace engine {
namespace {

// The no-break space U+00A0 is not counted here, nor the non-breaking hyphen U+2011 below, so
// neither offers a place to break.
bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }
bool IsHyphen(char32_t c) { return c == '-' || c == 0x2010; }

// A line's characters [begin, end) of the marked text.
struct Span {
  std::size_t begin, end;
  std::size_t breakAt;  // the '\n' that ended it, or npos
};

}  // namespace

TextLayout::TextLayout(std::string_view text, const TextStyle& style, Vec2 boxSize,
                       FontCache& fonts)
    : _box(boxSize) {
  MarkedText marked = TextMarkup::Parse(text, style);
  const auto& chars = marked.chars;
  const std::size_t n = chars.size();

  // Each character's advance, and the kerning it takes from the one before it.
  std::vector<float> advance(n), kern(n, 0.0f);
  for (std::size_t i = 0; i < n; ++i) {
    const StyledChar& c = chars[i];
    if (c.code == '\n') continue;
    const char32_t shown = c.code == '\t' ? U' ' : c.code;
    advance[i] = fonts.Advance(c.style, shown) * c.size * (c.code == '\t' ? 4 : 1);
    if (i > 0) {
      const StyledChar& p = chars[i - 1];
      // Kerning is looked up within one style and size; across a change of either, or after a
      // break, it stays 0.
      if (p.code != '\n' && p.style == c.style && p.size == c.size)
        kern[i] = fonts.Kerning(c.style, p.code, c.code) * c.size;
    }
  }

  std::vector<Span> spans;
  const bool wrap = style.wrap && boxSize.x > 0;
  const float limit = boxSize.x + 1e-3f;
  std::size_t start = 0;
  // Runs one step past the last character to close the final line. So an empty text still gives
  // one line, and "a\n" gives two, the second empty.
  for (std::size_t p = 0; p <= n; ++p) {
    if (p < n && chars[p].code != '\n') continue;
    const std::size_t breakAt = p < n ? p : std::string::npos;
    std::size_t lineStart = start;
    if (wrap) {
      float x = 0;
      std::size_t lastBreak = std::string::npos;  // first character after a run of spaces
      for (std::size_t i = start; i < p; ++i) {
        const float step = (i == lineStart ? 0 : kern[i]) + advance[i];
        // Spaces do not start a new line even past the limit; they hang at the end of the line
        // they follow.
        if (IsSpace(chars[i].code)) {
          x += step;
          lastBreak = i + 1;
          continue;
        }
        // With advances of 10 and a box 50 wide, "ab cdef" reaches 50 at 'd' and 60 at 'e', so it
        // is cut after the space. The test on lineStart leaves at least one character on each
        // line, however narrow the box.
        if (x + step > limit && i > lineStart) {
          const std::size_t cut =
              lastBreak != std::string::npos && lastBreak > lineStart ? lastBreak : i;
          spans.push_back({lineStart, cut, std::string::npos});
          lineStart = cut;
          lastBreak = std::string::npos;
          x = 0;
          // The characters already read after the cut move to the new line, so its width is summed
          // again, without kerning for the first: "cde" gives 30 in the example above.
          for (std::size_t k = lineStart; k <= i; ++k)
            x += (k == lineStart ? 0 : kern[k]) + advance[k];
          continue;
        }
        x += step;
        // A hyphenated word ("Иван-царевич") may break after its hyphen.
        if (IsHyphen(chars[i].code) && i > lineStart && i + 1 < p && !IsSpace(chars[i + 1].code))
          lastBreak = i + 1;
      }
    }
    spans.push_back({lineStart, p, breakAt});
    start = p + 1;
  }

  _links.resize(marked.links.size());
  for (std::size_t i = 0; i < marked.links.size(); ++i) _links[i].id = marked.links[i];

  float top = 0;
  float lastHeight = 0;
  for (std::size_t li = 0; li < spans.size(); ++li) {
    // The test is on the line's top, so a line that starts within the limit is set whole.
    if (top > kMaxHeight) {
      _cut = true;
      break;
    }
    const Span& s = spans[li];
    TextLine line;
    line.top = top;
    line.first = static_cast<int>(_glyphs.size());
    float ascent = 0, descent = 0, height = 0;
    auto measure = [&](const StyledChar& c) {
      ascent = std::max(ascent, fonts.Ascender(c.style) * c.size);
      descent = std::max(descent, fonts.Descender(c.style) * c.size);
      height = std::max(height, fonts.LineHeight(c.style) * c.size);
    };
    for (std::size_t i = s.begin; i < s.end; ++i) measure(chars[i]);
    if (s.begin == s.end) {
      // An empty line is as tall as the text at its break would be.
      if (s.breakAt != std::string::npos) {
        measure(chars[s.breakAt]);
      } else if (s.begin > 0) {
        // Only the end of the text comes here, right after a final '\n', whose style the last line
        // takes.
        measure(chars[s.begin - 1]);
      } else {
        // No characters at all, as with an empty text or one made only of style tags: the base
        // style gives the height.
        StyledChar plain;
        plain.style = style.fontStyle;
        plain.size = style.fontSize;
        measure(plain);
      }
    }
    height = std::max(height, ascent + descent);
    line.height = height;
    line.baseline = top + ascent;
    float x = 0, inkEnd = 0;
    for (std::size_t i = s.begin; i < s.end; ++i) {
      const StyledChar& c = chars[i];
      if (i != s.begin) x += kern[i];
      LaidGlyph g;
      g.code = c.code;
      g.style = c.style;
      g.size = c.size;
      g.color = c.color;
      g.origin = {x, line.baseline};
      g.advance = advance[i];
      g.box = {x, top, advance[i], height};
      g.source = c.source;
      g.line = static_cast<int>(li);
      g.link = c.link;
      _glyphs.push_back(g);
      x += advance[i];
      // Spaces move the pen but not the ink end, so trailing ones do not shift centred or
      // right-aligned lines.
      if (!IsSpace(c.code)) inkEnd = x;
    }
    line.width = inkEnd;
    line.count = static_cast<int>(_glyphs.size()) - line.first;
    _lines.push_back(line);
    _width = std::max(_width, inkEnd);
    lastHeight = height;
    top += height * style.lineSpacing;
  }
  if (!_lines.empty()) _height = _lines.back().top + lastHeight;

  // Alignment moves whole lines; link rectangles follow from the placed cells.
  const float dy = style.vertical == VerticalAlign::Top      ? 0
                   : style.vertical == VerticalAlign::Middle ? (boxSize.y - _height) / 2
                                                             : boxSize.y - _height;
  for (TextLine& line : _lines) {
    line.left = style.horizontal == HorizontalAlign::Left     ? 0
                : style.horizontal == HorizontalAlign::Center ? (boxSize.x - line.width) / 2
                                                              : boxSize.x - line.width;
    line.top += dy;
    line.baseline += dy;
    std::vector<int> seen;
    for (int i = line.first; i < line.first + line.count; ++i) {
      LaidGlyph& g = _glyphs[i];
      g.origin += Vec2{line.left, dy};
      g.box.x += line.left;
      g.box.y += dy;
      // Cells past the ink are the line's trailing spaces, which a link's rectangle leaves out.
      // The margin absorbs float rounding.
      if (g.link < 0 || g.box.x + g.advance > line.left + line.width + 1e-3f) continue;
      auto& rects = _links[g.link].rects;
      // A link's first cell on this line opens a rectangle and later ones widen it. back() belongs
      // to this line because lines are visited in order, and only x and width change since all
      // cells of a line share top and height.
      if (std::find(seen.begin(), seen.end(), g.link) == seen.end()) {
        seen.push_back(g.link);
        rects.push_back(g.box);
      } else {
        TextBox& r = rects.back();
        const float right = std::max(r.Right(), g.box.Right());
        r.x = std::min(r.x, g.box.x);
        r.width = right - r.x;
      }
    }
  }
}

int TextLayout::LinkAt(Vec2 point) const {
  for (std::size_t i = 0; i < _links.size(); ++i)
    for (const TextBox& r : _links[i].rects)
      if (r.Contains(point)) return static_cast<int>(i);
  return -1;
}

}  // namespace engine
