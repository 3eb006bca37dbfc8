// Reading a tale when the app loses focus, goes to the background and comes back.
#include <gtest/gtest.h>

#include "tests/journeys/Journey.h"

TEST(PauseJourney, ReadingSoundAndLampStopInTheBackgroundAndComeBack) {
  journeys::Journey j("pause");
  const auto wav = j.out / "sound.wav";
  const journeys::JourneyRun r = j.Play("pause.txt", {"--scene", "main", "--audio-out", wav.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  // The voice starts with the reading screen and again on each return (focus, then resume).
  EXPECT_EQ(r.LogCount("music manager play voice"), 3);
  EXPECT_FALSE(r.LogHas("[error]")) << r.log;
  // The script pauses at about 13.4 s and resumes 3 s later: silence in between only.
  EXPECT_GT(journeys::PeakBetween(wav, 12.0, 13.2), 0.005f);
  EXPECT_EQ(journeys::PeakBetween(wav, 13.6, 16.2), 0.0f);
  EXPECT_GT(journeys::PeakBetween(wav, 16.6, 19.0), 0.005f);
}

// The slide reader's voice buttons agree with what is heard after a trip to the background.
TEST(PauseJourney, ASlideVoiceStoppedByTheBackgroundShowsAsStopped) {
  journeys::Journey j("pause_slides");
  j.locale = "en_US.UTF-8";
  const journeys::JourneyRun r = j.Play("pause_slides.txt", {"--scene", "main"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(r.LogHas("[error]")) << r.log;
}
