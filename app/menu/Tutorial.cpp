/*
 * Runs the hint as a loop: ShowTutorial activates the shown object, PlayAnimation resets the hint
 * and starts FadeIn, and FadeIn ends by calling PlayAnimation again. The handle in _fadeIn belongs
 * to the current cycle, which lets a restart or a stop cancel it. OnFrame ends the hint once
 * either carousel value passes the threshold.
 */
#include "app/menu/Tutorial.h"

#include <fmt/format.h>

#include "app/menu/PlanetUIManager.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeBuilder.h"
#include "engine/tween/Animate.h"
#include "engine/ui/CanvasGroup.h"

engine::SceneObject& Tutorial::Shown() const {
  engine::SceneObject* parent = Owner().Parent();
  return parent ? *parent : Owner();
}

void Tutorial::SetAlpha(float alpha) const {
  if (engine::CanvasGroup* group = canvasGroup.Get()) group->alpha = alpha;
}

void Tutorial::ShowTutorial() {
  Shown().SetActive(true);
  if (!Owner().ActiveInHierarchy()) {
    engine::Log::Warning(fmt::format(
        "Tutorial on {}: the hint stays hidden by an inactive object above it", Owner().Path()));
    return;
  }
  PlayAnimation();
}

void Tutorial::PlayAnimation() {
  engine::SceneObject& self = Owner();
  // Tweens and routine of the previous cycle must stop before the reset, or they would go on
  // moving, scaling or fading the hint.
  engine::Animate::Stop(self);
  StopRoutine(_fadeIn);
  _fadeIn = {};
  if (const engine::SceneObject* start = startPos.Get())
    self.SetPosition(start->Position());
  else
    engine::Log::Warning(fmt::format("Tutorial on {}: startPos is not set", self.Path()));
  self.SetLocalScale({1, 1, 1});
  SetAlpha(1);
  _fadeIn = StartRoutine(FadeIn());
}

void Tutorial::ScaleDown() { engine::Animate::ScaleTo(Owner(), {0.5f, 0.5f, 0.5f}, 1.0f); }

void Tutorial::MoveToTransform() {
  if (const engine::SceneObject* target = moveToTransform.Get())
    engine::Animate::MoveTo(Owner(), target->Position(), 1.0f);
  else
    engine::Log::Warning(fmt::format("Tutorial on {}: moveToTransform is not set", Owner().Path()));
}

engine::Routine Tutorial::FadeIn() {
  ScaleDown();
  float a = 0;
  do {
    // Adding frame time makes the fade last about one second at any frame rate, matching the scale
    // tween. With frames of 0.25 s the alpha runs 0.25, 0.5, 0.75, 1.0 and the loop ends.
    a += engine::Time::DeltaTime();
    SetAlpha(a);
    co_await engine::NextFrame();
  } while (a < 1);
  MoveToTransform();
  // The glide takes 1.0 s of this 1.2 s wait, so the hint rests about 0.2 s at the target.
  co_await engine::WaitSeconds(kCycleWait);
  // This routine ends here; the next cycle gets a routine of its own.
  _fadeIn = {};
  // The handle is already empty here, so PlayAnimation does not try to stop the routine that is
  // still executing this call.
  if (Owner().ActiveInHierarchy()) PlayAnimation();
}

void Tutorial::StopTutorial() {
  engine::Animate::Stop(Owner());
  StopRoutine(_fadeIn);
  _fadeIn = {};
  Shown().SetActive(false);
}

void Tutorial::OnFrame() {
  const PlanetUIManager* menu = planetUIManager.Get();
  if (menu && (menu->contentValue > kLearntAt || menu->engContentValue > kLearntAt)) StopTutorial();
}

void Tutorial::Describe(engine::TypeBuilder<Tutorial>& t) {
  t.Field("canvasGroup", &Tutorial::canvasGroup)
      .Field("moveToTransform", &Tutorial::moveToTransform)
      .Field("startPos", &Tutorial::startPos)
      .Field("planetUIManager", &Tutorial::planetUIManager)
      .Operation("ShowTutorial", &Tutorial::ShowTutorial)
      .Operation("StopTutorial", &Tutorial::StopTutorial);
}

ENGINE_REGISTER_TYPE(Tutorial);
