/*
 * Decides at scene start whether the screen counts as a tablet's and, if so, centres the rich text
 * on the same object. The decision combines the physical diagonal, worked out from pixels and
 * density, with the ratio of the sides.
 */
#include "app/platform/AlignmentSetup.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/RichText.h"

void AlignmentSetup::Describe(engine::TypeBuilder<AlignmentSetup>&) {}
ENGINE_REGISTER_TYPE(AlignmentSetup);

float AlignmentSetup::DeviceDiagonalSizeInInches() const {
  const float d = engine::Screen::Dpi();
  // A device that does not tell its density has no known size: as if endlessly large.
  if (d == 0) return std::numeric_limits<float>::infinity();
  // Pixels over density give inches: 2560 x 1600 at 320 dpi is 8 by 5, a diagonal of about 9.4.
  const float w = static_cast<float>(engine::Screen::Width()) / d;
  const float h = static_cast<float>(engine::Screen::Height()) / d;
  return std::sqrt(w * w + h * h);
}

bool AlignmentSetup::IsTablet() const {
  const int w = engine::Screen::Width(), h = engine::Screen::Height();
  const int longSide = std::max(w, h), shortSide = std::min(w, h);
  // Integer division drops the fraction, so 1920 x 1080 gives 1 and passes, while 2400 x 1080
  // gives 2 and does not.
  const int ratio = shortSide > 0 ? longSide / shortSide : 0;
  // An infinite diagonal passes the size test, leaving the ratio to decide alone.
  return DeviceDiagonalSizeInInches() > 6.5f && ratio < 2;
}

void AlignmentSetup::OnSceneStart() {
  if (!IsTablet()) return;
  auto* text = GetComponent<engine::RichText>();
  if (!text) {
    engine::Log::Warning("AlignmentSetup on '" + Owner().Path() + "': no rich text to centre");
    return;
  }
  text->alignment = engine::TextAnchor::MiddleCenter;
  engine::Log::Info("Current screen is for tablet. Text should be aligned to center.");
}
