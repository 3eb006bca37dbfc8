// What is heard on each screen: on the menu the menu music alone, on the card its music, while
// reading the reading music and the narrator, and never a mix past full scale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/media/AudioClip.h"
#include "tests/journeys/Journey.h"

namespace {

using journeys::ClipPeak;

TEST(StartSoundJourney, EachScreenPlaysOnlyItsOwnSoundAndNothingClips) {
  journeys::Journey j("start_sound");
  j.locale = "ru_RU.UTF-8";  // the narrator is heard in Russian only
  const auto wav = j.out / "sound.wav";
  const journeys::JourneyRun r =
      j.Play("start_sound.txt", {"--scene", "main", "--audio-out", wav.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(r.LogHas("[error]")) << r.log;
  EXPECT_FALSE(r.LogHas("mixer: the mix went past full scale")) << r.log;

  // The menu music plays at 0.6 (the script checks it): on the menu nothing may be louder
  // than that music alone, at the start and after coming back.
  const float menuAlone = 0.6f * ClipPeak(j.data / "music" / "menu.ogg");
  const double end = engine::AudioClip::FromFile(wav.string())->length;
  ASSERT_GT(end, 20);
  EXPECT_GT(journeys::PeakBetween(wav, 0.0, 3.0), 0.02f);
  EXPECT_LE(journeys::PeakBetween(wav, 0.0, 3.0), menuAlone + 1e-3f);
  EXPECT_GT(journeys::PeakBetween(wav, end - 1.5, end), 0.02f);
  EXPECT_LE(journeys::PeakBetween(wav, end - 1.5, end), menuAlone + 1e-3f);
  // Menu, card, the narrated reading, the clicks between them: all within full scale.
  EXPECT_LT(journeys::PeakBetween(wav, 0.0, end), 0.99f);
}

}  // namespace
