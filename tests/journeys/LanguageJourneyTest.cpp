#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "tests/journeys/Journey.h"

namespace {

// A Russian phone switches to English from the language panel; the menu reloads in English
// and the next start, on the same phone, is English too.
TEST(LanguageJourney, EnglishFromThePanelReloadsTheMenuAndSurvivesARestart) {
  journeys::Journey j("language");
  j.locale = "ru_RU.UTF-8";

  const journeys::JourneyRun switched = j.Play("language_switch.txt");
  ASSERT_EQ(switched.status, 0) << switched.err;
  // One menu start, one more after the reload.
  EXPECT_EQ(switched.LogCount("menu clip is playing"), 2);
  EXPECT_FALSE(switched.LogHas("[error]")) << switched.log;

  const journeys::JourneyRun restarted = j.Play("language_restart.txt");
  ASSERT_EQ(restarted.status, 0) << restarted.err;
  EXPECT_FALSE(restarted.LogHas("[error]")) << restarted.log;
}

}  // namespace
