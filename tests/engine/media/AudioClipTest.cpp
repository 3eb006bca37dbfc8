/*
 * Writes small sound files to a temporary folder, loads them through the asset database and checks
 * the resulting clips. Whatever rate a file has, its samples are stored at 48000 frames per
 * second, while the clip still reports the file's own rate and channel count. Files that cannot be
 * loaded must raise an error with their path and stay out of the cache.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>

#include "engine/assets/AssetDatabase.h"
#include "engine/media/AudioClip.h"
#include "engine/scene/SceneError.h"
#include "tests/engine/media/MediaFiles.h"

using namespace engine;
using media_test::TempDir;

namespace {

// Samples are interleaved: every channel of a frame gets the same value before the next frame
// starts. The amplitude is 0.5, which leaves headroom below full scale.
std::vector<float> Sine(double hz, int rate, double seconds, int channels) {
  std::vector<float> s;
  const int frames = static_cast<int>(seconds * rate);
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      s.push_back(static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * hz * i / rate)));
  return s;
}

class AudioClipTest : public ::testing::Test {
 protected:
  void SetUp() override { AssetDatabase::SetRoot(dir.Dir()); }
  void TearDown() override { AssetDatabase::SetRoot(""); }
  TempDir dir;
};

}  // namespace

TEST_F(AudioClipTest, LoadsEachFormatAtTheMixerRate) {
  struct Case {
    const char* file;
    int format;
    int rate;
    int channels;
  };
  const Case cases[] = {
      {"wav44.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, 2},
      {"wav48.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 1},
      {"voice.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 22050, 1},
      {"music.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 44100, 2},
  };
  for (const Case& c : cases) {
    media_test::WriteSound(dir.Path(c.file), Sine(440, c.rate, 0.5, c.channels), c.channels, c.rate,
                           c.format);
    auto clip = AssetDatabase::Load<AudioClip>(c.file);
    ASSERT_NE(clip, nullptr) << c.file;
    EXPECT_EQ(clip->name, AssetDatabase::Stem(c.file));
    EXPECT_EQ(clip->sampleRate, c.rate) << c.file;
    EXPECT_EQ(clip->channels, c.channels) << c.file;
    EXPECT_NEAR(clip->length, 0.5, 1e-3) << c.file;
    // Half a second at 48000 is 24000 frames, for the 22050 file as well; the margin allows for
    // rounding in the resampler.
    EXPECT_NEAR(clip->frames, 24000, 2) << c.file;
    ASSERT_EQ(clip->samples.size(), std::size_t(clip->frames) * clip->StoredChannels());
    // The tone keeps its pitch through resampling: compare the middle with the ideal wave.
    for (int i = 10000; i < 10100; ++i) {
      const double ideal = 0.5 * std::sin(2 * std::numbers::pi * 440 * i / 48000.0);
      ASSERT_NEAR(clip->samples[i * clip->StoredChannels()], ideal, 0.03) << c.file << " @" << i;
    }
  }
}

TEST_F(AudioClipTest, MoreThanTwoChannelsAreMixedToStereo) {
  // 4800 frames of four channels, which should shrink to 4800 frames of two.
  std::vector<float> quad(4 * 4800, 0.25f);
  auto clip = AudioClip::FromSamples("quad", quad, 4, 48000);
  EXPECT_EQ(clip->channels, 4);
  EXPECT_EQ(clip->StoredChannels(), 2);
  EXPECT_EQ(clip->samples.size(), 2u * 4800);
}

TEST_F(AudioClipTest, AFileThatDoesNotDecodeIsRefusedNamingIt) {
  std::ofstream(dir.Path("broken.wav")) << "RIFF but not really a sound";
  const std::pair<const char*, const char*> cases[] = {
      {"broken.wav", "broken.wav: cannot decode sound"},
      {"missing.ogg", "missing.ogg: no such file"},
  };
  for (auto [file, message] : cases) {
    try {
      AssetDatabase::Load<AudioClip>(file);
      ADD_FAILURE() << file << " loaded";
    } catch (const SceneError& e) {
      // Path is applied to the whole message, which puts the folder in front of the file name, so
      // the error must contain the full path.
      EXPECT_NE(std::string(e.what()).find(dir.Path(message)), std::string::npos) << e.what();
    }
    // A failed load must leave no entry behind, or a later Load could be answered from the cache.
    EXPECT_FALSE(AssetDatabase::IsCached(file));
  }
}
