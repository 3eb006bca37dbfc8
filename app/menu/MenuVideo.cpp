#include "app/menu/MenuVideo.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/media/VideoPlayer.h"

void MenuVideo::Show() {
  engine::VideoPlayer* player = videoPlayer.Get();
  if (!player) {
    engine::Log::Warning(fmt::format("MenuVideo on {}: videoPlayer is not set", Owner().Path()));
    return;
  }
  player->SetTime(0);
  player->Play();
  StopRoutine(_marking);
  _marking = StartRoutine(MarkAsShowing());
}

engine::Routine MenuVideo::MarkAsShowing() {
  co_await engine::WaitSeconds(kKeepAliveAfter);
  isShowing = true;
}

void MenuVideo::PauseWithDelay(float delay) { Invoke("Pause", delay); }

void MenuVideo::Pause() {
  // The keep-alive mark of a Show runs on: a pause within its first moments is followed by
  // a rerun past the opening, so a menu reopened before its pause came keeps its video.
  isShowing = false;
  if (engine::VideoPlayer* player = videoPlayer.Get()) player->Stop();
}

void MenuVideo::OnFrame() {
  engine::VideoPlayer* player = videoPlayer.Get();
  if (!player || player->IsPlaying() || !isShowing) return;
  player->Play();
  player->SetTime(kRestartAt);
}

void MenuVideo::Describe(engine::TypeBuilder<MenuVideo>& t) {
  t.Field("videoPlayer", &MenuVideo::videoPlayer)
      .Operation("Show", &MenuVideo::Show)
      .Operation("PauseWithDelay", &MenuVideo::PauseWithDelay)
      .Operation("Pause", &MenuVideo::Pause);
}

ENGINE_REGISTER_TYPE(MenuVideo);
