/*
 * Judges the screen by height over width alone: 2688 / 1242 is about 2.16 and passes, 2208 / 1242
 * is about 1.78 and fails.
 */
#include "app/platform/ResolutionChecker.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"

bool ResolutionChecker::IsIPhone10() {
  const float r =
      static_cast<float>(engine::Screen::Height()) / static_cast<float>(engine::Screen::Width());
  engine::Log::Info(fmt::format("screenRation = {}", r));
  return r > 2.1f && r < 2.2f;
}
