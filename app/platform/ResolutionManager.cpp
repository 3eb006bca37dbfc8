/*
 * Looks up a field of view by the screen's pixel size when the scene starts, and leaves the camera
 * alone if no size matches.
 */
#include "app/platform/ResolutionManager.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/Camera.h"

namespace {

bool Same(engine::Vec2 a, engine::Vec2 b) {
  const engine::Vec2 d = a - b;
  // Compares the squared distance, which avoids a square root. Whole-pixel sizes that differ are
  // at least 1 apart, so only equal sizes pass.
  return d.x * d.x + d.y * d.y < 9.9999994e-11f;
}

}  // namespace

void ResolutionManager::Describe(engine::TypeBuilder<ResolutionManager>&) {}
ENGINE_REGISTER_TYPE(ResolutionManager);

void ResolutionManager::ConfigureCamera() {
  const engine::Vec2 screen{static_cast<float>(engine::Screen::Width()),
                            static_cast<float>(engine::Screen::Height())};
  float fov = 0;
  if (Same(screen, iPhone7)) fov = 60;
  if (Same(screen, iPhone10)) fov = 70;
  if (Same(screen, iPad)) fov = 50;
  // Zero marks no match: a 1080 by 1920 screen, or a listed one turned on its side, keeps the
  // camera's own value.
  if (fov == 0) return;
  engine::Camera* camera = engine::Camera::Main();
  if (!camera) {
    engine::Log::Warning("ResolutionManager: no main camera to fit to the screen");
    return;
  }
  camera->fieldOfView = fov;
}
