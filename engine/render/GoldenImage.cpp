/*
 * Compares a drawn picture with a stored PNG, or rewrites that PNG when the environment asks for
 * it. A comparison loads the golden, checks the sizes, then counts the pixels whose worst channel
 * is beyond the tolerance. Each kind of mismatch, including a golden that cannot be read, saves
 * the actual picture and names its path in the message.
 */
#include "engine/render/GoldenImage.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "engine/assets/AssetDatabase.h"
#include "engine/render/PngFile.h"
#include "engine/scene/SceneError.h"

namespace engine {

bool GoldenImage::Updating() {
  // Read from the environment at each call; only the exact value "1" turns updating on.
  const char* v = std::getenv("LANTERNFOLK_UPDATE_GOLDEN");
  return v && std::strcmp(v, "1") == 0;
}

GoldenImage::Result GoldenImage::Compare(const Picture& actual, const std::string& file,
                                         int tolerance, double allowedFraction) {
  Result r;
  std::string error;
  if (Updating()) {
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    r.matches = PngFile::Write(file, actual.width, actual.height, actual.rgba.data(), &error);
    r.message = r.matches ? file + ": rewritten" : error;
    return r;
  }
  // Kept outside the source tree, so a failed run leaves nothing to commit by mistake.
  const std::filesystem::path keptDir =
      std::filesystem::temp_directory_path() / "lanternfolk-golden";
  // "menu.png" is kept as "menu.actual.png".
  const std::string kept =
      (keptDir / std::filesystem::path(file).filename().replace_extension(".actual.png")).string();
  auto keep = [&] {
    std::error_code ec;
    std::filesystem::create_directories(keptDir, ec);
    PngFile::Write(kept, actual.width, actual.height, actual.rgba.data(), &error);
    return fmt::format(" (actual picture: {}; LANTERNFOLK_UPDATE_GOLDEN=1 rewrites the golden)",
                       kept);
  };
  std::shared_ptr<Picture> golden;
  try {
    golden = PngFile::Decode(AssetDatabase::ReadFile(file), file);
  } catch (const SceneError& e) {
    r.message = e.what() + keep();
    return r;
  }
  // Must come before the pixel loop, which indexes both pictures by the golden's size.
  if (golden->width != actual.width || golden->height != actual.height) {
    r.message = fmt::format("{}: {}x{}, but the drawing is {}x{}", file, golden->width,
                            golden->height, actual.width, actual.height) +
                keep();
    return r;
  }
  const std::size_t n = golden->rgba.size();
  for (std::size_t i = 0; i < n; i += 4) {
    int worst = 0;
    // A pixel counts once, by its worst channel: differences of 3, 0, 9 and 0 give 9, which is
    // beyond a tolerance of 8.
    for (std::size_t k = 0; k < 4; ++k)
      worst = std::max(worst, std::abs(int(golden->rgba[i + k]) - int(actual.rgba[i + k])));
    r.maxDelta = std::max(r.maxDelta, worst);
    if (worst > tolerance) ++r.differing;
  }
  // There are four bytes to a pixel. A 100x100 picture at 0.005 allows 50 differing pixels, so 51
  // fail.
  const double allowed = allowedFraction * static_cast<double>(n / 4);
  r.matches = r.differing <= allowed;
  if (r.matches) {
    // A match removes the picture an earlier failed run kept; the error code keeps a failed
    // removal from throwing.
    std::error_code ec;
    std::filesystem::remove(kept, ec);
  } else {
    r.message = fmt::format(
                    "{}: {} pixels differ by more than {} (at most {:.0f} may; the "
                    "largest difference is {})",
                    file, r.differing, tolerance, allowed, r.maxDelta) +
                keep();
  }
  return r;
}

}  // namespace engine
