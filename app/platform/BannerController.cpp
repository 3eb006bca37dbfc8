#include "app/platform/BannerController.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/TypeBuilder.h"

bool BannerController::isShown = false;

void BannerController::OnSceneStart() {
  if (isShown) return;
  if (!banner) {
    // Left unshown, so a controller with a banner in a later scene still shows it.
    engine::Log::Error(fmt::format("BannerController on {}: banner is not set", Owner().Path()));
    return;
  }
  banner->SetActive(true);
  isShown = true;
}

void BannerController::Describe(engine::TypeBuilder<BannerController>& t) {
  t.Field("banner", &BannerController::banner);
}

ENGINE_REGISTER_TYPE(BannerController);
