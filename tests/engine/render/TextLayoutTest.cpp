/*
 * Sets mostly Russian texts with the bundled fonts and checks where TextLayout puts lines, glyphs
 * and links, how TextMarkup turns tags into styled characters, and what TextRasterizer draws from
 * a layout. A layout's lines are index ranges into its glyph list, so the tests read a line's text
 * and its left edge from there. Expected widths and line heights are worked out from font measures
 * per unit of font size, so they follow the fonts. TextMarkup::Parse is also called by itself,
 * without laying anything out.
 */
#include "engine/render/TextLayout.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/render/FontCache.h"
#include "engine/render/TextMarkup.h"
#include "engine/render/TextRasterizer.h"

namespace engine {
namespace {

FontCache& Fonts() {
  static FontCache fonts(LANTERNFOLK_DATA_DIR "/fonts");
  return fonts;
}

// The characters of a line as UTF-32, spaces included.
std::u32string LineText(const TextLayout& l, int line) {
  std::u32string s;
  const TextLine& ln = l.Lines()[line];
  for (int i = ln.first; i < ln.first + ln.count; ++i) s += l.Glyphs()[i].code;
  return s;
}

std::u32string Trimmed(std::u32string s) {
  while (!s.empty() && s.back() == U' ') s.pop_back();
  return s;
}

TEST(TextLayoutTest, FontsAreBundledWithCyrillic) {
  ASSERT_TRUE(Fonts().Ok()) << Fonts().Error();
  for (FontStyle style : {FontStyle::Regular, FontStyle::Bold, FontStyle::Italic})
    EXPECT_TRUE(Fonts().HasGlyph(style, U'Ж'));
}

TEST(TextLayoutTest, WrapsBeforeTheWordThatWouldCrossTheWidth) {
  TextStyle style;
  style.fontSize = 20;
  const std::string text = "Жили-были дед да баба, и была у них курочка Ряба.";
  for (float width : {140.0f, 200.0f, 300.0f}) {
    SCOPED_TRACE(width);
    const TextLayout l(text, style, {width, 500}, Fonts());
    ASSERT_GT(l.Lines().size(), 1u);
    std::u32string joined;
    for (int i = 0; i < static_cast<int>(l.Lines().size()); ++i) {
      const TextLine& line = l.Lines()[i];
      EXPECT_LE(line.width, width + 1e-3f);
      const std::u32string words = LineText(l, i);
      // Lines break at spaces only, and a line could not have taken the next word.
      if (i + 1 < static_cast<int>(l.Lines().size())) {
        EXPECT_EQ(words.back(), U' ');
        const std::u32string next = LineText(l, i + 1);
        // The last line may hold no space; find then returns npos and substr takes the whole line
        // as the word.
        const std::u32string nextWord = next.substr(0, next.find(U' '));
        float more = 0;
        for (char32_t c : nextWord) more += Fonts().Advance(FontStyle::Regular, c) * 20;
        // The stretch from the first glyph to the last, less the line's width, leaves the trailing
        // space. If a line of 100 ends in a space of 6 and the next word is 40 wide, 146 is past a
        // width of 140, so the break was needed.
        const float spaces = l.Glyphs()[line.first + line.count - 1].box.Right() -
                             l.Glyphs()[line.first].box.x - line.width;
        EXPECT_GT(line.width + spaces + more, width - 0.5f);
      }
      joined += words;
    }
    EXPECT_EQ(Trimmed(joined), U"Жили-были дед да баба, и была у них курочка Ряба.");
  }
  // A word wider than the box is cut between characters; hard breaks always break.
  const TextLayout longWord("Тридевятоецарство", style, {60, 100}, Fonts());
  EXPECT_GT(longWord.Lines().size(), 2u);
  for (const TextLine& line : longWord.Lines()) EXPECT_LE(line.width, 60.001f);
  style.richText = true;
  const TextLayout breaks("раз\nдва<br>три\n\nчетыре", style, {1000, 100}, Fonts());
  ASSERT_EQ(breaks.Lines().size(), 5u);
  EXPECT_EQ(LineText(breaks, 2), U"три");
  EXPECT_EQ(breaks.Lines()[3].count, 0);
  EXPECT_GT(breaks.Lines()[4].top, breaks.Lines()[3].top);  // the empty line has a height
}

// A hyphenated word that does not fit breaks after its hyphen, not between two letters; a
// hyphen that fits, or one standing alone between spaces, changes nothing.
TEST(TextLayoutTest, AHyphenatedWordBreaksAfterItsHyphen) {
  TextStyle style;
  style.fontSize = 28;
  // Room for six letters И: enough for the five characters of "Иван-", too little for the twelve
  // of "Иван-царевич".
  const float half = Fonts().Advance(FontStyle::Regular, U'И') * 28 * 6;
  const TextLayout l("Иван-царевич и волк", style, {half, 500}, Fonts());
  ASSERT_GE(l.Lines().size(), 2u);
  EXPECT_EQ(LineText(l, 0), U"Иван-");
  EXPECT_EQ(LineText(l, 1).substr(0, 7), U"царевич");
  const TextLayout wide("Иван-царевич", style, {1000, 500}, Fonts());
  EXPECT_EQ(wide.Lines().size(), 1u);
  const TextLayout dash("а - б", style, {1000, 500}, Fonts());
  EXPECT_EQ(dash.Lines().size(), 1u);
}

TEST(TextLayoutTest, AlignsLinesInTheBoxAndSpacesThem) {
  TextStyle style;
  style.fontSize = 24;
  style.lineSpacing = 1.5f;
  const Vec2 box{400, 300};
  const float lineHeight = Fonts().LineHeight(FontStyle::Regular) * 24;
  struct Case {
    HorizontalAlign h;
    VerticalAlign v;
  };
  for (const Case c : {Case{HorizontalAlign::Left, VerticalAlign::Top},
                       Case{HorizontalAlign::Center, VerticalAlign::Middle},
                       Case{HorizontalAlign::Right, VerticalAlign::Bottom}}) {
    style.horizontal = c.h;
    style.vertical = c.v;
    const TextLayout l("сказка\nдлинная строка\nконец", style, box, Fonts());
    ASSERT_EQ(l.Lines().size(), 3u);
    // The spacing factor applies to the steps between lines and not after the last one: 1.5 * 2 +
    // 1 = 4 line heights for three lines.
    EXPECT_NEAR(l.PreferredHeight(), lineHeight * 1.5f * 2 + lineHeight, 0.01f);
    // Top starts at 0, the middle takes half the spare height and the bottom all of it: with 100
    // units of text in 300, that is 0, 100 and 200.
    const float top = c.v == VerticalAlign::Top      ? 0
                      : c.v == VerticalAlign::Middle ? (box.y - l.PreferredHeight()) / 2
                                                     : box.y - l.PreferredHeight();
    EXPECT_NEAR(l.Lines()[0].top, top, 0.01f);
    EXPECT_NEAR(l.Lines()[2].top - l.Lines()[1].top, lineHeight * 1.5f, 0.01f);
    for (const TextLine& line : l.Lines()) {
      const float left = c.h == HorizontalAlign::Left     ? 0
                         : c.h == HorizontalAlign::Center ? (box.x - line.width) / 2
                                                          : box.x - line.width;
      EXPECT_NEAR(l.Glyphs()[line.first].box.x, left, 0.01f);
    }
  }
}

TEST(TextLayoutTest, LinkOnAWrappedLineHasARectanglePerLineAndIsFoundUnderAPoint) {
  TextStyle style;
  style.fontSize = 20;
  style.richText = true;
  // One id is quoted and the other is not; both must be read without quotes. At width 150 the
  // first link runs over a line end.
  const TextLayout l("Читай <link=\"ryaba\">про курочку Рябу</link> и <link=kolobok>Колобок</link>",
                     style, {150, 400}, Fonts());
  ASSERT_EQ(l.Links().size(), 2u);
  EXPECT_EQ(l.Links()[0].id, "ryaba");
  EXPECT_EQ(l.Links()[1].id, "kolobok");
  const auto& rects = l.Links()[0].rects;
  ASSERT_GE(rects.size(), 2u);
  for (std::size_t i = 1; i < rects.size(); ++i) EXPECT_GT(rects[i].y, rects[i - 1].y);
  // The line ending inside the link does not carry its trailing space into the rectangle.
  const TextLine& first = l.Lines()[l.Glyphs()[0].line];
  EXPECT_LE(rects[0].Right(), first.left + first.width + 1e-3f);
  for (std::size_t i = 0; i < rects.size(); ++i) {
    const TextBox& r = rects[i];
    // LinkAt answers with the link's index in Links(), or -1 where there is none, so each
    // rectangle of the first link gives 0.
    EXPECT_EQ(l.LinkAt({r.x + r.width / 2, r.y + r.height / 2}), 0) << i;
  }
  const TextBox& k = l.Links()[1].rects.at(0);
  EXPECT_EQ(l.LinkAt({k.x + 1, k.y + 1}), 1);
  EXPECT_EQ(l.LinkAt({1, 1}), -1);  // "Читай"
  EXPECT_EQ(l.LinkAt({-5, rects[0].y + 1}), -1);
}

TEST(TextLayoutTest, MarkupIsReadAndWhatIsNotMarkupIsShown) {
  struct Case {
    std::string text;
    std::u32string shown;
    int probe;  // a character whose style is checked
    FontStyle style;
    Color color;
    float size;
  };
  const Color base{0, 0, 0, 1};
  // The probe counts characters shown, not characters of the source: in "<unknown>x" the tag stays
  // as nine characters, so x is 9, while in "a<br>b" the break counts as one and b is 2. 50% of
  // the base size 30 is 15, and alpha 80 in hex is 128. The last case is a valid two-byte Ж, then
  // a byte that UTF-8 never uses, shown as U+FFFD.
  const std::vector<Case> cases = {
      {"a<b>b</b>c", U"abc", 1, FontStyle::Bold, base, 30},
      {"<b><i>x</i></b>", U"x", 0, FontStyle::BoldItalic, base, 30},
      {"<B>x", U"x", 0, FontStyle::Bold, base, 30},  // left open: runs to the end
      {"<color=red>r</color>", U"r", 0, FontStyle::Regular, {1, 0, 0, 1}, 30},
      {"<color=#00FF0080>g", U"g", 0, FontStyle::Regular, {0, 1, 0, 128 / 255.0f}, 30},
      {"<size=50>s</size>t", U"st", 0, FontStyle::Regular, base, 50},
      {"<size=50%>s", U"s", 0, FontStyle::Regular, base, 15},
      {"a<br>b", U"a\nb", 2, FontStyle::Regular, base, 30},
      {"<unknown>x", U"<unknown>x", 9, FontStyle::Regular, base, 30},
      {"</b>x", U"</b>x", 0, FontStyle::Regular, base, 30},
      {"<color=nonsense>x</color>", U"<color=nonsense>x</color>", 0, FontStyle::Regular, base, 30},
      {"<size=big>x", U"<size=big>x", 0, FontStyle::Regular, base, 30},
      {"1 < 2 > 0", U"1 < 2 > 0", 0, FontStyle::Regular, base, 30},
      {"<b x", U"<b x", 0, FontStyle::Regular, base, 30},
      {"<<b>x", U"<x", 1, FontStyle::Bold, base, 30},
      {"\xD0\x96\xFF!", U"Ж\uFFFD!", 0, FontStyle::Regular, base, 30},
  };
  TextStyle style;
  style.fontSize = 30;
  style.color = base;
  style.richText = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const MarkedText m = TextMarkup::Parse(c.text, style);
    std::u32string shown;
    for (const StyledChar& ch : m.chars) shown += ch.code;
    EXPECT_EQ(shown, c.shown);
    ASSERT_LT(c.probe, static_cast<int>(m.chars.size()));
    const StyledChar& p = m.chars[c.probe];
    EXPECT_EQ(p.style, c.style);
    EXPECT_NEAR(p.color.r, c.color.r, 1e-3);
    EXPECT_NEAR(p.color.g, c.color.g, 1e-3);
    EXPECT_NEAR(p.color.a, c.color.a, 1e-3);
    EXPECT_FLOAT_EQ(p.size, c.size);
  }
  // Plain text reads no markup at all.
  style.richText = false;
  // Three characters of the opening tag, the x and four of the closing tag.
  EXPECT_EQ(TextMarkup::Parse("<b>x</b>", style).chars.size(), 8u);
}

// A text no reader would hold stops where drawing could no longer count its pixel rows; a
// long real one is set whole.
TEST(TextLayoutTest, LinesPastTheDeepestDrawableAreLeftOut) {
  TextStyle style;
  style.richText = true;
  // The size tag is left open, so it holds for all the breaks after it, and each of the 1001 lines
  // could be about 10000 high.
  std::string huge = "<size=10000>Ж";
  for (int i = 0; i < 1000; ++i) huge += "<br>";
  const TextLayout cut(huge, style, {500, 0}, Fonts());
  EXPECT_TRUE(cut.Cut());
  ASSERT_FALSE(cut.Lines().empty());
  // The limit is on where the last kept line starts; its bottom may lie deeper.
  EXPECT_LE(cut.Lines().back().top, TextLayout::kMaxHeight);
  EXPECT_LT(cut.Lines().size(), 1000u);

  std::string tale;
  for (int i = 0; i < 2000; ++i) tale += "Колобок, Колобок, я тебя съем!\n";
  // A width of 0 does not wrap: 2000 sentences give 2000 lines, and the final newline adds the
  // empty one.
  const TextLayout whole(tale, style, {0, 0}, Fonts());
  EXPECT_FALSE(whole.Cut());
  EXPECT_EQ(whole.Lines().size(), 2001u);
}

TEST(TextLayoutTest, BitmapCarriesEachGlyphsColourAndHonoursTheClip) {
  TextStyle style;
  style.fontSize = 40;
  style.richText = true;
  const TextLayout l("<color=#FF0000>Ж</color><color=#0000FF>Ж</color>\nЖЖ", style, {200, 50},
                     Fonts());
  const TextBitmap whole = TextRasterizer::Rasterize(l, 1, nullptr, Fonts());
  ASSERT_TRUE(whole.picture);
  int red = 0, blue = 0;
  const auto& px = whole.picture->rgba;
  for (std::size_t i = 0; i < px.size(); i += 4) {
    // Leaves out the faint pixels at glyph edges, so the counts rest on solid ink.
    if (px[i + 3] < 128) continue;
    red += px[i] > 200 && px[i + 2] < 50;
    blue += px[i + 2] > 200 && px[i] < 50;
  }
  EXPECT_GT(red, 20);
  EXPECT_GT(blue, 20);
  // The second line lies below the 50-unit box: clipped to it, the bitmap keeps the first.
  const TextBox box{0, 0, 200, 50};
  // The clip box is in layout units and not in pixels: at scale 2 its 50 units are 100 pixel rows.
  const TextBitmap clipped = TextRasterizer::Rasterize(l, 2, &box, Fonts());
  ASSERT_TRUE(clipped.picture);
  EXPECT_LE(clipped.area.Bottom(), 50.0f);
  // Without a clip the second line is drawn although it overflows the box given to the layout;
  // that box places the text but does not cut it.
  EXPECT_GT(whole.area.Bottom(), 60.0f);
  EXPECT_NEAR(clipped.picture->height, clipped.area.height * 2, 1.0f);  // drawn at scale 2
}

}  // namespace
}  // namespace engine
