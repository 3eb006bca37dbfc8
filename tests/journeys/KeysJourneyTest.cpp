// The app without touch: keys and the mouse wheel, as on a desktop.
#include <gtest/gtest.h>

#include "tests/journeys/Journey.h"

namespace {

TEST(KeysJourney, ArrowsTabEnterSpaceWheelAndEscapeGetAroundATale) {
  journeys::Journey j("keys");
  const journeys::JourneyRun r = j.Play("keys.txt", {"--scene", "main"});
  ASSERT_EQ(r.status, 0) << r.err << r.log;
  EXPECT_FALSE(r.LogHas("[error]")) << r.log;
  // Back from the text, the card and the list; on the menu Escape takes nothing.
  EXPECT_EQ(r.LogCount("key escape: "), 3) << r.log;
}

TEST(KeysJourney, ArrowsTurnTheSlidesAndSpaceStartsAndStopsTheirVoice) {
  journeys::Journey j("keys_slides");
  j.locale = "en_US.UTF-8";
  const journeys::JourneyRun r = j.Play("keys_slides.txt", {"--scene", "main"});
  ASSERT_EQ(r.status, 0) << r.err << r.log;
  EXPECT_FALSE(r.LogHas("[error]")) << r.log;
  // Left on the first slide took nothing.
  EXPECT_EQ(r.LogCount("key left: "), 1) << r.log;
}

}  // namespace
