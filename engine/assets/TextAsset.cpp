/*
 * Loads a text file and lets it through only when it is valid UTF-8 within the limits of
 * TextAsset. The order of steps matters: the size is checked first, the byte-order mark is cut
 * off, the encoding is verified, and only then are letters and lines counted, because LongestWord
 * tells letters apart by their UTF-8 lead bytes. Each broken rule ends the load with a SceneError.
 */
#include "engine/assets/TextAsset.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <utility>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/TypeBuilder.h"
#include "engine/scene/SceneError.h"

namespace engine {
namespace {

// Offset of the first byte that breaks UTF-8, or npos.
std::size_t FirstBadByte(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  for (std::size_t i = 0; i < n;) {
    const unsigned char c = p[i];
    int more;
    std::uint32_t cp;
    // The lead byte's high bits give the number of bytes to follow, its low bits the start of the
    // code point. E2 82 AC has two more: 0x2 becomes 0x82, then 0x20AC.
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      more = 1, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      more = 2, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      more = 3, cp = c & 0x07;
    } else {
      // A continuation byte with no lead before it, or a byte from F8 up.
      return i;
    }
    for (int k = 1; k <= more; ++k) {
      if (i + k >= n || (p[i + k] & 0xC0) != 0x80) return i;
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    // Overlong forms, surrogates and values past the last code point.
    static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    // `kMin` is indexed by the number of following bytes: C0 80 decodes to 0, below the 0x80 that
    // two bytes must reach, so it is refused.
    if (cp < kMin[more] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return i;
    i += more + 1;
  }
  return std::string_view::npos;
}

// The longest run of letters between spaces and line breaks, in code points, and where it
// starts.
std::pair<std::size_t, std::size_t> LongestWord(std::string_view s) {
  std::size_t best = 0, bestAt = 0, run = 0, runAt = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      run = 0;
      continue;
    }
    if ((static_cast<unsigned char>(c) & 0xC0) == 0x80) continue;  // inside a letter
    // `run` counts letters while `runAt` is a byte offset: "a bcd" gives {3, 2}. Of equally long
    // words the first is reported.
    if (run++ == 0) runAt = i;
    if (run > best) best = run, bestAt = runAt;
  }
  return {best, bestAt};
}

std::size_t LineOf(std::string_view s, std::size_t at) {
  return 1 + static_cast<std::size_t>(std::count(s.begin(), s.begin() + at, '\n'));
}

}  // namespace

ENGINE_REGISTER_TYPE(TextAsset);

std::shared_ptr<Asset> TextAsset::Load(const AssetRequest& request) {
  auto asset = std::make_shared<TextAsset>();
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(request.file, ec);
  // Checked before reading, so a huge file costs nothing.
  if (!ec && bytes > kMaxBytes)
    throw SceneError(
        fmt::format("{}: a text of {} bytes; at most {}", request.file, bytes, kMaxBytes));
  asset->text = AssetDatabase::ReadFile(request.file);
  // Checked again on what was really read, as the size may have been unavailable above or the file
  // may have grown since.
  if (asset->text.size() > kMaxBytes)
    throw SceneError(fmt::format("{}: a text of {} bytes; at most {}", request.file,
                                 asset->text.size(), kMaxBytes));
  if (asset->text.starts_with("\xEF\xBB\xBF")) asset->text.erase(0, 3);
  if (const auto bad = FirstBadByte(asset->text); bad != std::string_view::npos) {
    const auto line = 1 + std::count(asset->text.begin(), asset->text.begin() + bad, '\n');
    throw SceneError(fmt::format("{}: line {}: not UTF-8 text", request.file, line));
  }
  if (const auto [letters, at] = LongestWord(asset->text); letters > kMaxWord)
    throw SceneError(fmt::format("{}: line {}: a word of {} letters; at most {}", request.file,
                                 LineOf(asset->text, at), letters, kMaxWord));
  // The line of the end offset is the number of lines; a final line break therefore counts one
  // more.
  if (const auto lines = LineOf(asset->text, asset->text.size()); lines > kMaxLines)
    throw SceneError(
        fmt::format("{}: {} lines; a text has at most {}", request.file, lines, kMaxLines));
  return asset;
}

}  // namespace engine
