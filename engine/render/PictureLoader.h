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
  // Drawings are rasterised at the size they are drawn: `scale` output pixels per canvas
  // pixel. Set once the screen is known, before the first drawing loads.
  static void SetDrawScale(float scale);
  static float DrawScale();
  // Pictures are decoded when first drawn; a pack check wants every file decoded at load, so
  // a file whose pixels cannot be read is refused there. Off by default.
  static void SetDecodeOnLoad(bool decode);
};

}  // namespace engine
