/*
 * Tests MusicManager's three screens, the setup of a tale, slide mode, mutes, and the return from
 * pause or lost focus. The fixture gives five sources clips of constant level and records the
 * shared mixer, so a test can compare what is heard with a reference tone as well as read the
 * sources' state. References come from Level, which has to run before the fixture's music starts.
 * Steps moves the fixture's world on in frames of 0.1 s.
 */
#include "app/audio/MusicManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Settings.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioRecording.h"
#include "engine/media/AudioSource.h"
#include "engine/media/Mixer.h"
#include "engine/services/LocalizationManager.h"

using namespace engine;

namespace {

constexpr float kStep = 0.1f;

std::shared_ptr<const AudioClip> Tone(const char* name, float seconds, float value) {
  return AudioClip::FromSamples(name, std::vector<float>(std::size_t(seconds * 48000), value), 1,
                                48000);
}

class MusicManagerTest : public ::testing::Test {
 protected:
  MusicManagerTest() {
    // The language setting is shared by the whole process, so it is cleared both here and in the
    // destructor; otherwise one test's language would decide the narrator's volume in the next.
    Settings::DeleteKey(LocalizationManager::kLanguageKey);
    LocalizationManager::Reset();
    SceneObject& root = world.ActiveScene().CreateRoot("Music");
    auto add = [&](const char* name, std::shared_ptr<const AudioClip> clip) {
      AudioSource& s = root.CreateChild(name).AddComponent<AudioSource>();
      s.playOnAwake = false;
      s.clip = std::move(clip);
      return &s;
    };
    // The constant levels add up when sources sound together: music at 0.05 and voice at 0.4 are
    // heard as 0.45.
    menu = add("Menu", Tone("menu", 10, 0.1f));
    card = add("Card", Tone("card", 10, 0.2f));
    music = add("Music", Tone("music", 10, 0.05f));
    voice = add("Voice", Tone("voice", 2, 0.4f));
    click = add("Click", Tone("click", 0.5f, 0.3f));
    manager = &root.AddComponent<MusicManager>();
    manager->mainMenuMusic = menu;
    manager->secondScreenMusic = card;
    manager->thirdScreenMusic = music;
    manager->thirdScreenVoice = voice;
    manager->clickSound = click;
    recording = Mixer::Shared().StartRecording();
  }
  ~MusicManagerTest() override {
    Mixer::Shared().StopRecording(recording);
    Settings::DeleteKey(LocalizationManager::kLanguageKey);
    LocalizationManager::Reset();
  }

  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step(kStep);
  }
  // The level of the left channel over the last frame stepped.
  float Heard() {
    std::vector<float> s = recording->Take();
    // An empty recording counts as silence and avoids a division by zero below.
    if (s.empty()) return 0;
    // Samples are interleaved in pairs, left first. Of 9600 floats, or 4800 frames, only frames
    // 2400 to 4799 are averaged, which keeps the start of a sound out of the result.
    const std::size_t frames = s.size() / 2, from = frames - frames / 2;
    double sum = 0;
    for (std::size_t i = from; i < frames; ++i) sum += std::abs(s[i * 2]);
    return float(sum / double(frames - from));
  }
  // The level a single tone of `value` reaches on the left channel. The mixer is shared, so
  // call it while nothing of the fixture plays.
  float Level(float value) {
    // The old recording is given up for one that begins just before the probe plays. Later calls
    // to Heard read the new one.
    Mixer::Shared().StopRecording(recording);
    // A separate world lets the probe play for a frame without moving the fixture's own sources
    // on.
    World probeWorld;
    AudioSource& s = probeWorld.ActiveScene().CreateRoot("Probe").AddComponent<AudioSource>();
    s.playOnAwake = false;
    s.clip = Tone("probe", 1, value);
    recording = Mixer::Shared().StartRecording();
    s.Play();
    probeWorld.Step(kStep);
    return Heard();
  }

  LogCapture log;
  World world;
  AudioSource *menu, *card, *music, *voice, *click;
  MusicManager* manager = nullptr;
  std::shared_ptr<AudioRecording> recording;
};

TEST_F(MusicManagerTest, RegistersItselfAndIsDescribed) {
  EXPECT_EQ(MusicManager::inst.Get(), manager);
  const TypeInfo* t = TypeRegistry::Find("MusicManager");
  ASSERT_NE(t, nullptr);
  std::vector<std::string> fields;
  for (const FieldInfo& f : t->fields) fields.push_back(f.name);
  EXPECT_EQ(fields, (std::vector<std::string>{
                        "mainMenuMusic", "secondScreenMusic", "thirdScreenMusic",
                        "thirdScreenVoice", "clickSound", "voiceProgress", "currentScreen",
                        "muteThirdScreenVoice", "muteThirdScreenMusic", "taleHasSlides"}));
  int operations = 0;
  for (const OperationInfo& o : t->operations)
    for (const char* n : {"PlayThirdScreen", "PlayVoice", "SetVoiceTime", "MuteThirdScreenMusic"})
      operations += o.name == n;
  EXPECT_EQ(operations, 4);
  World::Destroy(manager->Owner());
  // A frame passes before the check, and by then inst must no longer refer to the destroyed
  // manager.
  world.Step(kStep);
  EXPECT_FALSE(MusicManager::inst);
}

TEST_F(MusicManagerTest, EnglishNarratorIsSilentButStillDrivesTheProgress) {
  LocalizationManager::SetCurrentLanguage("English");
  const float musicAlone = Level(0.05f);
  manager->PlayThirdScreen();
  EXPECT_EQ(manager->CurrentScreen(), 3);
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_TRUE(voice->IsPlaying());
  EXPECT_EQ(voice->Volume(), 0.0f);
  Steps(5);
  // The narrator runs at volume 0, so the music alone must match the reference.
  EXPECT_NEAR(Heard(), musicAlone, 1e-4);
  // Five frames give at most 0.5 / 2 = 0.25. The lower bound of 0.15 stands for 0.3 s and so
  // allows the reading to lag a little.
  EXPECT_GT(manager->voiceProgress, 0.15f);  // 0.5 s into 2 s
  EXPECT_LE(manager->voiceProgress, 0.25f);
  const float halfway = manager->voiceProgress;
  Steps(3);
  EXPECT_GT(manager->voiceProgress, halfway);
}

TEST_F(MusicManagerTest, RussianNarratorIsAudibleAtFullVolume) {
  LocalizationManager::SetCurrentLanguage("Russian");
  // The reference is music 0.05 plus voice 0.4 at full volume. The 0.2 set before the screen opens
  // must not survive PlayThirdScreen.
  const float both = Level(0.45f);
  manager->SetThirdScreenVoiceVolume(0.2f);
  manager->PlayThirdScreen();
  EXPECT_EQ(voice->Volume(), 1.0f);
  Steps(2);
  EXPECT_NEAR(Heard(), both, 1e-4);
}

TEST_F(MusicManagerTest, SlideModeStartsOnlyTheMusicUntilTheVoiceIsAsked) {
  // The arguments are the clips for card, music and voice, then the music volume and whether the
  // tale has slides. A null clip keeps the present one.
  manager->InitTale(nullptr, nullptr, nullptr, 0.7f, true);
  EXPECT_TRUE(voice->playOnAwake);
  EXPECT_NEAR(music->Volume(), 0.7f, 1e-6);
  EXPECT_FALSE(music->IsPlaying());  // InitTale starts nothing

  manager->PlayThirdScreen();
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_FALSE(voice->IsPlaying());
  EXPECT_FALSE(log.Contains("music manager play voice"));

  manager->SetSlide(Tone("slide", 12.5f, 0.4f));
  // Setting a slide disables the voice source; PlayVoice enables it again and returns the clip's
  // length in seconds.
  EXPECT_FALSE(voice->Enabled());
  EXPECT_FLOAT_EQ(manager->PlayVoice(), 12.5f);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "music manager play voice"));
  EXPECT_TRUE(voice->Enabled());
  EXPECT_TRUE(voice->IsPlaying());
}

TEST_F(MusicManagerTest, SetSlideStopsTheVoiceFirstAndTakesEvenAnAbsentClip) {
  manager->SetSlide(nullptr);
  ASSERT_FALSE(log.Lines().empty());
  // The first line logged has to be the stop, before anything else is reported about the new
  // slide.
  EXPECT_EQ(log.Lines().front().text, "music manager stop voice");
  EXPECT_EQ(voice->clip, nullptr);
  EXPECT_FALSE(voice->Enabled());

  log.Clear();
  EXPECT_EQ(manager->PlayVoice(), 0.0f);  // nothing to play: no wait for the slide reader
  EXPECT_FALSE(voice->IsPlaying());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "the voice has no clip"));

  // 0.25 is a marker: a seek without a clip must leave the progress as it was.
  manager->voiceProgress = 0.25f;
  manager->SetVoiceTime(0.5f);
  EXPECT_EQ(manager->voiceProgress, 0.25f);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "the voice has no clip to seek in"));
}

TEST_F(MusicManagerTest, InitTaleKeepsClipsItIsNotGiven) {
  auto card2 = Tone("card2", 3, 0.2f);
  auto previousMusic = music->clip, previousVoice = voice->clip;
  manager->InitTale(card2, nullptr, nullptr, 0.5f, false);
  EXPECT_EQ(card->clip, card2);
  EXPECT_EQ(music->clip, previousMusic);
  EXPECT_EQ(voice->clip, previousVoice);
  EXPECT_FALSE(manager->TaleHasSlides());
  EXPECT_FALSE(voice->playOnAwake);
}

TEST_F(MusicManagerTest, ProgressKeepsTheLastPlayingFrameAndSeeksByFraction) {
  manager->PlayThirdScreen();
  Steps(30);  // the 2 s voice ends by itself
  EXPECT_FALSE(voice->IsPlaying());
  // In 3 s the 2 s voice has ended. The progress keeps its last reading from while the voice
  // played, above 1.7 s but short of the end, and does not jump to 0 or 1.
  EXPECT_GT(manager->voiceProgress, 0.85f);
  EXPECT_LT(manager->voiceProgress, 1.0f);
  manager->SetVoiceTime(1);
  EXPECT_EQ(manager->voiceProgress, 1.0f);

  manager->InitTale(nullptr, nullptr, Tone("long", 60, 0.4f), 1, false);
  manager->SetVoiceTime(0.5f);
  // Half of the 60 s clip is 30 s.
  EXPECT_FLOAT_EQ(voice->Time(), 30.0f);
  EXPECT_EQ(manager->voiceProgress, 0.5f);
}

TEST_F(MusicManagerTest, ResumeContinuesTheMenuButRestartsTheCard) {
  manager->PlayFirstScreen();
  Steps(10);
  world.SetPaused(true);
  // No frame is stepped between the report and this check, so the manager has to react to the
  // pause at once.
  EXPECT_FALSE(menu->IsPlaying());
  const float stoppedAt = menu->Time();
  EXPECT_GT(stoppedAt, 0.5f);
  world.SetPaused(false);
  EXPECT_TRUE(menu->IsPlaying());
  Steps(1);
  EXPECT_GT(menu->Time(), stoppedAt);
  // One frame adds about 0.1 s, so staying within 0.3 s of the old position shows that the menu
  // music went on from there.
  EXPECT_LT(menu->Time(), stoppedAt + 0.3f);

  manager->PlaySecondScreen();
  EXPECT_FALSE(menu->IsPlaying());
  Steps(10);
  world.SetFocused(false);
  world.SetPaused(true);  // both reports of one trip to the background
  EXPECT_FALSE(card->IsPlaying());
  world.SetPaused(false);
  world.SetFocused(true);
  EXPECT_EQ(manager->CurrentScreen(), 2);
  EXPECT_TRUE(card->IsPlaying());
  // After ten frames the card stood near 1 s, so a time near 0 means it started over.
  EXPECT_LT(card->Time(), 0.01f);
  EXPECT_FALSE(menu->IsPlaying());
}

TEST_F(MusicManagerTest, ResumeOnTheReadingScreenKeepsTheUsersMutesAndVolumes) {
  LocalizationManager::SetCurrentLanguage("Russian");
  // The narrator's level of 0.4 at slider volume 0.2 is heard as 0.08, with the music muted.
  const float loweredVoice = Level(0.4f * 0.2f);
  manager->PlayThirdScreen();
  EXPECT_EQ(voice->Volume(), 1.0f);
  music->mute = true;  // set directly, as the reading controls do
  manager->SetThirdScreenVoiceVolume(0.2f);  // the voice slider
  Steps(5);
  EXPECT_NEAR(Heard(), loweredVoice, 1e-4);
  world.SetFocused(false);
  world.SetPaused(true);  // both reports of one trip to the background
  EXPECT_FALSE(voice->IsPlaying());
  world.SetPaused(false);
  world.SetFocused(true);
  EXPECT_TRUE(music->mute);
  EXPECT_FALSE(voice->mute);
  EXPECT_EQ(voice->Volume(), 0.2f);
  EXPECT_TRUE(voice->IsPlaying());
  EXPECT_LT(voice->Time(), 0.01f);  // scrolling mode: the narrator starts over
  Steps(1);
  EXPECT_NEAR(Heard(), loweredVoice, 1e-4);  // music muted, narrator lowered

  // The mute operations and the direct flags are one choice: the latest one counts.
  manager->MuteThirdScreenVoice(false);
  // Each mute is set one way through the manager and then the other way on the source. The resume
  // must keep the later, direct value.
  voice->mute = true;
  manager->MuteThirdScreenMusic(true);
  music->mute = false;
  world.SetPaused(true);
  world.SetPaused(false);
  EXPECT_TRUE(voice->mute);
  EXPECT_FALSE(music->mute);

  // A new reading starts at full volume again.
  manager->PlayThirdScreen();
  EXPECT_EQ(voice->Volume(), 1.0f);

  LocalizationManager::SetCurrentLanguage("English");
  manager->PlayThirdScreen();
  world.SetFocused(false);
  world.SetFocused(true);
  // Resuming must not bring the narrator back outside Russian.
  EXPECT_EQ(voice->Volume(), 0.0f);
}

TEST_F(MusicManagerTest, ResumeInSlideModeLeavesTheVoiceStopped) {
  manager->InitTale(nullptr, nullptr, nullptr, 1, true);
  manager->PlayThirdScreen();
  manager->PlayVoice();
  Steps(3);
  world.SetPaused(true);
  world.SetPaused(false);
  EXPECT_TRUE(music->IsPlaying());
  // In slide mode the voice waits for the next PlayVoice, while the music resumes by itself.
  EXPECT_FALSE(voice->IsPlaying());
}

TEST_F(MusicManagerTest, ResumeBeforeAnyScreenPlaysTheMenu) {
  EXPECT_EQ(manager->CurrentScreen(), 0);
  world.SetFocused(false);
  world.SetFocused(true);
  // Screen 0 means that none was opened yet; a resume then opens the first.
  EXPECT_EQ(manager->CurrentScreen(), 1);
  EXPECT_TRUE(menu->IsPlaying());
}

TEST_F(MusicManagerTest, ClickAndMissingSources) {
  manager->PlayClickSound();
  EXPECT_TRUE(click->IsPlaying());
  manager->thirdScreenVoice = nullptr;
  // A missing voice source gives a length of 0, and the third screen still plays its music, with a
  // warning.
  EXPECT_EQ(manager->PlayVoice(), 0.0f);
  manager->PlayThirdScreen();
  EXPECT_TRUE(music->IsPlaying());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "thirdScreenVoice is not set"));
}

}  // namespace
