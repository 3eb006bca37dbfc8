/*
 * Tweens a mask's height to that of a target, or sets it to zero at once. Both operations fetch
 * the mask through the same checked lookup, so an unset reference, or an object without a layout
 * rectangle, ends in a logged error and leaves the height alone.
 */
#include "app/screens/HeightChanger.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/tween/Ease.h"
#include "engine/tween/WidgetTweens.h"
#include "engine/ui/Layout.h"

engine::SceneObject* HeightChanger::Mask() const {
  if (!rectTransform) {
    engine::Log::Error(fmt::format("HeightChanger on {}: rectTransform is not set", Owner().Path()));
    return nullptr;
  }
  if (!rectTransform->Rect()) {
    engine::Log::Error(fmt::format("HeightChanger on {}: rectTransform '{}' has no layout rectangle",
                                   Owner().Path(), rectTransform->Path()));
    return nullptr;
  }
  return rectTransform.Get();
}

void HeightChanger::ChangeHeight(float time) {
  engine::SceneObject* mask = Mask();
  if (!mask) return;
  // Tested here and not in Mask(), because Reset has to work without a target.
  if (!target) {
    engine::Log::Error(fmt::format("HeightChanger on {}: target is not set", Owner().Path()));
    return;
  }
  // The target's real height, so a target stretched by its anchors counts too.
  const float height = engine::Layout::Size(*target).y;
  engine::WidgetTweens::Height(*mask, height, time).SetEase(engine::Ease::Linear);
}

void HeightChanger::Reset() {
  // No tween here: the mask collapses at once, so a ChangeHeight that follows starts from a
  // sizeDelta.y of 0.
  if (engine::SceneObject* mask = Mask()) mask->Rect()->sizeDelta.y = 0;
}

void HeightChanger::Describe(engine::TypeBuilder<HeightChanger>& t) {
  t.Field("target", &HeightChanger::target).Field("rectTransform", &HeightChanger::rectTransform);
  t.Operation("ChangeHeight", &HeightChanger::ChangeHeight).Operation("Reset", &HeightChanger::Reset);
}

ENGINE_REGISTER_TYPE(HeightChanger);
