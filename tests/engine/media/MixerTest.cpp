/*
 * Compares the mixer's recorded output with sums worked out by hand. Most tests put audio sources
 * in a world, step it by a known time and take the samples the shared mixer recorded; the clipping
 * test runs voices on a mixer of its own. Stepping the world renders sound until a device takes
 * over the clock, which the last test shows. Take hands over what has been recorded since the
 * previous Take, so tests call it first to drop earlier frames.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioRecording.h"
#include "engine/media/AudioSource.h"
#include "engine/media/Mixer.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60;  // 800 samples at 48 kHz

std::shared_ptr<const AudioClip> Mono(float value, int frames = 48000) {
  return AudioClip::FromSamples("mono", std::vector<float>(frames, value), 1, 48000);
}

std::shared_ptr<const AudioClip> Stereo(float left, float right, int frames = 48000) {
  std::vector<float> s;
  // The two sides alternate in the vector, left first, which is the layout a two-channel clip
  // expects.
  for (int i = 0; i < frames; ++i) s.insert(s.end(), {left, right});
  return AudioClip::FromSamples("stereo", s, 2, 48000);
}

class MixerTest : public ::testing::Test {
 protected:
  // The shared mixer outlives the test, so the recording has to be detached from it here or it
  // would go on into the tests that follow.
  ~MixerTest() override { Mixer::Shared().StopRecording(recording); }

  AudioSource& Source(std::shared_ptr<const AudioClip> clip) {
    auto& s = world.ActiveScene().CreateRoot("S").AddComponent<AudioSource>();
    s.playOnAwake = false;
    s.clip = std::move(clip);
    return s;
  }
  // Stereo frame i of the recording.
  std::pair<float, float> At(const std::vector<float>& r, std::size_t i) {
    return {r[2 * i], r[2 * i + 1]};
  }

  World world;
  std::shared_ptr<AudioRecording> recording = Mixer::Shared().StartRecording();
};

}  // namespace

TEST_F(MixerTest, EachFrameRendersExactlyItsDelta) {
  for (int i = 0; i < 30; ++i) world.Step(kFrame);
  // 30 steps of 800 frames are 24000, and the quarter second adds 12000. No source exists, so
  // silence is recorded too.
  EXPECT_EQ(recording->Frames(), 30 * 800);
  world.Step(0.25f);
  EXPECT_EQ(recording->Frames(), 30 * 800 + 12000);
}

TEST_F(MixerTest, SourcesSumWithTheirGainAndMonoGoesToBothSides) {
  struct Case {
    const char* name;
    float monoVolume;
    bool monoMuted;
    float stereoVolume;
    float left, right;
  };
  // In the first case the left side is 0.25 + 0.2 x 0.5 = 0.35 and the right one 0.25 - 0.4 x 0.5
  // = 0.05. The mono clip counts in full on both sides.
  const Case cases[] = {
      {"both", 1.0f, false, 0.5f, 0.25f + 0.1f, 0.25f - 0.2f},
      {"muted mono adds nothing", 1.0f, true, 0.5f, 0.1f, -0.2f},
      {"silent mono adds nothing", 0.0f, false, 0.5f, 0.1f, -0.2f},
      {"all silent", 0.0f, false, 0.0f, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    auto& mono = Source(Mono(0.25f));
    auto& stereo = Source(Stereo(0.2f, -0.4f));
    mono.SetVolume(c.monoVolume);
    mono.mute = c.monoMuted;
    stereo.SetVolume(c.stereoVolume);
    mono.Play();
    stereo.Play();
    recording->Take();
    world.Step(kFrame);
    const auto r = recording->Take();
    ASSERT_EQ(r.size(), 1600u) << c.name;
    // The first, a middle and the last of the 800 frames, so a gain that drifts within the block
    // shows.
    for (std::size_t i : {0u, 400u, 799u}) {
      EXPECT_FLOAT_EQ(At(r, i).first, c.left) << c.name;
      EXPECT_FLOAT_EQ(At(r, i).second, c.right) << c.name;
    }
    EXPECT_TRUE(mono.IsPlaying()) << c.name;  // silenced, still going
    // Both clips last a second and would otherwise still be playing in the next case's sum.
    World::DestroyImmediate(mono.Owner());
    World::DestroyImmediate(stereo.Owner());
  }
}

TEST_F(MixerTest, TheMixIsLimitedToFullScale) {
  Source(Mono(0.8f)).Play();
  Source(Mono(0.7f)).Play();
  world.Step(kFrame);
  const auto r = recording->Take();
  EXPECT_FLOAT_EQ(r[0], 1.0f);
}

// A mixer of its own: the shared one reports clipping once per run, whichever test came first.
TEST(MixerClipping, ASumPastFullScaleIsClippedAndReportedOnceAndAnyOtherPassesAsItIs) {
  Mixer mixer;
  auto recording = mixer.StartRecording();
  auto a = mixer.AddVoice(), b = mixer.AddVoice();
  // Renders one frame of two constant voices from their beginning. State and position are set anew
  // because the previous call left both voices partway through their clips.
  auto play = [&](float x, float y) {
    a->clip = Mono(x);
    b->clip = Mono(y);
    a->state = b->state = Mixer::Voice::State::Playing;
    a->position = b->position = 0;
    recording->Take();
    mixer.Update(kFrame);
    return recording->Take();
  };
  LogCapture log;
  // Just below full scale the sum is exact: no limiter bends it.
  std::vector<float> r = play(0.49f, 0.5f);
  ASSERT_FALSE(r.empty());
  EXPECT_FLOAT_EQ(r[0], 0.99f);
  EXPECT_FLOAT_EQ(r[r.size() - 1], 0.99f);
  EXPECT_EQ(mixer.ClippedSamples(), 0);
  EXPECT_FALSE(log.Contains("mixer:"));

  r = play(0.8f, 0.7f);
  EXPECT_FLOAT_EQ(r[0], 1.0f);
  // Counts single samples, not frames: mono goes to both sides, so all 800 frames clip twice,
  // which makes 1600.
  EXPECT_EQ(mixer.ClippedSamples(), static_cast<std::int64_t>(r.size()));
  // The level before limiting, 0.8 + 0.7.
  EXPECT_FLOAT_EQ(mixer.LoudestClipped(), 1.5f);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "mixer: the mix went past full scale (up to 1.50)"));

  // The negative side is limited as well, -1.8 to -1, and this second overload must not log
  // another warning.
  r = play(-0.9f, -0.9f);
  EXPECT_FLOAT_EQ(r[1], -1.0f);
  int reports = 0;
  for (const auto& line : log.Lines()) reports += line.text.starts_with("mixer:");
  EXPECT_EQ(reports, 1);
}

TEST_F(MixerTest, AClipEndsOnItsLastSampleAndALoopWrapsAround) {
  // Values run from 0.01 to 1, so each sample shows its place in the clip. The 800 frames hold
  // eight rounds of the loop, while the other source is heard in the first 100 only. Frame 99 is
  // 0.5 + 0.4 = 0.9, below full scale, and frame 100 is back at 0.01 x 0.5 = 0.005.
  std::vector<float> ramp(100);
  for (int i = 0; i < 100; ++i) ramp[i] = static_cast<float>(i + 1) / 100;
  auto clip = AudioClip::FromSamples("ramp", ramp, 1, 48000);
  auto& once = Source(clip);
  once.SetVolume(0.4f);
  auto& looped = Source(clip);
  looped.loop = true;
  looped.SetVolume(0.5f);
  once.Play();
  looped.Play();
  world.Step(kFrame);
  const auto r = recording->Take();
  for (std::size_t i = 0; i < 800; ++i) {
    const float expected = ramp[i % 100] * 0.5f + (i < 100 ? ramp[i] * 0.4f : 0.0f);
    ASSERT_FLOAT_EQ(At(r, i).first, expected) << i;
  }
  EXPECT_FALSE(once.IsPlaying());
  EXPECT_TRUE(looped.IsPlaying());
}

TEST_F(MixerTest, PausedAndStoppedSourcesAreSilent) {
  auto& paused = Source(Mono(0.3f));
  auto& stopped = Source(Mono(0.3f));
  paused.Play();
  stopped.Play();
  world.Step(kFrame);
  paused.Pause();
  stopped.Stop();
  // Drops the audible frame rendered before the pause and the stop.
  recording->Take();
  world.Step(kFrame);
  for (float s : recording->Take()) ASSERT_EQ(s, 0.0f);
}

TEST_F(MixerTest, ADeviceClockLeavesRenderingToTheDevice) {
  Mixer& mixer = Mixer::Shared();
  mixer.SetDeviceClocked(true);
  world.Step(kFrame);
  // With a device as the clock the step renders nothing; the frames reach the recording through
  // the direct Render call below.
  EXPECT_EQ(recording->Frames(), 0);
  std::vector<float> out(2 * 256);
  mixer.Render(out.data(), 256);  // as the device thread would
  // This is the shared mixer, so leaving the flag set would keep later tests from rendering when
  // they step.
  mixer.SetDeviceClocked(false);
  EXPECT_EQ(recording->Frames(), 256);
}
