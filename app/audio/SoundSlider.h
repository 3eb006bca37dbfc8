#pragma once
#include <limits>

#include "app/audio/SoundTypes.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class MusicManager;
namespace engine {
class Button;
class SceneObject;
class Slider;
template <class T>
class TypeBuilder;
}  // namespace engine

// A music or voice volume slider that grows out of its collapsed button and folds back by
// itself after TimeToHide seconds without a change.
class SoundSlider : public engine::Component {
 public:
  engine::Ref<::MusicManager> MusicManager;
  SoundTypes SoundToControl = SoundTypes::Music;
  engine::Ref<engine::Button> CollapsedButton;
  engine::Ref<engine::SceneObject> FakeButton;
  engine::Ref<engine::SceneObject> Handle;
  float TimeToHide = 5;

  void Show();
  void Hide();
  void HideWithAnimation();
  void StartAppearAnimation();

  static void Describe(engine::TypeBuilder<SoundSlider>& t);

 protected:
  void OnSceneStart() override;
  void OnFrame() override;

 private:
  void SetValueAccordingToVolume();
  engine::Slider* OwnSlider() const;
  void PlaceFakeButton();

  float curTimeToHide = 0;
};
