#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "engine/core/Asset.h"

namespace engine {

struct AssetRequest;

// A text file of the pack (.txt, .md), UTF-8 without its byte-order mark.
class TextAsset : public Asset {
 public:
  std::string text;

  // Far past any real text, and short of what a hostile file needs to exhaust memory when it
  // is laid out: bytes, letters between spaces (markup included), lines.
  static constexpr std::size_t kMaxBytes = 1 << 20;
  static constexpr std::size_t kMaxWord = 500;
  static constexpr std::size_t kMaxLines = 10'000;

  // The loader; refuses bytes that are not UTF-8, naming the line, and texts past the limits.
  static std::shared_ptr<Asset> Load(const AssetRequest& request);
};

}  // namespace engine
