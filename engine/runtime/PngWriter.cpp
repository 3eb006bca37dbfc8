/*
 * Checks that a frame's buffer matches its size before handing it to the PNG encoder.
 */
#include "engine/runtime/PngWriter.h"

#include "engine/render/PngFile.h"

namespace engine {

bool PngWriter::Write(const std::string& path, const Pixels& pixels, std::string* error) {
  // A 2x3 frame needs exactly 24 bytes; on a mismatch null is passed, so a short buffer is not
  // read past its end.
  const bool whole =
      pixels.width > 0 && pixels.height > 0 &&
      pixels.rgba.size() == static_cast<std::size_t>(pixels.width) * pixels.height * 4;
  return PngFile::Write(path, pixels.width, pixels.height, whole ? pixels.rgba.data() : nullptr,
                        error);
}

}  // namespace engine
