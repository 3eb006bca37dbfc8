#pragma once
#include <memory>
#include <string>

#include "engine/core/Asset.h"

namespace engine {

struct AssetRequest;

// A text file of the pack (.txt, .md), UTF-8 without its byte-order mark.
class TextAsset : public Asset {
 public:
  std::string text;

  // The loader; refuses bytes that are not UTF-8, naming the line.
  static std::shared_ptr<Asset> Load(const AssetRequest& request);
};

}  // namespace engine
