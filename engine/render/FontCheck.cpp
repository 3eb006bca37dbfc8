/*
 * Runs one font file through a chain of checks and returns the reason for the first that fails. It
 * uses a FreeType library of its own, released on every return path by a small owning struct.
 * Cheap checks on the file's tables come first, then a few sample characters are rendered at 32
 * pixels and their width and pixels inspected.
 */
#include "engine/render/FontCheck.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <fmt/format.h>

#include <cmath>

namespace engine {
namespace {

std::string Reason(FT_Error e) {
  const char* s = FT_Error_String(e);
  return s ? s : fmt::format("FreeType error {}", static_cast<int>(e));
}

// Encodes code points up to 0xFFFF, in one to three bytes.
std::string Utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // For example 0x416 splits into 0x10 and 0x16, giving the bytes D0 96.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

struct Library {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  ~Library() {
    // The face belongs to the library, so it is released first.
    if (face) FT_Done_Face(face);
    if (lib) FT_Done_FreeType(lib);
  }
};

}  // namespace

std::string CheckFontFile(const std::string& file) {
  Library l;
  if (FT_Error e = FT_Init_FreeType(&l.lib)) return "cannot start FreeType: " + Reason(e);
  if (FT_Error e = FT_New_Face(l.lib, file.c_str(), 0, &l.face)) {
    l.face = nullptr;
    return "not a usable font (" + Reason(e) + ")";
  }
  FT_Face f = l.face;
  if (!FT_IS_SCALABLE(f)) return "not a scalable font";
  if (FT_Select_Charmap(f, FT_ENCODING_UNICODE) != 0) return "no Unicode character map";
  if (f->units_per_EM == 0 || f->ascender <= 0 || f->height <= 0)
    return fmt::format(
        "no line metrics (units per em {}, ascender {}, height {}); texts would "
        "have no height",
        f->units_per_EM, f->ascender, f->height);
  // Four ems is the limit: 8192 for a font of 2048 units per em.
  if (f->height > 4 * f->units_per_EM || f->ascender > 4 * f->units_per_EM)
    return fmt::format("line metrics out of range (height {}, ascender {} for {} units per em)",
                       f->height, f->ascender, f->units_per_EM);
  constexpr int kPixels = 32;
  if (FT_Error e = FT_Set_Pixel_Sizes(f, 0, kPixels))
    return "cannot be set at 32 pixels (" + Reason(e) + ")";
  for (const char32_t c : {U'A', U'g', U'0', U'Ж', U'я'}) {
    const FT_UInt index = FT_Get_Char_Index(f, c);
    // Index 0 is the missing-glyph shape, which often has ink and width, so it has to be caught
    // here and not by the later tests.
    if (index == 0) return fmt::format("no glyph for '{}'", Utf8(c));
    if (FT_Error e = FT_Load_Glyph(f, index, FT_LOAD_RENDER))
      return fmt::format("'{}' does not render ({})", Utf8(c), Reason(e));
    const FT_GlyphSlot slot = f->glyph;
    // The advance is in 1/64 pixel: 1216 is 19 pixels. Up to 128 is accepted.
    const double advance = slot->advance.x / 64.0;
    if (!(advance > 0) || advance > 4 * kPixels)
      return fmt::format("'{}' is {:g} pixels wide at {} pixels; texts would not set", Utf8(c),
                         advance, kPixels);
    const FT_Bitmap& bm = slot->bitmap;
    bool ink = false;
    // Stops at the first non-zero byte; an empty bitmap never enters the loop and so counts as
    // having no ink.
    for (unsigned y = 0; y < bm.rows && !ink; ++y)
      for (unsigned x = 0; x < bm.width && !ink; ++x)
        ink = bm.buffer[static_cast<std::ptrdiff_t>(y) * bm.pitch + x] != 0;
    if (!ink) return fmt::format("'{}' renders without ink; texts would be blank", Utf8(c));
    if (bm.rows > 8 * kPixels || bm.width > 8 * kPixels)
      return fmt::format("'{}' renders {}x{} pixels at {} pixels", Utf8(c), bm.width, bm.rows,
                         kPixels);
  }
  return {};
}

}  // namespace engine
