// Turning pages, opening a tale from the side menu, and every way back to the menu.
#include <gtest/gtest.h>

#include "tests/journeys/Journey.h"

namespace {

TEST(MenuWaysBackJourney, PagesTurnOneAtATimeAndEveryWayBackLeavesTheMenuWhole) {
  journeys::Journey j("menu_ways_back");
  j.locale = "ru_RU.UTF-8";
  const journeys::JourneyRun r = j.Play("menu_ways_back.txt");
  ASSERT_EQ(r.status, 0) << r.err;
  // Only the side menu's tile asked for the turnip, and it opened.
  EXPECT_EQ(r.LogCount("load story: Repka"), 1);
  EXPECT_EQ(r.LogCount("open tale: Repka"), 1);
  EXPECT_EQ(r.LogCount("open address: "), 1);
  EXPECT_FALSE(r.LogHas("[error]")) << r.log;
}

}  // namespace
