#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TextRasterizer.h"

namespace engine {

class FontCache;

// Each text widget's layout, kept until its text, style or box changes, and bitmaps of the
// parts of it that were seen, in tiles of a fixed pixel grid over the box. Only tiles that
// cross the visible part are drawn; tiles stay while they fit in a byte budget, the ones
// seen longest ago going first, so a long text scrolls without drawing everything at once
// and without keeping all of it.
class TextCache {
 public:
  struct Options {
    int tileWidth = 2048, tileHeight = 512;  // output pixels; well under GPU texture limits
    std::size_t byteBudget = std::size_t{32} << 20;
  };
  struct Entry {
    TextLayout layout;
    std::string text;
    TextStyle style;
    Vec2 box;
    float scale = 0;  // of the tiles kept
    TextBox keep;
    // This frame's tiles that have ink, to draw.
    std::vector<TextBitmap> shown;
    std::uint64_t usedInFrame = 0;
  };

  explicit TextCache(FontCache& fonts) : TextCache(fonts, Options{}) {}
  TextCache(FontCache& fonts, const Options& options) : _fonts(&fonts), _options(options) {}

  // The widget's text at `scale`, ink outside `keep` cut off, with the tiles crossing
  // `visible` (both in the box's space) in `shown`.
  const Entry& Get(ObjectHandle owner, std::string_view text, const TextStyle& style, Vec2 box,
                   float scale, const TextBox& keep, const TextBox& visible);
  // Ends a frame: widgets not asked for during it are forgotten, and tiles past the budget
  // are dropped, least recently seen first.
  void EndFrame();

  std::size_t Size() const { return _entries.size(); }
  // How many times a text was set so far.
  std::uint64_t LayoutCount() const { return _layouts; }
  // How many tiles were drawn so far.
  std::uint64_t TileCount() const { return _rasterised; }
  // Pixels kept in tiles, in bytes.
  std::size_t Bytes() const { return _bytes; }

 private:
  struct Tile {
    TextBitmap bitmap;  // no picture: no ink there
    std::uint64_t usedInFrame = 0;
  };
  struct Slot {
    Entry entry;
    std::unordered_map<std::uint64_t, Tile> tiles;  // by row and column
  };
  void DropTiles(Slot& s);

  FontCache* _fonts;
  Options _options;
  std::unordered_map<std::uint64_t, Slot> _entries;
  std::uint64_t _frame = 1;
  std::uint64_t _layouts = 0;
  std::uint64_t _rasterised = 0;
  std::size_t _bytes = 0;
};

}  // namespace engine
