#include "engine/assets/TextAsset.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstdint>
#include <string_view>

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
      return i;
    }
    for (int k = 1; k <= more; ++k) {
      if (i + k >= n || (p[i + k] & 0xC0) != 0x80) return i;
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    // Overlong forms, surrogates and values past the last code point.
    static constexpr std::uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    if (cp < kMin[more] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return i;
    i += more + 1;
  }
  return std::string_view::npos;
}

}  // namespace

ENGINE_REGISTER_TYPE(TextAsset);

std::shared_ptr<Asset> TextAsset::Load(const AssetRequest& request) {
  auto asset = std::make_shared<TextAsset>();
  asset->text = AssetDatabase::ReadFile(request.file);
  if (asset->text.starts_with("\xEF\xBB\xBF")) asset->text.erase(0, 3);
  if (const auto bad = FirstBadByte(asset->text); bad != std::string_view::npos) {
    const auto line = 1 + std::count(asset->text.begin(), asset->text.begin() + bad, '\n');
    throw SceneError(fmt::format("{}: line {}: not UTF-8 text", request.file, line));
  }
  return asset;
}

}  // namespace engine
