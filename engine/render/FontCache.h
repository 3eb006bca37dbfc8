#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/TextStyle.h"

namespace engine {

// A glyph's coverage image at one pixel size; `left`/`top` place it from the pen on the
// baseline (top is upwards).
struct GlyphBitmap {
  int width = 0, height = 0;
  int left = 0, top = 0;
  std::vector<std::uint8_t> coverage;  // width * height, top row first
};

// The bundled fonts, one face per style, with their metrics and rendered glyphs kept.
// Metrics are unhinted and in ems, so a layout is the same at every drawing scale.
// Safe from any thread.
class FontCache {
 public:
  // The regular, bold, italic and bold-italic files of the bundled family.
  static constexpr std::array<const char*, 4> kFiles = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf",
                                                        "DejaVuSans-Oblique.ttf",
                                                        "DejaVuSans-BoldOblique.ttf"};

  // Faces from `dir`. A missing style falls back to the regular face; without a regular face
  // Ok() is false, Error() says why, and every text measures and draws as nothing.
  explicit FontCache(const std::string& dir);
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // The program's fonts: from the directory set last, else the data directory's "fonts",
  // else the fonts of the source tree the program was built from.
  static FontCache& Shared();
  static void SetSharedDirectory(std::string dir);

  bool Ok() const { return _ok; }
  const std::string& Error() const { return _error; }

  // In ems (multiply by the font size).
  float Ascender(FontStyle style) const;
  float Descender(FontStyle style) const;  // positive, below the baseline
  float LineHeight(FontStyle style) const;
  float Advance(FontStyle style, char32_t c);
  float Kerning(FontStyle style, char32_t left, char32_t right);
  bool HasGlyph(FontStyle style, char32_t c);

  // Rendered at `pixelSize` pixels per em (antialiased, lightly hinted).
  const GlyphBitmap& Glyph(FontStyle style, char32_t c, float pixelSize);

 private:
  struct Face;
  Face& FaceOf(FontStyle style) const;

  mutable std::mutex _mutex;
  void* _library = nullptr;  // FT_Library, kept out of this header
  std::array<std::unique_ptr<Face>, 4> _faces;
  std::string _dir;
  bool _ok = false;
  std::string _error;
  std::unordered_map<std::uint64_t, float> _advances;
  std::unordered_map<std::uint64_t, GlyphBitmap> _glyphs;
};

}  // namespace engine
