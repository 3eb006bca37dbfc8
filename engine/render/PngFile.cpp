/*
 * Reads PNGs with libpng's simplified API and writes them with its row-by-row API. Reading goes
 * through a shared header step that bounds the size before any pixel memory is allocated, and
 * failures are thrown. Writing reports failure by its return value and replaces the target only
 * once a complete file has been closed.
 */
#include "engine/render/PngFile.h"

#include <fmt/format.h>
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "engine/scene/SceneError.h"

namespace engine {
namespace {

// Past this a "picture" is a broken or hostile file, not art for a phone screen.
constexpr png_uint_32 kMaxSide = 16384;

struct PngFailure {
  std::string message;
};

// libpng requires that an error handler does not return, so this one stores the text and jumps
// back to the setjmp in Encode.
void OnPngError(png_structp png, png_const_charp message) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
  failure->message = message;
  png_longjmp(png, 1);
}

// Replaces libpng's default handler, which prints warnings to stderr.
void OnPngWarning(png_structp, png_const_charp) {}

// Kept apart from Write so no C++ object with a destructor lives across setjmp.
bool Encode(std::FILE* file, int width, int height, const std::uint8_t* rgba, PngFailure& failure) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, OnPngError, OnPngWarning);
  if (!png) {
    failure.message = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    failure.message = "out of memory";
    return false;
  }
  // A libpng error in the calls below arrives here as a second, non-zero return, so the structs
  // are freed in this one place.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  // Rows are packed without padding: 100 pixels take 400 bytes.
  const std::size_t stride = static_cast<std::size_t>(width) * 4;
  for (int y = 0; y < height; ++y) png_write_row(png, const_cast<png_bytep>(rgba + y * stride));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

namespace {

// Reads the header; the caller frees the image.
void Begin(png_image& image, std::string_view bytes, const std::string& file) {
  // The simplified API expects a zeroed struct with its version set before the first call.
  image = png_image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
    throw SceneError(fmt::format("{}: not a readable PNG picture ({})", file, image.message));
  if (image.width == 0 || image.height == 0 || image.width > kMaxSide || image.height > kMaxSide) {
    png_image_free(&image);
    throw SceneError(fmt::format("{}: a {}x{} picture is out of range (1 to {} pixels a side)",
                                 file, image.width, image.height, kMaxSide));
  }
}

}  // namespace

std::pair<int, int> PngFile::Size(std::string_view bytes, const std::string& file) {
  png_image image;
  Begin(image, bytes, file);
  const std::pair<int, int> size{static_cast<int>(image.width), static_cast<int>(image.height)};
  // Only the header was read, so libpng's state has to be freed by hand.
  png_image_free(&image);
  return size;
}

std::shared_ptr<Picture> PngFile::Decode(std::string_view bytes, const std::string& file) {
  png_image image;
  Begin(image, bytes, file);
  // Must be set before PNG_IMAGE_SIZE, which depends on it. At four bytes a pixel the largest
  // accepted picture takes 1,073,741,824 bytes, which still fits in 32 bits.
  image.format = PNG_FORMAT_RGBA;
  auto picture = std::make_shared<Picture>();
  picture->width = static_cast<int>(image.width);
  picture->height = static_cast<int>(image.height);
  picture->rgba.resize(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means packed rows. On success this call also frees libpng's state.
  if (!png_image_finish_read(&image, nullptr, picture->rgba.data(), 0, nullptr)) {
    const std::string why = image.message;
    png_image_free(&image);
    throw SceneError(fmt::format("{}: broken PNG data ({})", file, why));
  }
  return picture;
}

// On failure the reason goes to `error` if it is given; on success `error` is left untouched.
bool PngFile::Write(const std::string& path, int width, int height, const std::uint8_t* rgba,
                    std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = fmt::format("cannot write '{}': {}", path, why);
    return false;
  };
  if (width <= 0 || height <= 0 || !rgba) return fail("no frame has been drawn");
  // Written beside the target and renamed over it, so a failed write leaves any older file.
  const std::string temp = path + ".part";
  std::FILE* file = std::fopen(temp.c_str(), "wb");
  if (!file) return fail(std::strerror(errno));
  PngFailure failure;
  const bool encoded = Encode(file, width, height, rgba, failure);
  // Closing flushes the last buffered bytes, so a full disk may show only here. The file is closed
  // even when encoding failed.
  const bool closed = std::fclose(file) == 0;
  std::error_code ec;
  if (!encoded || !closed) {
    std::filesystem::remove(temp, ec);
    return fail(encoded ? "the file could not be completed" : failure.message);
  }
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    // The message is taken first because the removal below overwrites ec.
    const std::string why = ec.message();
    std::filesystem::remove(temp, ec);
    return fail(why);
  }
  return true;
}

}  // namespace engine
