/*
 * Turns a finished text layout into an RGBA picture cut to its visible ink. The clip-box overload
 * converts canvas units to whole pixels and hands over to the pixel-region overload, which works
 * in two passes. The first fetches and clips the glyph bitmaps while growing the ink bounds; the
 * second fills a picture of that size and blends the kept glyphs in layout order. When no ink
 * survives, the returned picture is null.
 */
#include "engine/render/TextRasterizer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/FontCache.h"

namespace engine {
namespace {

// A glyph that survived clipping, kept for the blending pass. The bitmap is pointed to, not
// copied, so it must stay valid while later glyphs are fetched from the cache.
struct Placed {
  const GlyphBitmap* bitmap;
  int x, y;  // top-left, output pixels from the box's top-left
  std::uint8_t r, g, b, a;
};

std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255)); }

bool Inked(const LaidGlyph& g) { return g.code != ' ' && g.code != '\t' && g.color.a > 0; }

// `src` of alpha `a` over `dst` of alpha `da`, both straight, 0..255.
std::uint8_t Over(int src, int a, int dst, int da, int outA) {
  // Equal colours return untouched, so overlapping glyphs of one colour pick up no rounding drift.
  if (src == dst) return static_cast<std::uint8_t>(src);
  // The weighted sum is divided by the resulting alpha because colours are not premultiplied.
  // White at alpha 128 over opaque black gives (8323200 + 32512) / 65025 = 128.
  const int num = src * a * 255 + dst * da * (255 - a);
  const int den = outA * 255;
  return static_cast<std::uint8_t>(std::min(255, (num + den / 2) / den));
}

}  // namespace

TextBitmap TextRasterizer::Rasterize(const TextLayout& layout, float scale, const TextBox* clip,
                                     FontCache& fonts) {
  PixelRect region;
  if (clip && scale > 0) {
    // Rounding outwards keeps partly covered pixels: at scale 1.5, a clip from 1 to 3 becomes
    // pixels 1 to 5. Without a clip the region keeps its huge defaults.
    region.x0 = static_cast<int>(std::floor(clip->x * scale));
    region.y0 = static_cast<int>(std::floor(clip->y * scale));
    region.x1 = static_cast<int>(std::ceil(clip->Right() * scale));
    region.y1 = static_cast<int>(std::ceil(clip->Bottom() * scale));
  }
  return Rasterize(layout, scale, region, fonts);
}

TextBitmap TextRasterizer::Rasterize(const TextLayout& layout, float scale, const PixelRect& region,
                                     FontCache& fonts) {
  TextBitmap out;
  // Written as a negation so that a NaN scale is refused too.
  if (!(scale > 0) || region.Empty()) return out;
  const auto& glyphs = layout.Glyphs();
  // Empty pixels take the text's first inked colour, so filtering near edges (and across
  // tiles) pulls in no black.
  const LaidGlyph* first = nullptr;
  for (const LaidGlyph& g : glyphs)
    if (Inked(g)) {
      first = &g;
      break;
    }
  if (!first) return out;

  std::vector<Placed> placed;
  int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
  for (const TextLine& line : layout.Lines()) {
    // A line's ink may reach past its cell; a line height either side is ample.
    const float pad = line.height;
    if ((line.top + line.height + pad) * scale < region.y0 || (line.top - pad) * scale > region.y1)
      continue;
    for (int i = line.first; i < line.first + line.count; ++i) {
      const LaidGlyph& g = glyphs[i];
      if (!Inked(g)) continue;
      const GlyphBitmap& bm = fonts.Glyph(g.style, g.code, g.size * scale);
      if (bm.width == 0 || bm.height == 0) continue;
      // The origin is rounded before the bitmap's offset is added, so glyphs land on whole pixels.
      // The top offset is subtracted because output y grows downwards.
      const int x = static_cast<int>(std::lround(g.origin.x * scale)) + bm.left;
      const int y = static_cast<int>(std::lround(g.origin.y * scale)) - bm.top;
      const int x0 = std::max(x, region.x0), x1 = std::min(x + bm.width, region.x1);
      const int y0 = std::max(y, region.y0), y1 = std::min(y + bm.height, region.y1);
      if (x1 <= x0 || y1 <= y0) continue;
      placed.push_back(
          {&bm, x, y, ToByte(g.color.r), ToByte(g.color.g), ToByte(g.color.b), ToByte(g.color.a)});
      minX = std::min(minX, x0);
      minY = std::min(minY, y0);
      maxX = std::max(maxX, x1);
      maxY = std::max(maxY, y1);
    }
  }
  if (placed.empty()) return out;
  const int w = maxX - minX, h = maxY - minY;

  auto picture = std::make_shared<Picture>();
  picture->width = w;
  picture->height = h;
  picture->rgba.resize(static_cast<std::size_t>(w) * h * 4);
  {
    const std::uint8_t blank[4] = {ToByte(first->color.r), ToByte(first->color.g),
                                   ToByte(first->color.b), 0};
    std::uint8_t* px = picture->rgba.data();
    for (std::size_t i = 0, n = picture->rgba.size(); i < n; i += 4)
      std::copy(blank, blank + 4, px + i);
  }
  for (const Placed& p : placed) {
    const GlyphBitmap& bm = *p.bitmap;
    // A glyph cut by the region can start left of or above the picture; clamping to the ink bounds
    // keeps both the coverage and the pixel index in range.
    const int x0 = std::max(p.x, minX), x1 = std::min(p.x + bm.width, maxX);
    const int y0 = std::max(p.y, minY), y1 = std::min(p.y + bm.height, maxY);
    for (int y = y0; y < y1; ++y) {
      const std::uint8_t* cov = &bm.coverage[static_cast<std::size_t>(y - p.y) * bm.width];
      std::uint8_t* dst =
          &picture->rgba[(static_cast<std::size_t>(y - minY) * w + (x0 - minX)) * 4];
      for (int x = x0; x < x1; ++x, dst += 4) {
        // Adding 127 rounds to nearest: alpha 128 with coverage 128 gives 16511 / 255 = 64.
        const int a = (p.a * cov[x - p.x] + 127) / 255;
        if (a == 0) continue;
        const int da = dst[3];
        // Over an empty pixel the fill colour must not count, and full alpha hides what is below,
        // so both cases store the glyph's colour directly.
        if (da == 0 || a == 255) {
          dst[0] = p.r;
          dst[1] = p.g;
          dst[2] = p.b;
          dst[3] = static_cast<std::uint8_t>(a);
          continue;
        }
        const int outA = a + (da * (255 - a) + 127) / 255;
        dst[0] = Over(p.r, a, dst[0], da, outA);
        dst[1] = Over(p.g, a, dst[1], da, outA);
        dst[2] = Over(p.b, a, dst[2], da, outA);
        dst[3] = static_cast<std::uint8_t>(std::min(255, outA));
      }
    }
  }
  out.picture = std::move(picture);
  // Back to canvas units: at scale 2, minX 10 and width 30 become 5 and 15.
  out.area = {minX / scale, minY / scale, w / scale, h / scale};
  return out;
}

}  // namespace engine
