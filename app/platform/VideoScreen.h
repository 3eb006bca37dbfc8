#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/media/VideoPlayer.h"

namespace engine {
template <class T>
class TypeBuilder;
}

// Plays the intro while the main scene loads behind it, and lets the main scene in once the
// video has ended and at least 4.1 s have gone by.
class VideoScreen : public engine::Component {
 public:
  static constexpr int kMainScene = 1;

  engine::Ref<engine::VideoPlayer> videoPlayer;

  static void Describe(engine::TypeBuilder<VideoScreen>& t);

 protected:
  void OnSceneStart() override;

 private:
  engine::Routine Start();
};
