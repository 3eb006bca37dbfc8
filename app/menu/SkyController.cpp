/*
 * Turns a page position into two neighbouring palettes and a blend weight, then writes the blended
 * colours to the images. OnSceneStart has to resolve the images first, since the per-frame
 * colouring works on those cached references. OnFrame repaints only when the position has changed,
 * and UpdateColors can also be called directly with a position that counts from 1.
 */
#include "app/menu/SkyController.h"

#include <fmt/format.h>

#include <cmath>

#include "app/content/IContentValue.h"
#include "app/content/SkyPallet.h"
#include "app/menu/PlanetUIManager.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Image.h"

void SkyController::OnSceneStart() {
  FindImages("Circles", Circles, CircleImages);
  FindImages("Clouds", Clouds, CloudImages);
}

// The number of slots is fixed by images, while the object list may be shorter. A slot without an
// object or an Image is reported here, stays null and is later skipped by Blend.
void SkyController::FindImages(const char* field,
                               const std::vector<engine::Ref<engine::SceneObject>>& objects,
                               std::span<engine::Ref<engine::Image>> images) const {
  for (std::size_t k = 0; k < images.size(); ++k) {
    engine::SceneObject* o = k < objects.size() ? objects[k].Get() : nullptr;
    images[k] = o ? o->GetComponent<engine::Image>() : nullptr;
    if (!o)
      engine::Log::Warning(
          fmt::format("SkyController on {}: {}[{}] is not set", Owner().Path(), field, k));
    else if (!images[k])
      engine::Log::Warning(fmt::format("SkyController on {}: {}[{}] ({}) has no Image",
                                       Owner().Path(), field, k, o->Path()));
  }
}

void SkyController::OnFrame() {
  // This check comes before the choice of carousel, so an English sky also waits for a source.
  if (!contentValueSource) {
    engine::Log::Info("content value source is null");
    return;
  }
  float v = 0;
  if (isEng && PlanetUIManager) {
    v = PlanetUIManager->engContentValue;
  } else {
    if (isEng && !_warnedNoMenu) {
      engine::Log::Warning(fmt::format(
          "SkyController on {}: PlanetUIManager is not set; following contentValueSource",
          Owner().Path()));
      _warnedNoMenu = true;
    }
    v = contentValueSource->ContentValue();
  }
  // Positions count from 1, so page 0 gives 1. As prevColor starts at 0, the first frame on page 0
  // already paints.
  CurColor = v + 1;
  if (CurColor != prevColor) {
    UpdateColors(CurColor);
    prevColor = CurColor;
  }
}

void SkyController::UpdateColors(float colorNum) {
  if (!std::isfinite(colorNum)) {
    engine::Log::Warning(
        fmt::format("SkyController on {}: colour position {} is not a number", Owner().Path(),
                    colorNum));
    return;
  }
  // Page 2.25 arrives as 3.25: the whole part 3 selects palette 2, and 0.25 is the weight towards
  // palette 3.
  const auto n = static_cast<float>(SkyPallets.size());
  const float i = std::trunc(colorNum);
  lerpNum = std::fabs(colorNum - i);
  // With no palettes n is 0 and fmod would give NaN, which must not be cast to an index.
  if (SkyPallets.empty()) return;
  // fmod keeps the dividend's sign and stays exact on whole numbers of any size.
  const auto from = static_cast<std::size_t>(std::fabs(std::fmod(i - 1, n)));
  // Wraps round: with three palettes, the one after palette 2 is palette 0.
  const auto to = static_cast<std::size_t>(std::fmod(static_cast<float>(from) + 1, n));
  const float t = engine::Clamp01(lerpNum);
  const SkyPallet* a = SkyPallets[from].get();
  const SkyPallet* b = SkyPallets[to].get();
  if (!a || !b) return;
  Blend(CircleImages, a->CircleColors, b->CircleColors, t);
  Blend(CloudImages, a->CloudColors, b->CloudColors, t);
}

// Slots pair up by index across the images and both colour lists; where a list is too short, the
// image keeps its present colour.
void SkyController::Blend(std::span<const engine::Ref<engine::Image>> images,
                          const std::vector<engine::Color>& a,
                          const std::vector<engine::Color>& b, float t) {
  for (std::size_t k = 0; k < images.size(); ++k) {
    engine::Image* image = images[k].Get();
    if (!image || k >= a.size() || k >= b.size()) continue;
    image->color = engine::Color::Lerp(a[k], b[k], t);
  }
}

void SkyController::Describe(engine::TypeBuilder<SkyController>& t) {
  t.Field("Circles", &SkyController::Circles)
      .Field("Clouds", &SkyController::Clouds)
      .Field("SkyPallets", &SkyController::SkyPallets)
      .Field("CurColor", &SkyController::CurColor)
      .Field("PlanetUIManager", &SkyController::PlanetUIManager)
      .Field("isEng", &SkyController::isEng)
      .Field("lerpNum", &SkyController::lerpNum)
      .Field("CircleImages", &SkyController::CircleImages)
      .Field("CloudImages", &SkyController::CloudImages)
      .Field("prevColor", &SkyController::prevColor)
      .Field("contentValueSource", &SkyController::contentValueSource)
      .Operation("UpdateColors", &SkyController::UpdateColors);
}

ENGINE_REGISTER_TYPE(SkyController);
