/*
 * Closes a text with HideText and reads the outcome from the captured log and the kRatingRequested
 * setting. The setting is written at the first closing and blocks later requests, even when the
 * request itself fails.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "tests/app/screens/LegacyPreviewScene.h"

using namespace engine;
using legacytest::PreviewScene;

namespace {

constexpr const char* kShown = "review: the review flow has nothing to show on this platform";

TEST(ReviewRequestTest, FirstClosingOfATextAsksOnceAndNeverAgain) {
  PreviewScene s;
  LogCapture log;
  s.screen->HideText();
  EXPECT_EQ(Settings::GetInt(SecondScreen::kRatingRequested), 1);
  ASSERT_TRUE(s.RunUntil([&] { return log.Contains(kShown); }));

  s.screen->HideText();
  // The request finishes some frames after HideText, so half a second is run to let a second
  // message appear if one were coming.
  s.Run(0.5f);
  EXPECT_EQ(log.Count(kShown), 1);
  EXPECT_EQ(Settings::GetInt(SecondScreen::kRatingRequested), 1);
}

TEST(ReviewRequestTest, AFlagFromAnEarlierRunKeepsTheReviewAway) {
  PreviewScene s;
  Settings::SetInt(SecondScreen::kRatingRequested, 1);
  LogCapture log;
  s.screen->HideText();
  s.Run(0.5f);
  // Matches the bare word, so an error message naming the review would fail this too.
  EXPECT_FALSE(log.Contains("review"));
}

TEST(ReviewRequestTest, FailuresAreLoggedByNameAndTheFlagStays) {
  struct Case {
    std::string_view setting;
    const char* code;
  };
  const Case cases[] = {
      {ReviewManager::kForceRequestErrorSetting, "RequestFlowFailed"},
      {ReviewManager::kForceLaunchErrorSetting, "LaunchFlowFailed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    PreviewScene s;
    Settings::SetString(c.setting, c.code);
    LogCapture log;
    s.screen->HideText();
    ASSERT_TRUE(s.RunUntil([&] { return log.Contains(LogLevel::Error, c.code); }));
    s.Run(0.25f);
    EXPECT_EQ(log.Count(c.code), 1);
    EXPECT_FALSE(log.Contains(kShown));
    EXPECT_EQ(Settings::GetInt(SecondScreen::kRatingRequested), 1);
  }
}

}  // namespace
