#include "app/platform/VideoScreen.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/scene/Scenes.h"

void VideoScreen::OnSceneStart() { StartRoutine(Start()); }

engine::Routine VideoScreen::Start() {
  co_await engine::WaitSeconds{0.1f};
  if (videoPlayer) {
    videoPlayer->Play();
  } else {
    // No intro to show: it counts as ended, so only the minimum time holds the switch.
    engine::Log::Warning(fmt::format("VideoScreen on {}: videoPlayer is not set", Owner().Path()));
  }
  co_await engine::EndOfFrame{};
  auto load = engine::Scenes::LoadAsync(kMainScene, /*holdActivation=*/true);
  co_await engine::WaitSeconds{4.0f};
  while (videoPlayer && videoPlayer->IsPlaying()) co_await engine::NextFrame{};
  load->AllowActivation();
}

void VideoScreen::Describe(engine::TypeBuilder<VideoScreen>& t) {
  t.Field("videoPlayer", &VideoScreen::videoPlayer);
}

ENGINE_REGISTER_TYPE(VideoScreen);
