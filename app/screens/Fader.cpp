/*
 * Fades a canvas group by setting its starting alpha and handing the rest to a tween, which also
 * carries the caller's completion action.
 */
#include "app/screens/Fader.h"

#include <fmt/format.h>

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/tween/WidgetTweens.h"
#include "engine/ui/CanvasGroup.h"

ENGINE_REGISTER_ENUM(Fader::FadeType,
                     {{"FadeIn", Fader::FadeType::FadeIn}, {"FadeOut", Fader::FadeType::FadeOut}});

void Fader::Fade(FadeType fadeType, float time, float delay, std::function<void()> copleteAction) {
  // Looked up only while the reference is empty, so later fades reuse it.
  if (!canvasGroup) canvasGroup = GetComponent<engine::CanvasGroup>();
  if (!canvasGroup) {
    engine::Log::Error(fmt::format("Fader on {}: no CanvasGroup on the object", Owner().Path()));
    // Without a group nothing fades and copleteAction is not called.
    return;
  }
  const bool in = fadeType == FadeType::FadeIn;
  canvasGroup->alpha = in ? 0.0f : 1.0f;
  auto tween = engine::WidgetTweens::Fade(*canvasGroup, in ? 1.0f : 0.0f, time).SetDelay(delay);
  // An empty function is never attached, since calling one would throw.
  if (copleteAction) tween.OnComplete(std::move(copleteAction));
}

void Fader::Describe(engine::TypeBuilder<Fader>& t) { t.Field("canvasGroup", &Fader::canvasGroup); }

ENGINE_REGISTER_TYPE(Fader);
