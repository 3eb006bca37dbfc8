#include "engine/runtime/PngWriter.h"

#include <fmt/format.h>
#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

namespace engine {
namespace {

struct PngFailure {
  std::string message;
};

void OnPngError(png_structp png, png_const_charp message) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
  failure->message = message;
  png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Kept apart from Write so no C++ object with a destructor lives across setjmp.
bool Encode(std::FILE* file, const Pixels& pixels, PngFailure& failure) {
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
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(pixels.width),
               static_cast<png_uint_32>(pixels.height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  const std::size_t stride = static_cast<std::size_t>(pixels.width) * 4;
  for (int y = 0; y < pixels.height; ++y)
    png_write_row(png, const_cast<png_bytep>(pixels.rgba.data() + y * stride));
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool PngWriter::Write(const std::string& path, const Pixels& pixels, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = fmt::format("cannot write '{}': {}", path, why);
    return false;
  };
  if (pixels.width <= 0 || pixels.height <= 0 ||
      pixels.rgba.size() != static_cast<std::size_t>(pixels.width) * pixels.height * 4)
    return fail("no frame has been drawn");
  // Written beside the target and renamed over it, so a failed write leaves any older file.
  const std::string temp = path + ".part";
  std::FILE* file = std::fopen(temp.c_str(), "wb");
  if (!file) return fail(std::strerror(errno));
  PngFailure failure;
  const bool encoded = Encode(file, pixels, failure);
  const bool closed = std::fclose(file) == 0;
  std::error_code ec;
  if (!encoded || !closed) {
    std::filesystem::remove(temp, ec);
    return fail(encoded ? "the file could not be completed" : failure.message);
  }
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    const std::string why = ec.message();
    std::filesystem::remove(temp, ec);
    return fail(why);
  }
  return true;
}

}  // namespace engine
