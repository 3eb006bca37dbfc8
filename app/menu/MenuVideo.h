#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/RoutineScheduler.h"

namespace engine {
class VideoPlayer;
template <class T>
class TypeBuilder;
}  // namespace engine

// The video of the side menu: starts from the beginning when the menu opens and, while kept
// running, starts again past its opening whenever it has run out.
class MenuVideo : public engine::Component {
 public:
  // Where a rerun starts: the opening is shown once per opening of the menu.
  static constexpr double kRestartAt = 2.1;
  // How long after Show the video is kept running.
  static constexpr float kKeepAliveAfter = 0.3f;

  engine::Ref<engine::VideoPlayer> videoPlayer;

  void Show();
  void PauseWithDelay(float delay);

  bool IsShowing() const { return isShowing; }

  static void Describe(engine::TypeBuilder<MenuVideo>& t);

 protected:
  void OnFrame() override;

 private:
  void Pause();
  engine::Routine MarkAsShowing();

  bool isShowing = false;
  engine::RoutineHandle _marking;
};
