/*
 * Checks that a text cut into cached tiles looks exactly like the text drawn in one piece, and
 * that the tile store keeps to its byte budget while scrolling. The tests call Get with the area
 * to keep and the visible window, read the tiles in shown, and close the frame with EndFrame
 * before scrolling on. Canvas lays tiles out in output pixels so two results can be compared byte
 * by byte. TileCount serves as a running total of tiles drawn: it stands still when a window comes
 * from the cache and grows when tiles are made again.
 */
#include "engine/render/TextCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/FontCache.h"

namespace engine {
namespace {

FontCache& Fonts() {
  static FontCache fonts(LANTERNFOLK_DATA_DIR "/fonts");
  return fonts;
}

// Many lines in two colours, with italics leaning over their cells.
std::string LongText(int lines) {
  // Line numbers divisible by three carry the markup: of 12 lines, 0, 3, 6 and 9. The last newline
  // leaves an empty line at the end.
  std::string s;
  for (int i = 0; i < lines; ++i)
    s += i % 3 == 0 ? "<color=#C02010>Жили-были</color> <i>дед да баба, Ёж</i>\n"
                    : "Колобок, Колобок, я тебя съем! gjpqy\n";
  return s;
}

TextStyle Style() {
  TextStyle style;
  style.fontSize = 30;
  style.richText = true;
  style.color = {0.1f, 0.2f, 0.5f, 1};
  return style;
}

// Pictures laid on one canvas of output pixels, at their areas.
struct Canvas {
  int x0, y0, w, h;
  std::vector<std::uint8_t> rgba;
  Canvas(const PixelRect& r)
      : x0(r.x0),
        y0(r.y0),
        w(r.x1 - r.x0),
        h(r.y1 - r.y0),
        rgba(static_cast<std::size_t>(w) * h * 4, 0) {}
  void Put(const TextBitmap& b, float scale) {
    // Rounds to the nearest pixel, since a product such as 70.9999 would otherwise be cut to 70
    // and shift the tile by one.
    const int px = static_cast<int>(std::lround(b.area.x * scale)) - x0;
    const int py = static_cast<int>(std::lround(b.area.y * scale)) - y0;
    for (int y = 0; y < b.picture->height; ++y)
      for (int x = 0; x < b.picture->width; ++x) {
        const std::uint8_t* src = &b.picture->rgba[(y * b.picture->width + x) * 4];
        if (src[3] == 0) continue;
        ASSERT_TRUE(px + x >= 0 && px + x < w && py + y >= 0 && py + y < h);
        std::uint8_t* dst = &rgba[((py + y) * w + px + x) * 4];
        ASSERT_EQ(dst[3], 0) << "tiles overlap";
        std::copy(src, src + 4, dst);
      }
  }
};

// Rounds outward so pixels covered in part are included. At scale 1.2968 a box from x = -8 to 428
// spans about -10.4 to 555.03 and becomes -11 to 556, 567 pixels wide.
PixelRect PixelsOf(const TextBox& b, float scale) {
  return {static_cast<int>(std::floor(b.x * scale)), static_cast<int>(std::floor(b.y * scale)),
          static_cast<int>(std::ceil(b.Right() * scale)),
          static_cast<int>(std::ceil(b.Bottom() * scale))};
}

// The tiles seen for a window, laid together.
Canvas Seen(const TextCache::Entry& e, const PixelRect& frame) {
  Canvas c(frame);
  for (const TextBitmap& t : e.shown) c.Put(t, e.scale);
  return c;
}

TEST(TextCacheTest, TilesTogetherAreTheWholeTextPixelForPixel) {
  // Small odd tiles, so lines and glyphs cross their edges everywhere.
  TextCache::Options options;
  options.tileWidth = 71;
  options.tileHeight = 23;
  TextCache cache(Fonts(), options);
  const Vec2 box{420, 0};
  for (const float scale : {1.0f, 1.2968f}) {
    SCOPED_TRACE(scale);
    const TextLayout layout(LongText(12), Style(), box, Fonts());
    const TextBox keep{-8, -8, box.x + 16, layout.PreferredHeight() + 16};
    // The window equals the kept area, so the whole text is in view at once; the area reaches 8
    // units past the text on each side for ink that leans out.
    const TextCache::Entry& e = cache.Get({1, 1}, LongText(12), Style(), box, scale, keep, keep);
    ASSERT_GT(e.shown.size(), 20u);
    for (const TextBitmap& t : e.shown) {
      EXPECT_LE(t.picture->width, options.tileWidth);
      EXPECT_LE(t.picture->height, options.tileHeight);
    }
    const PixelRect all = PixelsOf(keep, scale);
    const Canvas tiled = Seen(e, all);
    const TextBitmap whole = TextRasterizer::Rasterize(layout, scale, &keep, Fonts());
    ASSERT_TRUE(whole.picture);
    Canvas one(all);
    one.Put(whole, scale);
    int differing = 0, inked = 0;
    for (std::size_t i = 0; i < one.rgba.size(); i += 4) {
      inked += one.rgba[i + 3] > 0;
      differing += !std::equal(&one.rgba[i], &one.rgba[i + 4], &tiled.rgba[i]);
    }
    // Guards against two empty canvases agreeing with each other.
    EXPECT_GT(inked, 5000);
    EXPECT_EQ(differing, 0);
    cache.EndFrame();
  }
}

TEST(TextCacheTest, OnlyTheVisibleTilesAreDrawnAndScrollingBackShowsTheSamePixels) {
  TextCache::Options options;
  options.tileHeight = 64;
  options.byteBudget = 0;  // every tile out of sight is dropped, and drawn again when seen
  TextCache cache(Fonts(), options);
  const std::string text = LongText(400);
  // Laid out once at height 0 just to learn how tall the text is at width 500.
  const Vec2 box{500, TextLayout(text, Style(), {500, 0}, Fonts()).PreferredHeight()};
  ASSERT_GT(box.y, 10000);
  const TextBox keep{0, 0, box.x, box.y};
  const TextBox top{0, 100, 500, 300};
  const PixelRect frame = PixelsOf({0, 0, 500, 500}, 1);
  const std::vector<std::uint8_t> before =
      Seen(cache.Get({1, 1}, text, Style(), box, 1, keep, top), frame).rgba;
  cache.EndFrame();
  const std::uint64_t firstTiles = cache.TileCount();
  EXPECT_LE(firstTiles, 6u);  // rows 1 to 6 of 64 pixels
  EXPECT_LE(cache.Bytes(), 500u * 7 * 64 * 4);
  for (float y = 100; y < 3000; y += 50) {
    const TextCache::Entry& e = cache.Get({1, 1}, text, Style(), box, 1, keep, {0, y, 500, 300});
    for (const TextBitmap& t : e.shown) {
      EXPECT_GT(t.area.Bottom(), y - 64);
      EXPECT_LT(t.area.y, y + 300 + 64);
    }
    cache.EndFrame();
  }
  const TextCache::Entry& back = cache.Get({1, 1}, text, Style(), box, 1, keep, top);
  EXPECT_EQ(Seen(back, frame).rgba, before);
  EXPECT_EQ(cache.LayoutCount(), 1u);  // scrolling never sets the text again
  // The scroll ends at 2950 + 300 = 3250, in row 50, so rows 7 to 50 add 44 tiles, and the top
  // rows, dropped under a budget of 0, are drawn again.
  EXPECT_GT(cache.TileCount(), firstTiles + 40);
}

TEST(TextCacheTest, TheBudgetDropsTheTilesSeenLongestAgoButNeverWhatIsShown) {
  TextCache::Options options;
  options.tileHeight = 100;
  // A tile of 500 x 100 pixels takes 200,000 bytes, so the budget is 1,600,000. A window of 600
  // needs about six tiles, which leaves a little room for older ones.
  options.byteBudget = 500 * 100 * 4 * 8;  // about eight tiles
  TextCache cache(Fonts(), options);
  const std::string text = LongText(300);
  const Vec2 box{500, TextLayout(text, Style(), {500, 0}, Fonts()).PreferredHeight()};
  const TextBox keep{0, 0, box.x, box.y};
  const TextBox window{0, 0, 500, 600};
  std::size_t most = 0;
  float last = 0;
  for (float y = 0; y + 600 < box.y; y += 100) {
    last = y;
    const TextCache::Entry& e = cache.Get({1, 1}, text, Style(), box, 1, keep, {0, y, 500, 600});
    ASSERT_FALSE(e.shown.empty());
    cache.EndFrame();
    // Bytes is read after EndFrame; the test makes no demand on the amount held within a frame.
    most = std::max(most, cache.Bytes());
  }
  EXPECT_LE(most, options.byteBudget);
  // The last window's tiles stayed: seeing it again draws nothing.
  const std::uint64_t drawn = cache.TileCount();
  cache.Get({1, 1}, text, Style(), box, 1, keep, {0, last, 500, 600});
  cache.EndFrame();
  EXPECT_EQ(cache.TileCount(), drawn);
  // The top went long ago and is drawn again.
  cache.Get({1, 1}, text, Style(), box, 1, keep, window);
  EXPECT_GT(cache.TileCount(), drawn);
  // A window larger than the budget is still drawn whole.
  TextCache::Options tiny = options;
  // One byte is less than any tile takes, yet the tiles shown must outlast EndFrame: the second
  // Get shows as many and the total does not rise.
  tiny.byteBudget = 1;
  TextCache small(Fonts(), tiny);
  const TextCache::Entry& e = small.Get({1, 1}, text, Style(), box, 1, keep, window);
  const std::size_t shown = e.shown.size();
  small.EndFrame();
  EXPECT_EQ(small.Get({1, 1}, text, Style(), box, 1, keep, window).shown.size(), shown);
  EXPECT_EQ(small.TileCount(), shown);
}

}  // namespace
}  // namespace engine
