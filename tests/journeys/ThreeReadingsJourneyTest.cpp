#include <gtest/gtest.h>

#include <string>

#include "tests/journeys/Journey.h"

namespace {

// Readings one after another in one run: an older preview's tale as text and as slides, a
// slide tale from its card, a scrolling tale read twice from its card. Each reading shows its
// panel on the screen and answers a drag; the text reading of a tale with slides is narrated;
// a flick with auto-scroll off leaves the voice where the text comes to rest.
TEST(ThreeReadingsJourney, EachReadingInOneRunIsOnTheScreenAndMovesItsText) {
  journeys::Journey j("three_readings");
  j.locale = "ru_RU.UTF-8";
  const journeys::JourneyRun r = j.Play("three_readings.txt", {"--scene", "main"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.LogCount("load story: Kolobok"), 1);
  EXPECT_EQ(r.LogCount("load story: Koza"), 1);
  EXPECT_EQ(r.LogCount("load story: RedHat"), 1);
  EXPECT_FALSE(r.LogHas("[error]")) << r.log;
  EXPECT_FALSE(r.LogHas("no voice for it")) << r.log;
}

}  // namespace
