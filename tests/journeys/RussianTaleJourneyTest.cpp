// A first start on a Russian phone: intro, menu, a scrolling tale read through and closed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/journeys/Journey.h"

namespace {

TEST(RussianTaleJourney, FromTheIntroThroughAScrollingTaleAndBackToTheMenu) {
  journeys::Journey j("russian_tale");
  j.locale = "ru_RU.UTF-8";
  const journeys::JourneyRun r =
      j.Play("russian_tale.txt", {"--audio-out", (j.out / "sound.wav").string()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.LogCount("load story: RedHat"), 1);
  EXPECT_EQ(r.LogCount("TryOpenTextTryOpenTextTryOpenText"), 1);
  EXPECT_EQ(r.LogCount("music manager play voice"), 1);
  EXPECT_FALSE(r.LogHas("[error]")) << r.log;
  // Nothing stored the language: a first start follows the device.
  EXPECT_FALSE(r.LogHas("localization: no Russian text"));
  // The narrator is heard while reading; stopping the auto-scroll (about 23.9 s to 25.9 s)
  // silences voice and music until it runs again.
  const auto wav = j.out / "sound.wav";
  EXPECT_GT(journeys::PeakBetween(wav, 19.0, 23.0), 0.1f);
  EXPECT_EQ(journeys::PeakBetween(wav, 24.2, 25.6), 0.0f);
  EXPECT_GT(journeys::PeakBetween(wav, 26.2, 27.0), 0.01f);
}

}  // namespace
