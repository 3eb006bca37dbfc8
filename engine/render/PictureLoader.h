#pragma once
#include <memory>

#include "engine/core/Asset.h"

namespace engine {

struct AssetRequest;

// Loads .png and .svg files of the content pack as Pictures. Registered with the asset
// database when the program starts; Register is there for code that resets the loaders.
class PictureLoader {
 public:
  static void Register();
  static std::shared_ptr<Asset> LoadPng(const AssetRequest& request);
  static std::shared_ptr<Asset> LoadSvg(const AssetRequest& request);
};

}  // namespace engine
