/*
 * Measures and rasterises text with FreeType. The constructor opens up to four faces and keeps
 * their line metrics in ems. Later queries pick a face through the style fallback, and advances
 * and glyph bitmaps are computed on first request, then kept in maps under a packed key. One mutex
 * guards both maps and the FreeType calls made after construction, because loading a glyph or
 * setting a size changes the face itself. A separate process-wide list holds the shared caches,
 * with the newest one in use.
 */
#include "engine/render/FontCache.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include <fmt/format.h>

#include <cmath>
#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace engine {

// Owns one FreeType face. The library must still be alive when this is destroyed.
struct FontCache::Face {
  FT_Face face = nullptr;
  float unitsPerEm = 1;
  float ascender = 0, descender = 0, lineHeight = 0;  // ems
  // Size last set on the face, in 1/64 pixel; 0 until the first glyph is rendered.
  FT_F26Dot6 sizeSet = 0;
  ~Face() {
    if (face) FT_Done_Face(face);
  }
};

namespace {

// Packs style into bits 0-1, the code point from bit 2 and the size from bit 24. Code points need
// at most 21 bits, so the fields cannot overlap: 'A' (65) adds 260 to the style.
std::uint64_t Key(FontStyle style, char32_t c, std::uint32_t size = 0) {
  return (static_cast<std::uint64_t>(size) << 24) | (static_cast<std::uint64_t>(c) << 2) |
         static_cast<std::uint64_t>(style);
}

// FT_Error_String gives null when FreeType was built without its error texts, so the number is the
// fallback.
std::string FtReason(FT_Error e) {
  const char* s = FT_Error_String(e);
  return s ? s : fmt::format("FreeType error {}", static_cast<int>(e));
}

struct SharedState {
  std::mutex mutex;
  std::string dir;
  // Replaced caches stay alive: drawers may still hold references to them.
  std::vector<std::unique_ptr<FontCache>> caches;
};

// Never deleted, so the mutex and the caches outlast the destruction of other statics.
SharedState& TheShared() {
  static SharedState* s = new SharedState;
  return *s;
}

}  // namespace

FontCache::FontCache(const std::string& dir) {
  FT_Library lib = nullptr;
  if (FT_Error e = FT_Init_FreeType(&lib)) {
    _error = "cannot start FreeType: " + FtReason(e);
    return;
  }
  _library = lib;
  for (std::size_t i = 0; i < kFiles.size(); ++i) {
    const std::string file = (std::filesystem::path(dir) / kFiles[i]).string();
    if (!std::filesystem::is_regular_file(file)) {
      // Only the regular face (index 0) is required, so only its failures are recorded as the
      // error.
      if (i == 0) _error = file + ": no such font file";
      continue;
    }
    auto f = std::make_unique<Face>();
    if (FT_Error e = FT_New_Face(lib, file.c_str(), 0, &f->face)) {
      // A face that failed to open must not reach FT_Done_Face in the destructor.
      f->face = nullptr;
      if (i == 0) _error = file + ": not a usable font (" + FtReason(e) + ")";
      continue;
    }
    if (!FT_IS_SCALABLE(f->face)) {
      if (i == 0) _error = file + ": not a scalable font";
      continue;
    }
    FT_Select_Charmap(f->face, FT_ENCODING_UNICODE);
    f->unitsPerEm = static_cast<float>(f->face->units_per_EM);
    f->ascender = static_cast<float>(f->face->ascender) / f->unitsPerEm;
    // FreeType gives the descender as a negative number below the baseline; the sign is turned
    // here. With 2048 units per em, -512 becomes 0.25.
    f->descender = -static_cast<float>(f->face->descender) / f->unitsPerEm;
    f->lineHeight = static_cast<float>(f->face->height) / f->unitsPerEm;
    _faces[i] = std::move(f);
  }
  _ok = _faces[0] != nullptr;
}

FontCache::~FontCache() {
  // Faces go before the library: FT_Done_FreeType destroys any still open, and the members' own
  // destructors would then free them again.
  for (auto& f : _faces) f.reset();
  if (_library) FT_Done_FreeType(static_cast<FT_Library>(_library));
}

FontCache& FontCache::Shared() {
  SharedState& s = TheShared();
  std::lock_guard lock(s.mutex);
  std::string dir = s.dir;
  if (dir.empty()) {
    dir = (std::filesystem::path(Application::DataDir()) / "fonts").string();
#ifdef LANTERNFOLK_BUNDLED_FONTS
    if (!std::filesystem::is_regular_file(std::filesystem::path(dir) / kFiles[0]))
      dir = LANTERNFOLK_BUNDLED_FONTS;
#endif
  }
  // Only the newest cache is compared, so a changed directory takes effect at the next call, and a
  // failure is logged once per cache built.
  if (s.caches.empty() || s.caches.back()->_dir != dir) {
    s.caches.push_back(std::make_unique<FontCache>(dir));
    s.caches.back()->_dir = dir;
    if (!s.caches.back()->Ok())
      Log::Error("fonts: " + s.caches.back()->Error() + "; texts stay blank");
  }
  return *s.caches.back();
}

void FontCache::SetSharedDirectory(std::string dir) {
  SharedState& s = TheShared();
  std::lock_guard lock(s.mutex);
  s.dir = std::move(dir);
}

// Requires the regular face, so callers test _ok first.
FontCache::Face& FontCache::FaceOf(FontStyle style) const {
  const auto i = static_cast<std::size_t>(style);
  if (_faces[i]) return *_faces[i];
  // Bold italic without its file is better bold than plain.
  if (style == FontStyle::BoldItalic && _faces[1]) return *_faces[1];
  return *_faces[0];
}

float FontCache::Ascender(FontStyle style) const { return _ok ? FaceOf(style).ascender : 0; }
float FontCache::Descender(FontStyle style) const { return _ok ? FaceOf(style).descender : 0; }
float FontCache::LineHeight(FontStyle style) const { return _ok ? FaceOf(style).lineHeight : 0; }

float FontCache::Advance(FontStyle style, char32_t c) {
  if (!_ok) return 0;
  std::lock_guard lock(_mutex);
  const auto key = Key(style, c);
  if (auto it = _advances.find(key); it != _advances.end()) return it->second;
  Face& f = FaceOf(style);
  FT_Fixed units = 0;
  const FT_UInt index = FT_Get_Char_Index(f.face, c);
  // Unscaled, so the result is in font units whatever size Glyph set last: 1024 units of 2048 per
  // em give 0.5. A character the font lacks has index 0 and is measured as the missing-glyph
  // shape.
  FT_Get_Advance(f.face, index, FT_LOAD_NO_SCALE, &units);
  const float em = static_cast<float>(units) / f.unitsPerEm;
  _advances.emplace(key, em);
  return em;
}

float FontCache::Kerning(FontStyle style, char32_t left, char32_t right) {
  if (!_ok) return 0;
  Face& f = FaceOf(style);
  if (!FT_HAS_KERNING(f.face)) return 0;
  std::lock_guard lock(_mutex);
  FT_Vector k{};
  FT_Get_Kerning(f.face, FT_Get_Char_Index(f.face, left), FT_Get_Char_Index(f.face, right),
                 FT_KERNING_UNSCALED, &k);
  return static_cast<float>(k.x) / f.unitsPerEm;
}

bool FontCache::HasGlyph(FontStyle style, char32_t c) {
  if (!_ok) return false;
  std::lock_guard lock(_mutex);
  return FT_Get_Char_Index(FaceOf(style).face, c) != 0;
}

const GlyphBitmap& FontCache::Glyph(FontStyle style, char32_t c, float pixelSize) {
  static const GlyphBitmap kNone;
  // Written as a negation so that NaN is refused too.
  if (!_ok || !(pixelSize > 0)) return kNone;
  // Rounded to 1/64 pixel, so sizes that round alike share one bitmap: 16 becomes 1024, and 12.3
  // becomes 787. The cap keeps the value at 262144 or less.
  const auto size = static_cast<FT_F26Dot6>(std::lround(std::min(pixelSize, 4096.0f) * 64));
  std::lock_guard lock(_mutex);
  const auto key = Key(style, c, static_cast<std::uint32_t>(size));
  if (auto it = _glyphs.find(key); it != _glyphs.end()) return it->second;
  // The entry is made before rendering, so a glyph that fails stays cached as an empty bitmap and
  // is not tried again. References into an unordered_map survive later insertions, so the result
  // can be used after the lock is released.
  GlyphBitmap& out = _glyphs[key];
  Face& f = FaceOf(style);
  if (f.sizeSet != size) {
    // At 72 dpi one point is one pixel, so the size can be passed as pixels.
    if (FT_Set_Char_Size(f.face, 0, size, 72, 72) != 0) return out;
    f.sizeSet = size;
  }
  const FT_UInt index = FT_Get_Char_Index(f.face, c);
  if (FT_Load_Glyph(f.face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) return out;
  const FT_GlyphSlot slot = f.face->glyph;
  const FT_Bitmap& bm = slot->bitmap;
  if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) return out;
  out.width = static_cast<int>(bm.width);
  out.height = static_cast<int>(bm.rows);
  out.left = slot->bitmap_left;
  out.top = slot->bitmap_top;
  out.coverage.resize(static_cast<std::size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y) {
    // FreeType's rows are pitch bytes apart, which may be more than the width; the copy drops that
    // padding.
    const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
    std::copy(row, row + out.width,
              out.coverage.begin() + static_cast<std::ptrdiff_t>(y) * out.width);
  }
  return out;
}

}  // namespace engine
