/*
 * Tests AudioManagerr in a World whose frames are stepped by hand. The fixture wires three audio
 * sources and the manager under an inactive object. A test then activates it with Start or
 * StartWithMenuMusic, moves time on with Steps, and checks the sources, the manager's fields and
 * the captured log. Both start helpers clear the log, so later counts cover only what the test
 * itself causes.
 */
#include "app/audio/AudioManagerr.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/TypeBuilder.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioSource.h"

using namespace engine;

namespace {

constexpr float kStep = 0.1f;

std::shared_ptr<const AudioClip> Tone(const char* name, float seconds) {
  // One channel at a constant level; the 0.3 s click comes to 14400 samples.
  return AudioClip::FromSamples(name, std::vector<float>(std::size_t(seconds * 48000), 0.2f), 1,
                                48000);
}

class AudioManagerrTest : public ::testing::Test {
 protected:
  AudioManagerrTest() : object(world.ActiveScene().CreateRoot("Audio")) {
    // The flag is static and outlives the World, so a value left by an earlier test has to be
    // cleared.
    AudioManagerr::isApplicationQuitting = false;
    Screen::Reset();
    // Inactive while it is wired up, so creation sees the scene's values.
    object.SetActive(false);
    auto add = [&](const char* name) {
      AudioSource& s = object.CreateChild(name).AddComponent<AudioSource>();
      s.playOnAwake = false;
      return &s;
    };
    music = add("Music");
    voice = add("Voice");
    click = add("Click");
    click->clip = Tone("click", 0.3f);
    // Loop on and volume 0.5 are deliberately not what creation should leave: the creation test
    // expects loop off and volume 1.
    voice->loop = true;
    music->SetVolume(0.5f);
    manager = &object.AddComponent<AudioManagerr>();
    manager->startDelay = 2;
    manager->voiceDelay = 1;
    manager->mainMenuMusic = menuClip;
    manager->startScreenMusic = startClip;
    manager->musicSource = music;
    manager->voiceSource = voice;
    manager->clickSource = click;
  }
  ~AudioManagerrTest() override { Screen::Reset(); }

  void Start() {
    object.SetActive(true);
    log.Clear();
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step(kStep);
  }
  // Starts the menu music at once.
  void StartWithMenuMusic() {
    manager->startDelay = 0;
    Start();
    // Even with no delay the music is given two frames to start.
    Steps(2);
    ASSERT_TRUE(music->IsPlaying());
    log.Clear();
  }

  LogCapture log;
  // The reference below is initialised from this world, so the world has to be declared first.
  World world;
  SceneObject& object;
  AudioSource *music, *voice, *click;
  AudioManagerr* manager = nullptr;
  std::shared_ptr<const AudioClip> menuClip = Tone("Menu", 30);
  std::shared_ptr<const AudioClip> startClip = Tone("Start", 30);
};

TEST_F(AudioManagerrTest, IsDescribedForSceneFiles) {
  const TypeInfo* t = TypeRegistry::Find("AudioManagerr");
  ASSERT_EQ(t, &TypeOf<AudioManagerr>());
  std::vector<std::string> fields;
  for (const FieldInfo& f : t->fields) fields.push_back(f.name);
  // Comparing whole vectors fixes the order of the fields as well as their names.
  EXPECT_EQ(fields, (std::vector<std::string>{
                        "startDelay", "voiceDelay", "mainMenuMusic", "musicSource", "voiceSource",
                        "clickSource", "startScreenMusic", "isVoicePlaying", "canPlayInMenu",
                        "canPlayInStory", "currentMusic", "nextStoryTextMusic", "storyVoice"}));
  int found = 0;
  for (const OperationInfo& o : t->operations)
    for (const char* n : {"SetPlayInMenu", "PlayStoryVoice", "PlaySartScreenMusic", "PointerUp"})
      found += o.name == n;
  EXPECT_EQ(found, 4);
}

TEST_F(AudioManagerrTest, CreationKeepsTheScreenAwakeAndStartsTheMenuMusicAfterTheDelay) {
  Start();
  EXPECT_EQ(Screen::SleepTimeout(), Screen::NeverSleep);
  EXPECT_EQ(music->Volume(), 1.0f);
  EXPECT_FALSE(voice->loop);
  EXPECT_EQ(&AudioManagerr::Instance(), manager);

  // 19 frames are 1.9 s, just short of the 2 s startDelay. Two more reach 2.1 s, which leaves a
  // frame for rounding in the summed steps.
  Steps(19);
  EXPECT_FALSE(music->IsPlaying());
  EXPECT_EQ(manager->currentMusic, nullptr);
  Steps(2);
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_EQ(music->clip, menuClip);
  EXPECT_EQ(manager->currentMusic, menuClip);
  EXPECT_EQ(log.Count("Menu clip is playing"), 1);
}

TEST_F(AudioManagerrTest, SwitchesReapplyToTheCurrentMusic) {
  StartWithMenuMusic();
  Steps(10);
  manager->SetPlayInMenu(false);
  // Switching the menu music off still logs the clip, because the switch plays the current music
  // again and only then does the flag hold it back.
  EXPECT_EQ(log.Count("Menu clip is playing"), 1);
  EXPECT_TRUE(music->IsPaused());
  manager->SetPlayInStory(false);  // the other kind: the menu music stays paused
  EXPECT_TRUE(music->IsPaused());
  manager->SetPlayInMenu(true);
  // Three switch calls since the log was cleared, and three lines in it.
  EXPECT_EQ(log.Count("Menu clip is playing"), 3);
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_LT(music->Time(), 0.01f);  // from the beginning, not from the pause

  log.Clear();
  manager->PlaySartScreenMusic();  // story music is still off
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Start clip is playing"));
  // The start clip becomes the current music although it may not sound. The source keeps the menu
  // clip until story music is allowed, and then the switch loads the new one.
  EXPECT_EQ(manager->currentMusic, startClip);
  EXPECT_TRUE(music->IsPaused());
  EXPECT_EQ(music->clip, menuClip);
  manager->SetPlayInStory(true);
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_EQ(music->clip, startClip);
}

TEST_F(AudioManagerrTest, PlayRestartsAndIgnoresAbsentClips) {
  StartWithMenuMusic();
  Steps(10);
  manager->PlayMenuMusic();
  EXPECT_LT(music->Time(), 0.01f);

  log.Clear();
  // An absent clip must leave the current music, the source and the log untouched.
  manager->PlayNextStoryTextMusic();  // nothing prepared yet
  manager->Play(nullptr);
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(manager->currentMusic, menuClip);
  EXPECT_TRUE(music->IsPlaying());

  auto text = Tone("Text", 5);
  manager->SetNextStoryTextMusic(text);
  // Setting the next clip only stores it; the source changes when it is played.
  EXPECT_EQ(music->clip, menuClip);
  manager->PlayNextStoryTextMusic();
  EXPECT_EQ(music->clip, text);
  EXPECT_TRUE(log.Contains("Text clip is playing"));
}

TEST_F(AudioManagerrTest, BeforeAnyMusicTheSwitchesOnlyStoreTheirFlag) {
  Start();
  manager->SetPlayInMenu(false);
  manager->SetPlayInStory(false);
  EXPECT_FALSE(manager->canPlayInMenu);
  EXPECT_FALSE(manager->canPlayInStory);
  EXPECT_TRUE(log.Lines().empty());
  Steps(21);  // the delayed start honours the switch
  // 2.1 s is past the 2 s delay, so the menu music is current but silent.
  EXPECT_EQ(manager->currentMusic, menuClip);
  EXPECT_FALSE(music->IsPlaying());
}

TEST_F(AudioManagerrTest, StoryVoicePositionsFollowTheBackwardProgress) {
  Start();
  auto clip = Tone("voice", 100);
  manager->SetStoryVoice(clip);
  EXPECT_EQ(manager->storyVoice, clip);
  EXPECT_EQ(voice->clip, clip);
  struct Case {
    float progress, time;
  };
  // The expected times fit (1 - progress) * 100 + 2, held between 0 and 98 for this 100 s clip.
  // Progress 0.5 gives 52, progress 0 would give 102 and is cut to 98, and progress 2 would give
  // -98 and is raised to 0.
  for (Case c : {Case{1, 2}, {0.5f, 52}, {0, 98}, {2, 0}, {-1, 98}}) {
    SCOPED_TRACE(c.progress);
    manager->PlayStoryVoice(c.progress);
    EXPECT_NEAR(voice->Time(), c.time, 1e-3);
    EXPECT_TRUE(voice->IsPlaying());
  }
  EXPECT_EQ(log.Count("play story voice"), 5);
  // The way back has to match: at 0 s the progress reads 1.02, above 1 because of the 2 s offset,
  // and playing from that value returns to 0 s.
  for (Case c : {Case{1.02f, 0}, {1, 2}, {0.5f, 52}}) {
    SCOPED_TRACE(c.time);
    voice->SetTime(c.time);
    EXPECT_NEAR(manager->VoiceProgress(), c.progress, 1e-5);
    manager->PlayStoryVoice(manager->VoiceProgress());
    EXPECT_NEAR(voice->Time(), c.time, 1e-3);
  }
}

TEST_F(AudioManagerrTest, WithoutAVoiceClipNothingPlays) {
  Start();
  manager->PlayStoryVoice(0.5f);
  EXPECT_FALSE(voice->IsPlaying());
  // Without a clip there is no length to divide by, so the progress is a plain 0 with a warning.
  EXPECT_EQ(manager->VoiceProgress(), 0.0f);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "PlayStoryVoice needs a clip on voiceSource"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "VoiceProgress needs a clip on voiceSource"));
}

TEST_F(AudioManagerrTest, DelayedVoiceDucksTheMusicOnlyWhenItStarts) {
  StartWithMenuMusic();
  manager->SetStoryVoice(Tone("voice", 100));
  manager->MuteStoryVoice();
  EXPECT_FALSE(manager->IsVoicePlaying());
  EXPECT_EQ(voice->Volume(), 0.0f);
  EXPECT_EQ(music->Volume(), 1.0f);

  manager->CurrentStoryVoiceDelayedPlay();
  // The voice counts as playing from the moment it is asked for, although the source stays silent
  // for the 1 s voiceDelay.
  EXPECT_TRUE(manager->IsVoicePlaying());
  // At 0.9 s nothing may have changed yet; at 1.1 s the voice is at full volume and the music is
  // lowered to 0.3.
  Steps(9);
  EXPECT_EQ(voice->Volume(), 0.0f);
  EXPECT_EQ(music->Volume(), 1.0f);
  EXPECT_FALSE(voice->IsPlaying());
  Steps(2);
  EXPECT_EQ(voice->Volume(), 1.0f);
  EXPECT_NEAR(music->Volume(), 0.3f, 1e-6);
  EXPECT_TRUE(voice->IsPlaying());
  EXPECT_LE(voice->Time(), kStep + 1e-4f);  // from the top, at most one frame ago

  manager->MuteStoryVoiceAndMusic();
  EXPECT_EQ(music->Volume(), 0.0f);
  EXPECT_EQ(voice->Volume(), 0.0f);
  manager->UnMuteStoryVoice();
  // Unmuting brings the music back to its lowered level, not to 1.
  EXPECT_NEAR(music->Volume(), 0.3f, 1e-6);
  Steps(5);
  manager->PauseStoryVoice();
  EXPECT_TRUE(voice->IsPaused());
  EXPECT_GT(voice->Time(), 0.3f);
}

// The starts fall due at 1.0 s and 1.5 s. After 12 frames the first has run for about 0.2 s. After
// 17 frames the voice would stand near 0.7 s without a rewind, so a time below 0.35 s shows that
// the second start went back to the beginning.
TEST_F(AudioManagerrTest, OverlappingDelayedStartsRewindTheVoice) {
  Start();
  manager->SetStoryVoice(Tone("voice", 100));
  manager->CurrentStoryVoiceDelayedPlay();
  Steps(5);
  manager->CurrentStoryVoiceDelayedPlay();
  Steps(7);  // the first has started
  EXPECT_TRUE(voice->IsPlaying());
  EXPECT_GT(voice->Time(), 0.05f);
  Steps(5);  // the second starts it again
  EXPECT_EQ(log.Count("play story voice"), 2);
  EXPECT_LT(voice->Time(), 0.35f);
  EXPECT_TRUE(voice->IsPlaying());
}

TEST_F(AudioManagerrTest, ClickAndPointerBindings) {
  Start();
  manager->PlayClickSound();
  EXPECT_TRUE(click->IsPlaying());
  // The pointer calls, like the click, must log nothing.
  manager->PointerDown();
  manager->PointerUp();
  EXPECT_TRUE(log.Lines().empty());
}

}  // namespace
