#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineScheduler.h"

namespace engine {
class CanvasGroup;
class SceneObject;
template <class T>
class TypeBuilder;
}  // namespace engine

class PlanetUIManager;

// The menu hint: a graphic that appears at a start point, shrinks while it fades in, glides
// to a target and starts over, until the user has turned the planets far enough. It sits on
// its own object; its parent is what is shown and hidden.
class Tutorial : public engine::Component {
 public:
  // The carousel position past which the user has learnt the gesture.
  static constexpr float kLearntAt = 0.8f;
  static constexpr float kCycleWait = 1.2f;

  engine::Ref<engine::CanvasGroup> canvasGroup;
  engine::Ref<engine::SceneObject> moveToTransform;
  engine::Ref<engine::SceneObject> startPos;
  engine::Ref<::PlanetUIManager> planetUIManager;

  void ShowTutorial();
  void StopTutorial();

  static void Describe(engine::TypeBuilder<Tutorial>& t);

 protected:
  void OnFrame() override;

 private:
  void PlayAnimation();
  void ScaleDown();
  void MoveToTransform();
  engine::Routine FadeIn();
  // The object shown and hidden: the parent, or the hint itself when it has none.
  engine::SceneObject& Shown() const;
  void SetAlpha(float alpha) const;

  engine::RoutineHandle _fadeIn;
};
