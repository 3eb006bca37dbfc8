#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Image;
class SceneObject;
template <class T>
class TypeBuilder;
}  // namespace engine

// The language panel: slides in from below over a dimming overlay and slides out again.
class LanguagePanel : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> lockScreen;

  void Show();
  void Hide();

  static void Describe(engine::TypeBuilder<LanguagePanel>& t);

 private:
  void StartInLanguagePanelAnimation();
  void StartInLockScreenAnimation();
  void StartOutLanguagePanelAnimation();
  void StartOutLockScreenAnimation();
  engine::Routine SetInactiveWithDelay(float delay);
  engine::Image* PanelImage() const;
  engine::Image* LockImage() const;
};
