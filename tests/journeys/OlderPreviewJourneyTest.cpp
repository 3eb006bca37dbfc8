#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "tests/journeys/Journey.h"

namespace {

constexpr const char* kReviewAsked = "review: the review flow has nothing to show on this platform";

// A tale with an older preview record opens that preview, not the card: the cast, the text
// read twice, the review asked at the first closing only, and back to the menu through the
// delayed closing chain. After a restart the stored flag keeps the review from being asked.
TEST(OlderPreviewJourney, CastTextReviewOnceAndBackToTheMenu) {
  journeys::Journey j("older_preview");
  j.locale = "ru_RU.UTF-8";

  const journeys::JourneyRun r = j.Play("older_preview.txt", {"--scene", "main"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.LogCount(kReviewAsked), 1);
  EXPECT_EQ(r.LogCount("load story: Kolobok"), 1);
  // The fade of the preview comes once, from the back button; the menu music starts with it.
  EXPECT_EQ(r.LogCount("[info] HideStory"), 1);
  EXPECT_FALSE(r.LogHas("[error]")) << r.log;

  const journeys::JourneyRun again = j.Play("older_preview_again.txt", {"--scene", "main"});
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(again.LogCount(kReviewAsked), 0);
  EXPECT_FALSE(again.LogHas("[error]")) << again.log;
}

}  // namespace
