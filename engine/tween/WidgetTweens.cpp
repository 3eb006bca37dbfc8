/*
 * Builds tweens of single widget values by giving Tweens::To a getter and a setter that hold the
 * widget by reference, with the widget's own handle as the target that ties the tween to its
 * lifetime.
 */
#include "engine/tween/WidgetTweens.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

namespace engine {

Tween WidgetTweens::Fade(CanvasGroup& group, float end, float duration) {
  return Tweens::To([&group] { return group.alpha; }, [&group](float a) { group.alpha = a; }, end,
                    duration, group.Handle());
}

Tween WidgetTweens::Fade(Graphic& graphic, float end, float duration) {
  return Tweens::To([&graphic] { return graphic.color.a; },
                    [&graphic](float a) { graphic.color.a = a; }, end, duration, graphic.Handle());
}

Tween WidgetTweens::ColorTo(Graphic& graphic, Color end, float duration) {
  return Tweens::To([&graphic] { return graphic.color; },
                    [&graphic](Color c) { graphic.color = c; }, end, duration, graphic.Handle());
}

Tween WidgetTweens::FillAmount(Image& image, float end, float duration) {
  return Tweens::To([&image] { return image.fillAmount; },
                    [&image](float f) { image.fillAmount = f; }, end, duration, image.Handle());
}

Tween WidgetTweens::Height(SceneObject& object, float end, float duration) {
  // Both lambdas dereference Rect() without a check, so an object with no rectangle is turned away
  // here with a warning and an empty Tween.
  if (!object.Rect()) {
    Log::Warning(
        fmt::format("tween Height on '{}': the object has no layout rectangle", object.Path()));
    return {};
  }
  // The rectangle lives inside the object, which is the target.
  return Tweens::To([&object] { return object.Rect()->sizeDelta.y; },
                    [&object](float h) { object.Rect()->sizeDelta.y = h; }, end, duration,
                    object.Handle());
}

}  // namespace engine
