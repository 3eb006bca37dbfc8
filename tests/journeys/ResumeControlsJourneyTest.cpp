// After a trip to the background the reading screen sounds as its controls show: the
// narrator's slider volume and its mute button are kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/media/AudioClip.h"
#include "tests/journeys/Journey.h"

namespace {

using journeys::ClipPeak;

TEST(ResumeControlsJourney, TheNarratorKeepsItsSliderVolumeAndItsMuteThroughAResume) {
  journeys::Journey j("resume_controls");
  j.locale = "ru_RU.UTF-8";
  const auto wav = j.out / "sound.wav";
  const journeys::JourneyRun r =
      j.Play("resume_controls.txt", {"--scene", "main", "--audio-out", wav.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(r.LogHas("[error]")) << r.log;
  // Reading, then each return from the background restarts the narrator (scrolling mode).
  EXPECT_EQ(r.LogCount("music manager play voice"), 4);

  // The clips and volumes the script checks: the music at 0.13, the narrator at most 0.4.
  const float music = 0.13f * ClipPeak(j.data / "music" / "reading-3.ogg");
  const float lowered = 0.4f * ClipPeak(j.data / "audio" / "RedHat" / "voice-ru.ogg");
  // Every step after the card opened takes fixed engine time, so the recording is read back
  // from its end: the lowered narrator 7.0-4.0 s before it, then the mute and 1 s in the
  // background, then the muted narrator's last 3 s.
  const double end = engine::AudioClip::FromFile(wav.string())->length;
  const auto peak = [&](double from, double to) {
    return journeys::PeakBetween(wav, end - from, end - to);
  };
  const float loweredVoice = peak(6.8, 4.2);
  EXPECT_GT(loweredVoice, music + 0.05f);  // heard, not silenced by the mute to come
  EXPECT_LE(loweredVoice, lowered + music + 1e-3f);  // not back at full volume
  EXPECT_EQ(peak(3.9, 3.1), 0.0f);  // in the background
  const float muted = peak(2.8, 0.1);
  EXPECT_GT(muted, 0.005f);  // the music plays on
  EXPECT_LE(muted, music + 1e-3f);  // and the muted narrator adds nothing
}

}  // namespace
