/*
 * Plays a generated clip in a headless world stepped by a fixed 1/60 s, and checks the player's
 * time, frame number and picture against what is due at that moment. The clip is written once for
 * the suite, while each test gets a world, an image and a player of its own. The player does not
 * start by itself, so a test calls Play() first and looks at the result after a world step.
 * ShownFrame turns the colour at the middle of the picture back into a frame index, which checks
 * the pixels apart from the number the player reports.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/media/VideoClip.h"
#include "engine/media/VideoPlayer.h"
#include "engine/scene/SceneError.h"
#include "engine/ui/Image.h"
#include "tests/engine/media/MediaFiles.h"

using namespace engine;
using media_test::TempDir;

namespace {

constexpr int kFrames = 8;
constexpr int kFps = 10;  // so the video lasts 0.8 s
constexpr float kStep = 1.0f / 60;

// Which test frame a picture shows, judged by the colour of its centre; -1 when none is close.
int ShownFrame(const Picture& p) {
  // A picture without pixels has no centre to read; Stop() leaves the player's texture in this
  // state.
  if (p.rgba.empty()) return -1;
  // Index of the centre pixel's first byte: for 64 x 48 it is (24 * 64 + 32) * 4 = 6272.
  const std::size_t at = (static_cast<std::size_t>(p.height / 2) * p.width + p.width / 2) * 4;
  for (int i = 0; i < kFrames; ++i) {
    const auto c = media_test::FrameColor(i);
    int off = 0;
    // The largest difference over red, green and blue, so one channel that is far off is enough to
    // rule a frame out. Up to 10 is allowed for colours that come back slightly changed from the
    // video.
    for (int k = 0; k < 3; ++k) off = std::max(off, std::abs(int(p.rgba[at + k]) - int(c[k])));
    if (off <= 10) return i;
  }
  return -1;
}

class VideoPlayerTest : public ::testing::Test {
 protected:
  // Runs once, before the first test. The tests only read clip.webm and write their bad files
  // under other names, so they can share the directory.
  static void SetUpTestSuite() {
    dir = new TempDir;
    media_test::WriteVideo(dir->Path("clip.webm"), kFrames, kFps);
  }
  static void TearDownTestSuite() { delete dir; }

  // Headless mode and the asset root are set through static calls and outlive the fixture, which
  // is why TearDown puts both back. With the root at the temporary directory, the bare name in url
  // finds the clip.
  void SetUp() override {
    Application::SetHeadless(true);
    AssetDatabase::SetRoot(dir->Dir());
    SceneObject& o = world.ActiveScene().CreateRoot("Screen");
    image = &o.AddComponent<Image>();
    player = &o.AddComponent<VideoPlayer>();
    player->playOnAwake = false;
    player->url = "clip.webm";
    player->targetImage = image;
  }
  void TearDown() override {
    AssetDatabase::SetRoot("");
    Application::SetHeadless(false);
  }
  void StepUntil(double seconds) {
    // The comma makes a step before each test of the condition, so at least one step is made. The
    // loop also stops when playback does: asking for 1.0 s of the 0.8 s clip ends instead of
    // running forever.
    while (world.Step(kStep), player->Time() < seconds - 1e-6 && player->IsPlaying()) {
    }
  }

  static TempDir* dir;
  World world;
  Image* image = nullptr;
  VideoPlayer* player = nullptr;
};
TempDir* VideoPlayerTest::dir = nullptr;

}  // namespace

TEST_F(VideoPlayerTest, ShowsTheFrameDueAtEachMomentThenEnds) {
  player->Play();
  EXPECT_TRUE(player->IsPlaying());
  std::uint64_t version = 0;
  // No frame has index -1, so the first picture counts as new and its version must be above 0.
  std::int64_t last = -1;
  for (int step = 1; step <= 47; ++step) {  // up to 0.783 s
    world.Step(kStep);
    const double t = player->Time();
    ASSERT_NEAR(t, step * kStep, 1e-4);
    // Frame n is due from n / 10 s on: step 6 comes to 0.1 s and must show frame 1. The 1e-6 keeps
    // a sum that lands just below 0.1 from being floored to frame 0.
    const auto expected = static_cast<std::int64_t>(std::floor(t * kFps + 1e-6));
    ASSERT_EQ(player->Frame(), expected) << "at " << t;
    const auto picture = player->Texture();
    ASSERT_EQ(image->sprite, picture);
    ASSERT_EQ(picture->width, 64);
    ASSERT_EQ(picture->height, 48);
    ASSERT_EQ(ShownFrame(*picture), expected) << "at " << t;
    // A new version only with a new frame, so the renderer uploads each frame once.
    if (expected != last)
      ASSERT_GT(picture->version, version);
    else
      ASSERT_EQ(picture->version, version);
    version = picture->version;
    last = expected;
    ASSERT_TRUE(player->IsPlaying());
  }
  world.Step(kStep);  // 0.8 s: the end
  EXPECT_FALSE(player->IsPlaying());
  EXPECT_EQ(ShownFrame(*player->Texture()), kFrames - 1);  // the last frame stays
  EXPECT_FALSE(player->IsDecoding());                      // but the decoder has gone
  EXPECT_NEAR(player->Length(), 0.8, 1e-6);
  EXPECT_NEAR(player->FrameRate(), kFps, 1e-6);  // still told once the decoder has gone
}

TEST_F(VideoPlayerTest, ALoopingVideoStartsOver) {
  player->isLooping = true;
  player->Play();
  for (int i = 0; i < 75; ++i) world.Step(kStep);  // 1.25 s
  EXPECT_TRUE(player->IsPlaying());
  // 1.25 s less one length of 0.8 s leaves 0.45 s, which lies in frame 4 (0.4 to 0.5 s).
  EXPECT_NEAR(player->Time(), 0.45, 1e-4);
  EXPECT_EQ(player->Frame(), 4);
  EXPECT_EQ(ShownFrame(*player->Texture()), 4);
}

TEST_F(VideoPlayerTest, PlayAfterTheEndStartsAgainFromTheTimeGiven) {
  player->Play();
  StepUntil(1.0);
  ASSERT_FALSE(player->IsPlaying());
  player->Play();  // as the menu video does: play, then skip its opening
  // The seek comes before the first step after Play(), and that one step must already show it:
  // 0.55 + 0.017 = 0.567 s, still frame 5.
  player->SetTime(0.55);
  world.Step(kStep);
  EXPECT_TRUE(player->IsPlaying());
  EXPECT_EQ(player->Frame(), 5);
  EXPECT_EQ(ShownFrame(*player->Texture()), 5);
}

TEST_F(VideoPlayerTest, PauseHoldsAndStopRewinds) {
  player->Play();
  for (int i = 0; i < 20; ++i) world.Step(kStep);
  player->Pause();
  for (int i = 0; i < 20; ++i) world.Step(kStep);
  EXPECT_FALSE(player->IsPlaying());
  // 20 steps are 0.333 s, in frame 3; the 20 steps made while paused must add nothing.
  EXPECT_NEAR(player->Time(), 20 * kStep, 1e-4);
  EXPECT_EQ(player->Frame(), 3);
  player->SetTime(0.1);  // seeking while paused shows that frame
  world.Step(kStep);
  EXPECT_EQ(ShownFrame(*player->Texture()), 1);
  // Pausing keeps the decoder, which the seek above needs; Stop() lets it go.
  EXPECT_TRUE(player->IsDecoding());
  player->Stop();
  EXPECT_EQ(player->Time(), 0.0);
  EXPECT_FALSE(player->IsDecoding());
  EXPECT_TRUE(player->Texture()->rgba.empty()) << "a stopped player keeps its frame";
  EXPECT_EQ(image->sprite, player->Texture());
  player->Play();
  world.Step(kStep);
  EXPECT_EQ(player->Frame(), 0);
  EXPECT_EQ(ShownFrame(*player->Texture()), 0);
}

TEST_F(VideoPlayerTest, AVideoThatCannotBeOpenedIsLoggedAndCountsAsEnded) {
  std::ofstream(dir->Path("garbage.webm")) << "not a video at all";
  // One file is absent and the other holds no video; both have to end in the same state with the
  // same message. The capture is new in each pass, so a line logged for the first file cannot
  // satisfy the second.
  for (const char* url : {"missing.webm", "garbage.webm"}) {
    LogCapture log;
    player->url = url;
    player->Play();
    world.Step(kStep);
    EXPECT_FALSE(player->IsPlaying()) << url;
    EXPECT_TRUE(log.Contains(LogLevel::Error, dir->Path(url) + ": cannot play video")) << url;
  }
}

TEST_F(VideoPlayerTest, AClipAssetDescribesTheFileAndPlays) {
  auto clip = AssetDatabase::Load<VideoClip>("clip.webm");
  EXPECT_EQ(clip->width, 64);
  EXPECT_EQ(clip->height, 48);
  EXPECT_DOUBLE_EQ(clip->frameRate, kFps);
  // The fixture has filled in url, so it is emptied to leave the clip as the only source.
  player->url.clear();
  player->clip = clip;
  player->Play();
  for (int i = 0; i < 13; ++i) world.Step(kStep);
  // 13 steps are 0.217 s, in frame 2 (0.2 to 0.3 s).
  EXPECT_EQ(player->Frame(), 2);

  std::ofstream(dir->Path("bad.mp4")) << "nope";
  try {
    AssetDatabase::Load<VideoClip>("bad.mp4");
    // Reached only if Load returns normally, which would otherwise let the test pass without
    // checking any message.
    ADD_FAILURE() << "bad.mp4 loaded";
  } catch (const SceneError& e) {
    EXPECT_NE(std::string(e.what()).find(dir->Path("bad.mp4") + ": cannot open video"),
              std::string::npos)
        << e.what();
  }
}
