#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Object.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TextRasterizer.h"

namespace engine {

class FontCache;

// Each text widget's layout and bitmap, kept until its text, style, box, drawing scale or clip
// changes, so a text that stays the same is set and drawn into a bitmap once.
class TextCache {
 public:
  struct Entry {
    TextLayout layout;
    TextBitmap bitmap;
    std::string text;
    TextStyle style;
    Vec2 box;
    float scale = 0;
    TextBox clip;
    std::uint64_t usedInFrame = 0;
  };

  explicit TextCache(FontCache& fonts) : _fonts(&fonts) {}

  const Entry& Get(ObjectHandle owner, std::string_view text, const TextStyle& style, Vec2 box,
                   float scale, const TextBox& clip);
  // Ends a frame: widgets not asked for during it are forgotten.
  void EndFrame();

  std::size_t Size() const { return _entries.size(); }
  // How many times a text was set so far.
  std::uint64_t LayoutCount() const { return _layouts; }

 private:
  FontCache* _fonts;
  std::unordered_map<std::uint64_t, Entry> _entries;
  std::uint64_t _frame = 1;
  std::uint64_t _layouts = 0;
};

}  // namespace engine
