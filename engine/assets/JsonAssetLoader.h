#pragma once
#include <memory>

namespace engine {

class Asset;
struct AssetRequest;

// The pack's JSON assets: prefabs (`{ "root": ... }`) and records (`{ "type": ..., "fields": ...
// }`).
class JsonAssetLoader {
 public:
  static std::shared_ptr<Asset> Load(const AssetRequest& request);
};

}  // namespace engine
