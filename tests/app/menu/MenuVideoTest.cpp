#include "app/menu/MenuVideo.h"

#include <gtest/gtest.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Application.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/World.h"
#include "engine/media/VideoPlayer.h"
#include "tests/engine/media/MediaFiles.h"

using namespace engine;

namespace {

constexpr float kStep = 1 / 60.0f;

// A 3 s video at 10 frames a second that does not loop by itself.
class MenuVideoTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir = new media_test::TempDir;
    media_test::WriteVideo(dir->Path("menu.webm"), 30, 10, 16, 16);
  }
  static void TearDownTestSuite() { delete dir; }

  void SetUp() override {
    Application::SetHeadless(true);
    AssetDatabase::SetRoot(dir->Dir());
    SceneObject& o = world.ActiveScene().CreateRoot("MenuVideo");
    player = &o.AddComponent<VideoPlayer>();
    player->playOnAwake = false;
    player->url = "menu.webm";
    video = &o.AddComponent<MenuVideo>();
    video->videoPlayer = player;
    world.Step(kStep);
  }
  void TearDown() override {
    AssetDatabase::SetRoot("");
    Application::SetHeadless(false);
  }
  void Run(float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += kStep) world.Step(kStep);
  }
  // Frames until the playback time jumps back (at most `limit` seconds); the time it had
  // reached, or -1.
  double RunToRerun(float limit) {
    for (float t = 0; t < limit; t += kStep) {
      const double before = player->Time();
      world.Step(kStep);
      if (player->Time() < before) return before;
    }
    return -1;
  }

  static media_test::TempDir* dir;
  World world;
  VideoPlayer* player = nullptr;
  MenuVideo* video = nullptr;
};
media_test::TempDir* MenuVideoTest::dir = nullptr;

}  // namespace

TEST_F(MenuVideoTest, ShowPlaysFromTheStartAndKeepsItRunningPastItsOpening) {
  player->Play();
  Run(1.0f);
  video->Show();
  EXPECT_TRUE(player->IsPlaying());
  EXPECT_NEAR(player->Time(), 0, 1e-6);
  Run(0.25f);
  EXPECT_FALSE(video->IsShowing());
  Run(0.1f);
  EXPECT_TRUE(video->IsShowing());
  for (int rerun = 0; rerun < 2; ++rerun) {
    SCOPED_TRACE(rerun);
    EXPECT_GT(RunToRerun(4.0f), 2.95);  // ran to its end, then again past the opening
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_NEAR(player->Time(), MenuVideo::kRestartAt, 0.05);
  }
}

TEST_F(MenuVideoTest, PauseWithDelayStopsItForGood) {
  video->Show();
  Run(1.0f);
  video->PauseWithDelay(0.3f);
  Run(0.25f);
  EXPECT_TRUE(player->IsPlaying());
  Run(0.1f);
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_FALSE(video->IsShowing());
  Run(3.0f);
  EXPECT_FALSE(player->IsPlaying());
}

TEST_F(MenuVideoTest, APauseWithinTheFirstMomentsOfAShowIsFollowedByARerunPastTheOpening) {
  video->Show();
  video->PauseWithDelay(0.1f);
  Run(0.15f);
  EXPECT_FALSE(player->IsPlaying());
  Run(0.2f);  // the show's 0.3 s mark has passed
  EXPECT_TRUE(video->IsShowing());
  EXPECT_TRUE(player->IsPlaying());
  EXPECT_NEAR(player->Time(), MenuVideo::kRestartAt, 0.05);
}

// The side menu closed and opened again before the closing's pause came: the video plays on,
// past its end too.
TEST_F(MenuVideoTest, ReopenedBeforeThePauseCameTheVideoKeepsRunning) {
  video->Show();
  Run(1.0f);
  video->PauseWithDelay(0.3f);
  Run(0.1f);
  video->Show();
  Run(0.25f);  // the pause has come
  EXPECT_FALSE(player->IsPlaying());
  Run(0.1f);  // and the reopening's mark
  EXPECT_TRUE(video->IsShowing());
  EXPECT_TRUE(player->IsPlaying());
  EXPECT_NEAR(player->Time(), MenuVideo::kRestartAt, 0.05);
  EXPECT_GT(RunToRerun(4.0f), 2.95);
  EXPECT_TRUE(player->IsPlaying());
}

TEST_F(MenuVideoTest, OperationsAreBindableByName) {
  for (const char* op : {"Show", "PauseWithDelay", "Pause"})
    EXPECT_NE(TypeOf<MenuVideo>().FindOperation(op), nullptr) << op;
  EXPECT_EQ(TypeOf<MenuVideo>().FindOperation("PauseWithDelay")->arg, ArgKind::Float);
}
