#include "engine/render/PictureLoader.h"

#include <atomic>
#include <cmath>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/PngFile.h"
#include "engine/render/SvgFile.h"

namespace engine {

ENGINE_REGISTER_TYPE(Picture);

namespace {
// Loads run on pool workers too.
std::atomic<float> gDrawScale{1.0f};
[[maybe_unused]] const bool kRegistered = (PictureLoader::Register(), true);
}  // namespace

void PictureLoader::Register() {
  AssetDatabase::RegisterLoader(".png", &PictureLoader::LoadPng);
  AssetDatabase::RegisterLoader(".svg", &PictureLoader::LoadSvg);
}

std::shared_ptr<Asset> PictureLoader::LoadPng(const AssetRequest& request) {
  return PngFile::Decode(AssetDatabase::ReadFile(request.file), request.file);
}

std::shared_ptr<Asset> PictureLoader::LoadSvg(const AssetRequest& request) {
  return SvgFile::Decode(AssetDatabase::ReadFile(request.file), request.file, DrawScale());
}

void PictureLoader::SetDrawScale(float scale) {
  gDrawScale.store(scale > 0 && std::isfinite(scale) ? scale : 1.0f);
}

float PictureLoader::DrawScale() { return gDrawScale.load(); }

}  // namespace engine
