#include "engine/render/TextRasterizer.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/render/FontCache.h"

namespace engine {
namespace {

struct Placed {
  const GlyphBitmap* bitmap;
  int x, y;  // top-left, output pixels from the box's top-left
  Color color;
};

std::uint8_t ToByte(float v) { return static_cast<std::uint8_t>(std::lround(Clamp01(v) * 255)); }

}  // namespace

TextBitmap TextRasterizer::Rasterize(const TextLayout& layout, float scale, const TextBox* clip,
                                     FontCache& fonts) {
  TextBitmap out;
  if (!(scale > 0)) return out;
  std::vector<Placed> placed;
  int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
  for (const LaidGlyph& g : layout.Glyphs()) {
    if (g.code == ' ' || g.code == '\t' || g.color.a <= 0) continue;
    const GlyphBitmap& bm = fonts.Glyph(g.style, g.code, g.size * scale);
    if (bm.width == 0 || bm.height == 0) continue;
    const int x = static_cast<int>(std::lround(g.origin.x * scale)) + bm.left;
    const int y = static_cast<int>(std::lround(g.origin.y * scale)) - bm.top;
    placed.push_back({&bm, x, y, g.color});
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    maxX = std::max(maxX, x + bm.width);
    maxY = std::max(maxY, y + bm.height);
  }
  if (placed.empty()) return out;
  if (clip) {
    minX = std::max(minX, static_cast<int>(std::floor(clip->x * scale)));
    minY = std::max(minY, static_cast<int>(std::floor(clip->y * scale)));
    maxX = std::min(maxX, static_cast<int>(std::ceil(clip->Right() * scale)));
    maxY = std::min(maxY, static_cast<int>(std::ceil(clip->Bottom() * scale)));
    if (maxX <= minX || maxY <= minY) return out;
  }
  const int w = maxX - minX, h = maxY - minY;

  // Composited premultiplied, so overlapping glyphs of different colours mix properly.
  std::vector<float> premul(static_cast<std::size_t>(w) * h * 4, 0.0f);
  for (const Placed& p : placed) {
    const GlyphBitmap& bm = *p.bitmap;
    const int x0 = std::max(p.x, minX), x1 = std::min(p.x + bm.width, maxX);
    const int y0 = std::max(p.y, minY), y1 = std::min(p.y + bm.height, maxY);
    for (int y = y0; y < y1; ++y) {
      const std::uint8_t* cov = &bm.coverage[static_cast<std::size_t>(y - p.y) * bm.width];
      float* dst = &premul[(static_cast<std::size_t>(y - minY) * w + (x0 - minX)) * 4];
      for (int x = x0; x < x1; ++x, dst += 4) {
        const float a = p.color.a * static_cast<float>(cov[x - p.x]) / 255.0f;
        if (a <= 0) continue;
        const float keep = 1 - a;
        dst[0] = p.color.r * a + dst[0] * keep;
        dst[1] = p.color.g * a + dst[1] * keep;
        dst[2] = p.color.b * a + dst[2] * keep;
        dst[3] = a + dst[3] * keep;
      }
    }
  }
  auto picture = std::make_shared<Picture>();
  picture->width = w;
  picture->height = h;
  picture->rgba.resize(premul.size());
  // Empty pixels take the first glyph's colour, so filtering near edges pulls in no black.
  const Color blank = placed.front().color;
  for (std::size_t i = 0; i < premul.size(); i += 4) {
    const float a = premul[i + 3];
    if (a <= 0) {
      picture->rgba[i] = ToByte(blank.r);
      picture->rgba[i + 1] = ToByte(blank.g);
      picture->rgba[i + 2] = ToByte(blank.b);
      picture->rgba[i + 3] = 0;
      continue;
    }
    picture->rgba[i] = ToByte(premul[i] / a);
    picture->rgba[i + 1] = ToByte(premul[i + 1] / a);
    picture->rgba[i + 2] = ToByte(premul[i + 2] / a);
    picture->rgba[i + 3] = ToByte(a);
  }
  out.picture = std::move(picture);
  out.area = {minX / scale, minY / scale, w / scale, h / scale};
  return out;
}

}  // namespace engine
