/*
 * Drives an audio source on a scene object through World::Step and checks its state, position and
 * warnings. Most playback rules sit in a table of small scripts: Perform turns each word into a
 * call or a number of steps, and the Table test compares the final state and time. The remaining
 * tests cover the volume limits, a missing clip, a disabled source, destruction and starting on
 * awake. Others reach the source through its registered type, by field and operation name, as
 * scenes and scripts do. Time advances only by the steps a test asks for, so the expected
 * positions follow from counting them.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioSource.h"

using namespace engine;

namespace {

constexpr float kStep = 0.1f;  // seconds per frame in these tests

// Mono at 48 kHz, so Constant(1.0f) holds 48000 equal samples and ten steps of kStep play it
// through.
std::shared_ptr<const AudioClip> Constant(float seconds, float value = 0.5f) {
  return AudioClip::FromSamples("tone", std::vector<float>(std::size_t(seconds * 48000), value), 1,
                                48000);
}

// One source on a root object named Speaker, with a one-second clip and playOnAwake off, so
// nothing plays until a test asks. The warnings checked below begin with that object's name.
class AudioSourceTest : public ::testing::Test {
 protected:
  AudioSourceTest() : object(world.ActiveScene().CreateRoot("Speaker")) {
    source = &object.AddComponent<AudioSource>();
    source->playOnAwake = false;
    source->clip = Constant(1.0f);
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step(kStep);
  }

  // Declared before object, because members are initialised in this order and the constructor
  // takes object from the world's active scene.
  World world;
  SceneObject& object;
  AudioSource* source = nullptr;
};

struct Case {
  // Becomes part of the test's name, so it has to be unique in the table and made of letters and
  // digits.
  const char* name;
  const char* script;  // words run in order; a number steps that many frames
  bool playing;
  float time;
};

class AudioSourceBehaviour : public AudioSourceTest, public ::testing::WithParamInterface<Case> {
 protected:
  // Runs the words from left to right. Only a word that starts with a digit is a step count; a
  // setting such as "time=0.5" is split at its fixed prefix, and an unknown word fails the test
  // instead of being skipped.
  void Perform(const std::string& script) {
    std::istringstream words(script);
    for (std::string w; words >> w;) {
      AudioSource& s = *source;
      // The cast is needed because std::isdigit is undefined for a negative char.
      if (std::isdigit(static_cast<unsigned char>(w[0])))
        Steps(std::stoi(w));
      else if (w == "play")
        s.Play();
      else if (w == "pause")
        s.Pause();
      else if (w == "unpause")
        s.UnPause();
      else if (w == "stop")
        s.Stop();
      else if (w.starts_with("time="))
        s.SetTime(std::stof(w.substr(5)));
      else if (w.starts_with("volume="))
        s.SetVolume(std::stof(w.substr(7)));
      else if (w.starts_with("pitch="))
        s.pitch = std::stof(w.substr(6));
      else if (w == "loop")
        s.loop = true;
      else if (w == "mute")
        s.mute = true;
      else if (w == "awake")
        s.playOnAwake = true;
      else if (w == "disable")
        s.SetEnabled(false);
      else if (w == "enable")
        s.SetEnabled(true);
      else if (w == "deactivate")
        object.SetActive(false);
      else if (w == "newclip")
        s.clip = Constant(2.0f);
      else
        FAIL() << "unknown word " << w;
    }
  }
};

// The clip is 1 s long; each step is 0.1 s.
const Case kCases[] = {
    {"PlayStartsAtTheBeginning", "play 2", true, 0.2f},
    {"PauseKeepsThePosition", "play 2 pause 3", false, 0.2f},
    {"PlayResumesAPausedSource", "play 2 pause 1 play 1", true, 0.3f},
    {"UnPauseResumes", "play 2 pause 1 unpause 1", true, 0.3f},
    {"UnPauseLeavesAStoppedSourceStopped", "unpause 1", false, 0.0f},
    {"StopRewinds", "play 3 stop", false, 0.0f},
    {"PlayAfterStopStartsOver", "play 3 stop play 1", true, 0.1f},
    {"PlayWhilePlayingStartsOver", "play 3 play 1", true, 0.1f},
    {"PlayFromATimeSetWhileStopped", "time=0.5 play 1", true, 0.6f},
    {"PlayKeepsATimeSetWhilePlaying", "play 1 time=0.5 play 1", true, 0.6f},
    {"TimeIsLimitedToTheClip", "time=7", false, 1.0f},
    {"EndsAndRewindsWithoutLoop", "play 11", false, 0.0f},
    {"LoopsWithLoop", "loop play 12", true, 0.2f},
    {"MuteKeepsPlaying", "mute play 3", true, 0.3f},
    {"ZeroVolumeKeepsPlaying", "volume=0 play 3", true, 0.3f},
    {"DisabledDoesNotPlay", "disable play 1", false, 0.0f},
    {"DisablingStopsAndRewinds", "play 2 disable enable 1", false, 0.0f},
    {"InactiveObjectDoesNotPlay", "deactivate play 1", false, 0.0f},
    {"PlayOnAwakeStartsWhenEnabled", "awake disable enable 1", true, 0.1f},
    {"ANewClipStopsTheSource", "play 2 newclip", false, 0.0f},
    {"PitchChangesTheRate", "pitch=2 play 2", true, 0.4f},
};

// In "play 3 stop play 1" the source reaches 0.3 s, Stop takes it back to 0 and one more step
// gives 0.1. In "loop play 12" 1.2 s of playing wraps round the 1 s clip to 0.2, and "pitch=2 play
// 2" covers 2 x 0.1 x 2 = 0.4 s.
TEST_P(AudioSourceBehaviour, Table) {
  const Case& c = GetParam();
  Perform(c.script);
  EXPECT_EQ(source->IsPlaying(), c.playing);
  // The tolerance absorbs the rounding of 0.1f added up over several steps.
  EXPECT_NEAR(source->Time(), c.time, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(AudioSource, AudioSourceBehaviour, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace

TEST_F(AudioSourceTest, VolumeIsAGainFromZeroToOne) {
  // The scale is a plain gain and not a percentage: 100 is limited to 1, just as 1.5 is.
  const std::pair<float, float> cases[] = {
      {0.4f, 0.4f}, {100.0f, 1.0f}, {1.5f, 1.0f}, {-0.5f, 0.0f}, {0.0f, 0.0f}};
  for (auto [given, read] : cases) {
    source->SetVolume(given);
    EXPECT_FLOAT_EQ(source->Volume(), read) << given;
  }
  // A scene file writes the field without the setter; it reads back limited all the same.
  const TypeInfo* type = TypeRegistry::Of(*source);
  ASSERT_NE(type, nullptr);
  const FieldInfo* field = type->FindField("volume");
  ASSERT_NE(field, nullptr);
  *static_cast<float*>(field->access(source)) = 3.0f;
  EXPECT_FLOAT_EQ(source->Volume(), 1.0f);
}

TEST_F(AudioSourceTest, WithoutAClipPlayWarnsAndDoesNothing) {
  source->clip = nullptr;
  // The capture has to exist before Play, which logs the warning this test looks for.
  LogCapture log;
  source->Play();
  Steps(1);
  EXPECT_FALSE(source->IsPlaying());
  EXPECT_EQ(source->ClipLength(), 0.0f);
  EXPECT_EQ(source->Time(), 0.0f);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Speaker: the audio source has no clip"));
}

TEST_F(AudioSourceTest, ADisabledSourceWarnsWhenAskedToPlay) {
  source->SetEnabled(false);
  LogCapture log;
  source->Play();
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Speaker: a disabled audio source cannot play"));
}

TEST_F(AudioSourceTest, OperationsAreOpenToSceneBindings) {
  // Scenes bind to these members by their text names, so renaming one in the registration breaks
  // the binding without a compile error.
  const TypeInfo* type = TypeRegistry::Of(*source);
  ASSERT_NE(type, nullptr);
  for (const char* op : {"Play", "Pause", "UnPause", "Stop", "SetVolume", "SetTime"})
    EXPECT_NE(type->FindOperation(op), nullptr) << op;
  for (const char* f : {"clip", "volume", "mute", "loop", "playOnAwake", "pitch"})
    EXPECT_NE(type->FindField(f), nullptr) << f;
}

TEST_F(AudioSourceTest, DestroyedWhilePlayingLeavesTheMixerQuiet) {
  source->Play();
  Steps(1);
  // From here on both object and source dangle; the test may only step the world.
  World::DestroyImmediate(object);
  Steps(2);  // would read the freed source if it were still attached
  SUCCEED();
}

TEST(AudioSourceDefaults, ASourceStartsByItselfOnlyWhenItsSceneAsks) {
  World world;
  SceneObject& speakers = world.ActiveScene().CreateRoot("Speakers");
  // Adding the components under an inactive parent delays their awakening, so playOnAwake and the
  // clip are set by the time SetActive(true) starts them.
  speakers.SetActive(false);  // wired up first, as a scene file is
  AudioSource& quiet = speakers.CreateChild("Quiet").AddComponent<AudioSource>();
  AudioSource& eager = speakers.CreateChild("Eager").AddComponent<AudioSource>();
  quiet.clip = eager.clip = Constant(1.0f);
  eager.playOnAwake = true;
  speakers.SetActive(true);
  world.Step(kStep);
  EXPECT_FALSE(quiet.IsPlaying());
  EXPECT_TRUE(eager.IsPlaying());
  // With playOnAwake off the source is still ready to play; it only needs the call.
  quiet.Play();
  EXPECT_TRUE(quiet.IsPlaying());
}

// Scripts check playback through the description, as they check any field.
TEST_F(AudioSourceTest, IsPlayingFollowsThePlaybackIncludingAClipThatEndsByItself) {
  const FieldInfo* field = TypeRegistry::Of(*source)->FindField("isPlaying");
  ASSERT_NE(field, nullptr);
  // Asks Get again on every call, so each check sees the state at that moment and not a value read
  // earlier.
  auto shown = [&] { return *static_cast<const bool*>(field->Get(source)); };
  EXPECT_FALSE(shown());
  source->Play();
  EXPECT_TRUE(shown());
  Steps(2);
  EXPECT_TRUE(shown());
  source->Pause();
  EXPECT_FALSE(shown());
  source->UnPause();
  EXPECT_TRUE(shown());
  // With the two steps before the pause this makes eleven, or 1.1 s, which is past the end of the
  // clip.
  Steps(9);  // the 1 s clip runs out
  EXPECT_FALSE(shown());
  source->Play();
  *static_cast<bool*>(field->access(source)) = false;  // a scene that writes it changes nothing
  Steps(1);
  EXPECT_TRUE(shown());
  EXPECT_TRUE(source->IsPlaying());
  source->clip = Constant(2.0f);  // another clip stops it, from the next frame on
  Steps(1);
  EXPECT_FALSE(shown());
}
