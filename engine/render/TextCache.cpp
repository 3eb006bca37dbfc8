/*
 * Keeps one slot per owner, holding its laid-out text and the bitmaps drawn from it, so an
 * unchanged text costs neither a new layout nor new pixels. Get compares the request with the
 * slot, throws away what no longer fits and rasterises the missing tiles under the visible area.
 * EndFrame then forgets owners that were not asked for and trims the tiles to the budget. Both
 * rely on the frame number stamped on entries and tiles, and on a byte total that has to follow
 * every tile added or removed.
 */
#include "engine/render/TextCache.h"

#include <algorithm>
#include <cmath>

#include "engine/render/FontCache.h"

namespace engine {
namespace {

std::size_t BytesOf(const TextBitmap& b) { return b.picture ? b.picture->rgba.size() : 0; }

bool SameBox(const TextBox& a, const TextBox& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Rounds down for negative a as well, given b > 0: FloorDiv(-1, 512) is -(512 / 512) = -1, where
// plain division gives 0.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

void TextCache::DropTiles(Slot& s) {
  for (const auto& [key, tile] : s.tiles) _bytes -= BytesOf(tile.bitmap);
  s.tiles.clear();
}

const TextCache::Entry& TextCache::Get(ObjectHandle owner, std::string_view text,
                                       const TextStyle& style, Vec2 box, float scale,
                                       const TextBox& keep, const TextBox& visible) {
  // The generation is part of the key, so a new object that reuses an index does not get the old
  // one's text.
  const std::uint64_t key = (static_cast<std::uint64_t>(owner.generation) << 32) | owner.index;
  Slot& s = _entries[key];
  Entry& e = s.entry;
  // Frames count from 1, so 0 marks a slot that was just created.
  const bool fresh = e.usedInFrame == 0;
  e.usedInFrame = _frame;
  e.shown.clear();
  const bool sameText = !fresh && e.box == box && e.style == style && e.text == text;
  if (!sameText) {
    e.text = text;
    e.style = style;
    e.box = box;
    e.layout = TextLayout(text, style, box, *_fonts);
    ++_layouts;
    DropTiles(s);
  } else if (e.scale != scale || !SameBox(e.keep, keep)) {
    // The layout still holds, but scale and `keep` fix the grid's origin and edges, so the old
    // tiles would land on wrong pixels.
    DropTiles(s);
  }
  e.scale = scale;
  e.keep = keep;
  if (!(scale > 0)) return e;

  // The tile grid starts at the kept area's first pixel.
  const int ox = static_cast<int>(std::floor(keep.x * scale));
  const int oy = static_cast<int>(std::floor(keep.y * scale));
  const int ex = static_cast<int>(std::ceil(keep.Right() * scale));
  const int ey = static_cast<int>(std::ceil(keep.Bottom() * scale));
  // Clamped before rounding: a nearly flat transform sees far past the box.
  auto clamped = [](float v, int lo, int hi) {
    // The negated test also sends NaN to `lo`, so the cast sees no value outside int.
    return !(v >= static_cast<float>(lo)) ? lo
           : v > static_cast<float>(hi)   ? hi
                                          : static_cast<int>(v);
  };
  const int vx0 = clamped(std::floor(visible.x * scale), ox, ex);
  const int vy0 = clamped(std::floor(visible.y * scale), oy, ey);
  const int vx1 = clamped(std::ceil(visible.Right() * scale), ox, ex);
  const int vy1 = clamped(std::ceil(visible.Bottom() * scale), oy, ey);
  if (vx1 <= vx0 || vy1 <= vy0) return e;
  const int tw = std::max(1, _options.tileWidth), th = std::max(1, _options.tileHeight);
  // The end is exclusive, hence the -1: with 2048-pixel tiles, a view of pixels 0 to 2048 needs
  // column 0 alone.
  const int c0 = FloorDiv(vx0 - ox, tw), c1 = FloorDiv(vx1 - 1 - ox, tw);
  const int r0 = FloorDiv(vy0 - oy, th), r1 = FloorDiv(vy1 - 1 - oy, th);
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) {
      const std::uint64_t tileKey =
          (static_cast<std::uint64_t>(static_cast<std::uint32_t>(r)) << 32) |
          static_cast<std::uint32_t>(c);
      auto [it, added] = s.tiles.try_emplace(tileKey);
      Tile& t = it->second;
      if (added) {
        PixelRect region{ox + c * tw, oy + r * th, std::min(ex, ox + (c + 1) * tw),
                         std::min(ey, oy + (r + 1) * th)};
        t.bitmap = TextRasterizer::Rasterize(e.layout, scale, region, *_fonts);
        _bytes += BytesOf(t.bitmap);
        ++_rasterised;
      }
      t.usedInFrame = _frame;
      if (t.bitmap.picture) e.shown.push_back(t.bitmap);
    }
  return e;
}

void TextCache::EndFrame() {
  for (auto it = _entries.begin(); it != _entries.end();) {
    if (it->second.entry.usedInFrame != _frame) {
      DropTiles(it->second);
      it = _entries.erase(it);
    } else {
      ++it;
    }
  }
  if (_bytes > _options.byteBudget) {
    // Oldest first; what this frame shows stays, whatever it costs.
    std::vector<std::pair<std::uint64_t, std::pair<Slot*, std::uint64_t>>> old;
    // Tiles without ink take no bytes, so dropping them would gain nothing; they stay and spare
    // another rasterising.
    for (auto& [key, slot] : _entries)
      for (auto& [tileKey, tile] : slot.tiles)
        if (tile.usedInFrame != _frame && tile.bitmap.picture)
          old.push_back({tile.usedInFrame, {&slot, tileKey}});
    std::sort(old.begin(), old.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [used, where] : old) {
      if (_bytes <= _options.byteBudget) break;
      auto it = where.first->tiles.find(where.second);
      _bytes -= BytesOf(it->second.bitmap);
      where.first->tiles.erase(it);
    }
  }
  ++_frame;
}

}  // namespace engine
