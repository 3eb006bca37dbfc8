#include "engine/render/SvgFile.h"

#include <cairo.h>
#include <fmt/format.h>
#include <librsvg/rsvg.h>

#include <cmath>
#include <cstring>

#include "engine/scene/SceneError.h"

namespace engine {
namespace {

constexpr int kMaxSide = 16384;

struct Owned {
  RsvgHandle* handle = nullptr;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  GError* error = nullptr;
  ~Owned() {
    if (cr) cairo_destroy(cr);
    if (surface) cairo_surface_destroy(surface);
    if (handle) g_object_unref(handle);
    if (error) g_error_free(error);
  }
};

// The parser's message may run over several lines and end in a break; a refusal is one line.
std::string Reason(GError* error) {
  if (!error || !error->message) return "unknown";
  std::string out;
  bool broken = false;
  for (const char* c = error->message; *c; ++c) {
    if (*c == '\n' || *c == '\r') {
      broken = true;
      continue;
    }
    if (broken && !out.empty() && out.back() != ' ') out += ' ';
    broken = false;
    out += *c;
  }
  return out;
}

// The drawing's size in CSS pixels, from width/height or, failing those, the viewBox.
bool NaturalSize(RsvgHandle* handle, double* w, double* h) {
  if (rsvg_handle_get_intrinsic_size_in_pixels(handle, w, h) && *w > 0 && *h > 0) return true;
  gboolean hasWidth = false, hasHeight = false, hasViewBox = false;
  RsvgLength width{}, height{};
  RsvgRectangle viewBox{};
  rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &width, &hasHeight, &height, &hasViewBox,
                                       &viewBox);
  if (!hasViewBox || viewBox.width <= 0 || viewBox.height <= 0) return false;
  *w = viewBox.width;
  *h = viewBox.height;
  return true;
}

// Parses the drawing and sizes it: (w, h) in CSS pixels, (width, height) in output pixels.
void Open(Owned& o, std::string_view bytes, const std::string& file, float scale, double* w,
          double* h, int* width, int* height) {
  o.handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(bytes.data()), bytes.size(),
                                       &o.error);
  if (!o.handle)
    throw SceneError(fmt::format("{}: not a readable SVG drawing ({})", file, Reason(o.error)));
  if (!NaturalSize(o.handle, w, h))
    throw SceneError(
        fmt::format("{}: the drawing has no size (give it width and height, or a "
                    "viewBox)",
                    file));
  *width = static_cast<int>(std::ceil(*w * scale - 1e-3));
  *height = static_cast<int>(std::ceil(*h * scale - 1e-3));
  if (*width < 1 || *height < 1 || *width > kMaxSide || *height > kMaxSide)
    throw SceneError(fmt::format("{}: a {}x{} drawing is out of range (1 to {} pixels a side)",
                                 file, *width, *height, kMaxSide));
}

}  // namespace

std::pair<int, int> SvgFile::Size(std::string_view bytes, const std::string& file, float scale) {
  Owned o;
  double w = 0, h = 0;
  int width = 0, height = 0;
  Open(o, bytes, file, scale, &w, &h, &width, &height);
  return {width, height};
}

std::shared_ptr<Picture> SvgFile::Decode(std::string_view bytes, const std::string& file,
                                         float scale) {
  // Before `o`, so the surface drawing into its pixels goes first.
  auto picture = std::make_shared<Picture>();
  Owned o;
  double w = 0, h = 0;
  int width = 0, height = 0;
  Open(o, bytes, file, scale, &w, &h, &width, &height);

  // Cairo draws straight into the picture's own pixels, which are then converted in place:
  // no second copy of a large drawing is held while it loads.
  picture->width = width;
  picture->height = height;
  picture->scale = scale;
  picture->rgba.resize(static_cast<std::size_t>(width) * height * 4);
  std::uint8_t* data = picture->rgba.data();
  const int stride = width * 4;
  if (cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width) != stride)
    throw SceneError(fmt::format("{}: no memory for a {}x{} picture", file, width, height));
  o.surface = cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, width, height, stride);
  if (cairo_surface_status(o.surface) != CAIRO_STATUS_SUCCESS)
    throw SceneError(fmt::format("{}: no memory for a {}x{} picture", file, width, height));
  o.cr = cairo_create(o.surface);
  const RsvgRectangle viewport{0, 0, w * scale, h * scale};
  if (!rsvg_handle_render_document(o.handle, o.cr, &viewport, &o.error))
    throw SceneError(fmt::format("{}: the drawing cannot be drawn ({})", file, Reason(o.error)));
  cairo_surface_flush(o.surface);

  // Cairo keeps premultiplied 0xAARRGGBB words; pictures are straight R, G, B, A bytes.
  const std::size_t count = static_cast<std::size_t>(width) * height;
  for (std::size_t i = 0; i < count; ++i) {
    std::uint8_t* px = data + i * 4;
    std::uint32_t p;
    std::memcpy(&p, px, 4);
    const std::uint32_t a = p >> 24;
    auto straight = [a](std::uint32_t c) {
      return static_cast<std::uint8_t>(
          a == 0 ? 0 : std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
    };
    px[0] = straight((p >> 16) & 0xFF);
    px[1] = straight((p >> 8) & 0xFF);
    px[2] = straight(p & 0xFF);
    px[3] = static_cast<std::uint8_t>(a);
  }
  return picture;
}

}  // namespace engine
