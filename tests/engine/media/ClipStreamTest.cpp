/*
 * Checks that a clip streamed from disk sounds like the same file decoded whole, and what happens
 * when the file is damaged. The tests write a generated tone to a scratch folder and load it as a
 * stream, in most cases next to a decoded copy as the reference. Play renders one voice on a
 * private mixer in blocks and can hand back the voice's final state. The device test renders block
 * by block itself, because there the stream may be silent until its frames have arrived. Voice
 * fields are set and read under the mixer's lock.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/media/AudioClip.h"
#include "engine/media/Mixer.h"
#include "engine/scene/SceneError.h"
#include "tests/engine/media/MediaFiles.h"

using namespace engine;
using media_test::TempDir;
using media_test::WriteSound;

namespace {

using State = Mixer::Voice::State;

// Three seconds that differ everywhere, so a frame read from the wrong place shows.
std::vector<float> Tone(int channels, int rate, double seconds = 3) {
  const int frames = static_cast<int>(seconds * rate);
  std::vector<float> s;
  // Channel 0 is a 300 Hz sine and channel 1 a 500 Hz one, so swapped channels show. The slow ramp
  // from 0 to 0.3 tells one period from the next, and the peak stays below 0.7, out of reach of
  // clipping.
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      s.push_back(static_cast<float>(0.4 * std::sin(2 * std::numbers::pi * (300 + 200 * c) * i / rate) +
                                     0.3 * i / frames));
  return s;
}

// Renders `frames` frames of one voice playing `clip` as the voice is set up by `setup`.
std::vector<float> Play(std::shared_ptr<const AudioClip> clip, int frames,
                        const std::function<void(Mixer::Voice&)>& setup, Mixer::Voice* after = nullptr) {
  // A mixer of its own, so the voice is the only thing in the output.
  Mixer mixer;
  auto voice = mixer.AddVoice();
  {
    auto lock = mixer.Lock();
    voice->clip = std::move(clip);
    voice->state = State::Playing;
    setup(*voice);
  }
  // The mixer renders stereo, so there are two floats for each frame whatever the clip's channel
  // count.
  std::vector<float> out(static_cast<std::size_t>(frames) * 2);
  // Blocks of 1000 frames make the stream continue across many calls; the last block takes what is
  // left, such as 800 of 148800.
  for (int done = 0; done < frames; done += 1000)
    mixer.Render(out.data() + done * 2, std::min(1000, frames - done));
  if (after) {
    auto lock = mixer.Lock();
    *after = *voice;
  }
  return out;
}

class ClipStreamTest : public ::testing::Test {
 protected:
  TempDir dir;
};

}  // namespace

TEST_F(ClipStreamTest, AStreamedClipPlaysAsTheDecodedOneThroughSeeksLoopsPitchAndTheEnd) {
  struct File {
    const char* name;
    int channels, rate;
  };
  // Wav only: a Vorbis seek lands within a few milliseconds, not on the sample.
  for (const File f : {File{"mono48.wav", 1, 48000}, File{"stereo44.wav", 2, 44100}}) {
    const std::string file = dir.Path(f.name);
    WriteSound(file, Tone(f.channels, f.rate), f.channels, f.rate);
    // The reference holds every sample in memory. The streamed clip of the same file keeps its
    // samples vector empty.
    const auto whole = AudioClip::Decode(file);
    const auto streamed = AudioClip::FromFile(file, 1.0);
    ASSERT_TRUE(streamed->Streamed()) << f.name;
    EXPECT_FALSE(whole->Streamed());
    EXPECT_TRUE(streamed->samples.empty());
    EXPECT_NEAR(streamed->length, 3.0, 1e-3);
    EXPECT_NEAR(streamed->frames, whole->frames, 2) << f.name;
    const int length = whole->frames;

    struct Case {
      const char* what;
      double from;
      float pitch;
      bool loop;
      int frames;
    };
    // Positions and counts are in frames of the decoded clip, about 144000 for three seconds. The
    // first loop case plays 5000 frames to the end and 55000 more from the start; at pitch 0.61
    // its 30000 output frames cover 18300 of the clip, so it also wraps. The last case asks for
    // 20000 frames with 5000 left, so the voice has to stop.
    const Case cases[] = {
        {"from the start, past the head", 0, 1, false, 96000},
        {"a seek far ahead", 100000, 1, false, 20000},
        {"a seek back", 30000, 1, false, 20000},
        {"off-grid pitch", 51234.5, 1.37f, false, 20000},
        {"round a loop", length - 5000.0, 1, true, 60000},
        {"round a loop at another pitch", length - 5000.0, 0.61f, true, 30000},
        {"to the end", length - 5000.0, 1, false, 20000},
    };
    for (const Case& c : cases) {
      auto setup = [&](Mixer::Voice& v) {
        v.position = c.from;
        v.pitch = c.pitch;
        v.loop = c.loop;
      };
      Mixer::Voice a, b;
      const auto expected = Play(whole, c.frames, setup, &a);
      const auto got = Play(streamed, c.frames, setup, &b);
      // Where a file is resampled, streaming restarts the filter at a seek: close, not equal.
      const float tolerance = f.rate == 48000 ? 1e-6f : 0.02f;
      // Only the first three differing samples are reported, so one misplaced block doesn't flood
      // the log with thousands of lines.
      int off = 0;
      for (std::size_t i = 0; i < got.size(); ++i)
        if (std::fabs(got[i] - expected[i]) > tolerance && off++ < 3)
          ADD_FAILURE() << f.name << ", " << c.what << ": sample " << i << " is " << got[i]
                        << ", not " << expected[i];
      EXPECT_EQ(b.state, a.state) << f.name << ", " << c.what;
      EXPECT_NEAR(b.position, a.position, 2) << f.name << ", " << c.what;
    }
  }
}

TEST_F(ClipStreamTest, OnTheDevicesThreadAStreamNeverWaitsAndCatchesUpAfterASeek) {
  const std::string file = dir.Path("long.wav");
  WriteSound(file, Tone(1, 48000), 1, 48000);
  const auto whole = AudioClip::Decode(file);
  const auto streamed = AudioClip::FromFile(file, 1.0);
  Mixer mixer;
  // Puts the mixer in the mode of a running device, though the test itself makes the Render calls.
  mixer.SetDeviceClocked(true);
  auto voice = mixer.AddVoice();
  {
    auto lock = mixer.Lock();
    voice->clip = streamed;
    voice->state = State::Playing;
    voice->position = 90000;
  }
  // Silent until the worker has the frames, then exactly the clip, wherever it has got to.
  std::vector<float> out(2 * 256);
  bool heard = false;
  // A bound on the tries, so a stream that never delivers fails the test instead of hanging it.
  for (int i = 0; i < 20000 && !heard; ++i) {
    double at;
    {
      auto lock = mixer.Lock();
      // Read before Render, since this is the frame the block starts with; sample k of the block
      // is then compared with frame at + k. Going back to 90000 once past 130000 keeps the whole
      // block inside the 144000 frames and adds another seek.
      at = voice->position;
      if (at > 130000) voice->position = at = 90000;
    }
    mixer.Render(out.data(), 256);
    heard = out[0] != 0;
    if (heard)
      for (int k = 0; k < 256; ++k)
        ASSERT_FLOAT_EQ(out[2 * k], whole->samples[static_cast<std::size_t>(at) + k]) << k;
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(heard);
}

TEST_F(ClipStreamTest, AFileThatFailsWhilePlayingGoesSilentWithOneErrorAndTheVoiceRunsOn) {
  for (const bool removed : {false, true}) {
    const std::string file = dir.Path(removed ? "gone.wav" : "cut.wav");
    WriteSound(file, Tone(2, 48000), 2, 48000);
    // The clip is opened while the file is intact; the damage comes afterwards, so the failure
    // falls in playback and not in loading.
    const auto streamed = AudioClip::FromFile(file, 1.0);
    std::string why;
    EXPECT_TRUE(streamed->ReadsThrough(&why)) << why;
    if (removed)
      std::filesystem::remove(file);
    else
      std::filesystem::resize_file(file, std::filesystem::file_size(file) / 3);
    LogCapture log;
    Mixer::Voice v;
    // A third of the file holds about 48000 of its 144000 frames, so starting at 60000 lies beyond
    // the cut. The 148800 frames rendered are more than the 84000 left, which takes the voice to
    // its end.
    const auto out = Play(streamed, 3 * 48000 + 4800, [](Mixer::Voice& voice) { voice.position = 60000; }, &v);
    for (float x : out) ASSERT_EQ(x, 0.0f) << file;
    EXPECT_EQ(log.Count(file), 1) << file;
    EXPECT_TRUE(log.Contains(LogLevel::Error, file));
    EXPECT_EQ(v.state, State::Stopped);  // it ran to its end
    EXPECT_FALSE(streamed->ReadsThrough(&why));
    // A match at position 0 means the message begins with the file's path.
    EXPECT_EQ(why.rfind(file + ": ", 0), 0u) << why;
  }
}

TEST_F(ClipStreamTest, ALongFileThatIsDamagedIsRefusedAtLoadNamingIt) {
  const std::string cut = dir.Path("cut.ogg");
  WriteSound(cut, Tone(2, 48000), 2, 48000, SF_FORMAT_OGG | SF_FORMAT_VORBIS);
  std::filesystem::resize_file(cut, std::filesystem::file_size(cut) * 2 / 3);
  const std::string junk = dir.Path("junk.flac");
  std::ofstream(junk) << std::string(100000, 'x');
  for (const std::string& file : {cut, junk}) {
    // Either outcome passes: a clip clearly shorter than the three seconds written, or an error
    // that begins with the file's path.
    try {
      const auto clip = AudioClip::FromFile(file, 1.0);
      // A file whose own header admits the cut is only shorter.
      EXPECT_LT(clip->length, 2.5) << file;
    } catch (const SceneError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(file + ": ", 0), 0u) << e.what();
    }
  }
}
