#include "app/platform/VideoScreen.h"

#include <fmt/format.h>

#include <string>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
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
  // The deadline WaitSeconds would keep, but a load that has failed ends the wait at once.
  // (Plain frame waits: a lambda in a co_await temporary is freed twice by this compiler.)
  const double until = engine::Time::GameTime() + 4.0f;
  while (!load->Failed() && engine::Time::GameTime() < until - 1e-9) co_await engine::NextFrame{};
  while (!load->Failed() && videoPlayer && videoPlayer->IsPlaying()) co_await engine::NextFrame{};
  load->AllowActivation();
  while (!load->IsDone()) co_await engine::NextFrame{};
  // Once the main scene is in, this scene and its routine are gone; only a failure gets here.
  if (load->Failed()) {
    const std::string& error = load->Error();
    engine::Application::Quit(
        1, fmt::format("the main scene could not be loaded: {}", error.substr(0, error.find('\n'))));
  }
}

void VideoScreen::Describe(engine::TypeBuilder<VideoScreen>& t) {
  t.Field("videoPlayer", &VideoScreen::videoPlayer);
}

ENGINE_REGISTER_TYPE(VideoScreen);
