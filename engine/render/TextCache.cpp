#include "engine/render/TextCache.h"

#include "engine/render/FontCache.h"

namespace engine {

const TextCache::Entry& TextCache::Get(ObjectHandle owner, std::string_view text,
                                       const TextStyle& style, Vec2 box, float scale,
                                       const TextBox& clip) {
  const std::uint64_t key = (static_cast<std::uint64_t>(owner.generation) << 32) | owner.index;
  Entry& e = _entries[key];
  e.usedInFrame = _frame;
  const bool same = e.scale == scale && e.box == box && e.style == style && e.text == text &&
                    e.clip.x == clip.x && e.clip.y == clip.y && e.clip.width == clip.width &&
                    e.clip.height == clip.height;
  if (same) return e;
  e.text = text;
  e.style = style;
  e.box = box;
  e.scale = scale;
  e.clip = clip;
  e.layout = TextLayout(text, style, box, *_fonts);
  e.bitmap = TextRasterizer::Rasterize(e.layout, scale, &clip, *_fonts);
  ++_layouts;
  return e;
}

void TextCache::EndFrame() {
  for (auto it = _entries.begin(); it != _entries.end();) {
    if (it->second.usedInFrame != _frame)
      it = _entries.erase(it);
    else
      ++it;
  }
  ++_frame;
}

}  // namespace engine
