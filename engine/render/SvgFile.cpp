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

std::string Reason(GError* error) { return error && error->message ? error->message : "unknown"; }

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

}  // namespace

std::shared_ptr<Picture> SvgFile::Decode(std::string_view bytes, const std::string& file,
                                         float scale) {
  Owned o;
  o.handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(bytes.data()), bytes.size(),
                                       &o.error);
  if (!o.handle)
    throw SceneError(fmt::format("{}: not a readable SVG drawing ({})", file, Reason(o.error)));
  double w = 0, h = 0;
  if (!NaturalSize(o.handle, &w, &h))
    throw SceneError(
        fmt::format("{}: the drawing has no size (give it width and height, or a "
                    "viewBox)",
                    file));
  const int width = static_cast<int>(std::ceil(w * scale - 1e-3));
  const int height = static_cast<int>(std::ceil(h * scale - 1e-3));
  if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
    throw SceneError(fmt::format("{}: a {}x{} drawing is out of range (1 to {} pixels a side)",
                                 file, width, height, kMaxSide));

  o.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (cairo_surface_status(o.surface) != CAIRO_STATUS_SUCCESS)
    throw SceneError(fmt::format("{}: no memory for a {}x{} picture", file, width, height));
  o.cr = cairo_create(o.surface);
  const RsvgRectangle viewport{0, 0, w * scale, h * scale};
  if (!rsvg_handle_render_document(o.handle, o.cr, &viewport, &o.error))
    throw SceneError(fmt::format("{}: the drawing cannot be drawn ({})", file, Reason(o.error)));
  cairo_surface_flush(o.surface);

  // Cairo keeps premultiplied 0xAARRGGBB words; pictures are straight R, G, B, A bytes.
  auto picture = std::make_shared<Picture>();
  picture->width = width;
  picture->height = height;
  picture->rgba.resize(static_cast<std::size_t>(width) * height * 4);
  const unsigned char* data = cairo_image_surface_get_data(o.surface);
  const int stride = cairo_image_surface_get_stride(o.surface);
  std::uint8_t* out = picture->rgba.data();
  for (int y = 0; y < height; ++y) {
    const unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < width; ++x, out += 4) {
      std::uint32_t p;
      std::memcpy(&p, row + x * 4, 4);
      const std::uint32_t a = p >> 24;
      auto straight = [a](std::uint32_t c) {
        return static_cast<std::uint8_t>(
            a == 0 ? 0 : std::min<std::uint32_t>(255, (c * 255 + a / 2) / a));
      };
      out[0] = straight((p >> 16) & 0xFF);
      out[1] = straight((p >> 8) & 0xFF);
      out[2] = straight(p & 0xFF);
      out[3] = static_cast<std::uint8_t>(a);
    }
  }
  return picture;
}

}  // namespace engine
