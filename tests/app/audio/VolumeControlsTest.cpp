/*
 * Tests the volume slider that folds into a button, its percentage label and the mute button's
 * visibility. The slider fixture sets up a MusicManager with music and voice sources beside a
 * slider, a collapsed button and a fake button. Tests call Show and Hide or change the value, then
 * step quarter-second frames through the growing, idle and shrinking times. IsOpen and IsCollapsed
 * look at which objects are active, so a slider that is still shrinking counts as open.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/audio/MusicManager.h"
#include "app/audio/MuteVoiceButtonState.h"
#include "app/audio/SoundSlider.h"
#include "app/audio/Volume.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/media/AudioSource.h"
#include "engine/services/LocalizationManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// Exact in binary, so a 5 s countdown ends on a frame boundary.
constexpr float kStep = 0.25f;

class VolumeSliderTest : public ::testing::Test {
 protected:
  VolumeSliderTest() {
    Settings::DeleteKey(LocalizationManager::kLanguageKey);
    LocalizationManager::Reset();
    // In other languages the narrator's volume is forced to 0, which would spoil the tests that
    // read it.
    LocalizationManager::SetCurrentLanguage("Russian");
    SceneObject& sound = world.ActiveScene().CreateRoot("Sound");
    music = &sound.CreateChild("Music").AddComponent<AudioSource>();
    voice = &sound.CreateChild("Voice").AddComponent<AudioSource>();
    music->playOnAwake = voice->playOnAwake = false;
    manager = &sound.AddComponent<MusicManager>();
    manager->thirdScreenMusic = music;
    manager->thirdScreenVoice = voice;

    collapsed = &world.ActiveScene().CreateRoot("Collapsed").AddComponent<Button>();
    SceneObject& own = world.ActiveScene().CreateRoot("Slider");
    slider = &own.AddComponent<Slider>();
    handle = &own.CreateChild("Handle");
    handle->SetLocalPosition({30, 0, 0});
    fake = &world.ActiveScene().CreateRoot("Fake");
    soundSlider = &own.AddComponent<SoundSlider>();
    soundSlider->MusicManager = manager;
    soundSlider->CollapsedButton = collapsed;
    soundSlider->FakeButton = fake;
    soundSlider->Handle = handle;
  }
  ~VolumeSliderTest() override {
    Settings::DeleteKey(LocalizationManager::kLanguageKey);
    LocalizationManager::Reset();
  }
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world.Step(kStep);
  }
  SceneObject& Own() { return soundSlider->Owner(); }
  bool IsOpen() {
    return Own().ActiveSelf() && fake->ActiveSelf() && !collapsed->Owner().ActiveSelf();
  }
  bool IsCollapsed() {
    // The zero width belongs to the collapsed state: the next Show grows the slider from nothing.
    return !Own().ActiveSelf() && !fake->ActiveSelf() && collapsed->Owner().ActiveSelf() &&
           Own().LocalScale().x == 0;
  }

  World world;
  LogCapture log;
  AudioSource* music = nullptr;
  AudioSource* voice = nullptr;
  MusicManager* manager = nullptr;
  Button* collapsed = nullptr;
  Slider* slider = nullptr;
  SceneObject* handle = nullptr;
  SceneObject* fake = nullptr;
  SoundSlider* soundSlider = nullptr;
};

TEST_F(VolumeSliderTest, StartsCollapsedOpensWithBounceAndFoldsBackAfterIdleTime) {
  Steps(1);
  EXPECT_TRUE(IsCollapsed());
  // The fake button takes the handle's place, at x 30 because the parent stands at the origin.
  EXPECT_FLOAT_EQ(fake->Position().x, 30);

  soundSlider->Show();
  EXPECT_TRUE(IsOpen());
  Steps(8);  // 2 s: the 1 s grow is over
  EXPECT_FLOAT_EQ(Own().LocalScale().x, 1);
  Steps(11);  // 4.75 s
  EXPECT_TRUE(IsOpen());
  EXPECT_FLOAT_EQ(Own().LocalScale().x, 1);
  Steps(1);  // 5 s: the shrink starts
  EXPECT_TRUE(IsOpen()) << "the collapsed button must wait for the end of the shrink";
  EXPECT_LT(Own().LocalScale().x, 1);
  // Half a second more is enough for the shrink to end, and only then do the buttons change
  // places.
  Steps(2);
  EXPECT_TRUE(IsCollapsed());
}

TEST_F(VolumeSliderTest, ValueChangeRestartsTheIdleCountdown) {
  Steps(1);
  soundSlider->Show();
  Steps(16);  // 4 s
  slider->SetValue(0.3f);
  // Without a restart the slider would have begun to fold at 5 s. With it the countdown ends at 9
  // s, and the four frames after this reach 9.75 s, past the shrink as well.
  Steps(19);  // 8.75 s, 4.75 s after the change
  EXPECT_TRUE(IsOpen());
  EXPECT_FLOAT_EQ(Own().LocalScale().x, 1);
  Steps(4);
  EXPECT_TRUE(IsCollapsed());
}

TEST_F(VolumeSliderTest, ShowsTheVolumeOfTheChosenSource) {
  Steps(1);
  music->SetVolume(0.4f);
  voice->SetVolume(100.0f);  // the narrator's "on" value, beyond full volume
  soundSlider->SoundToControl = SoundTypes::Music;
  soundSlider->Show();
  EXPECT_FLOAT_EQ(slider->value, 0.4f);
  soundSlider->SoundToControl = SoundTypes::Voice;
  soundSlider->Show();
  // The slider shows at most 1, so a source volume of 100 appears as full.
  EXPECT_FLOAT_EQ(slider->value, 1.0f);
}

// The scene's slider starts at 1 and the narrator's volume reads back as 1 too: opening it
// changes no value, yet its percentage label must show it, as the music slider's does.
TEST_F(VolumeSliderTest, OpeningAnnouncesTheVolumeEvenWhenTheValueIsUnchanged) {
  Text& label = world.ActiveScene().CreateRoot("Percent").AddComponent<Text>();
  Volume& percent = label.Owner().AddComponent<Volume>();
  float announced = -1;
  slider->onValueChanged.AddListener([&](float v) {
    announced = v;
    percent.SetVolume(v);
  });
  // Set silently to 1, so the first case below, a voice volume of 100 cut to 1, opens the slider
  // without changing its value.
  slider->SetValueWithoutNotify(1);
  Steps(1);
  struct Case {
    SoundTypes kind;
    float volume;
    const char* shown;
  };
  // The last case repeats the one before, so the music too is opened once with its value
  // unchanged.
  for (const Case& c : {Case{SoundTypes::Voice, 100.0f, "100%"}, Case{SoundTypes::Music, 0.13f, "13%"},
                        Case{SoundTypes::Music, 0.13f, "13%"}}) {
    SCOPED_TRACE(c.shown);
    // Label and number are wiped first, so a result left from the previous case cannot pass for a
    // new announcement.
    label.SetText("");
    announced = -1;
    (c.kind == SoundTypes::Voice ? voice : music)->SetVolume(c.volume);
    soundSlider->SoundToControl = c.kind;
    soundSlider->Show();
    EXPECT_FLOAT_EQ(announced, std::min(c.volume, 1.0f));
    EXPECT_EQ(label.text, c.shown);
    soundSlider->Hide();
  }
}

TEST_F(VolumeSliderTest, ReopeningDuringTheShrinkStaysOpen) {
  Steps(1);
  soundSlider->Show();
  // 20 frames are 5 s, when the shrink has just begun. Show must cancel it, or its end would
  // collapse the slider during the next 2 s.
  Steps(20);  // shrinking
  soundSlider->Show();
  Steps(8);
  EXPECT_TRUE(IsOpen());
  EXPECT_FLOAT_EQ(Own().LocalScale().x, 1);
}

TEST_F(VolumeSliderTest, VoiceIsSilencedAndMuteButtonHiddenOutsideRussian) {
  struct Case {
    const char* language;
    float voiceVolume;
    bool muteButtonShown;
  };
  for (const Case c : {Case{"Russian", 0.7f, true}, Case{"English", 0.0f, false}}) {
    SCOPED_TRACE(c.language);
    // Each case builds its own world after the language is chosen, so its components start up
    // under that language.
    World local;
    LocalizationManager::SetCurrentLanguage(c.language);
    SceneObject& sound = local.ActiveScene().CreateRoot("Sound");
    AudioSource& v = sound.AddComponent<AudioSource>();
    v.playOnAwake = false;
    v.SetVolume(0.7f);
    MusicManager& m = sound.AddComponent<MusicManager>();
    m.thirdScreenVoice = &v;
    SceneObject& own = local.ActiveScene().CreateRoot("Slider");
    own.AddComponent<Slider>();
    // Only the manager is set; the buttons and the handle stay empty, and the voice must be
    // silenced all the same.
    own.AddComponent<SoundSlider>().MusicManager = &m;
    SceneObject& mute = local.ActiveScene().CreateRoot("Mute");
    mute.AddComponent<MuteVoiceButtonState>();
    // The components do their work at the start, so one frame has to pass before the checks.
    local.Step(kStep);
    EXPECT_FLOAT_EQ(v.Volume(), c.voiceVolume);
    EXPECT_EQ(mute.ActiveSelf(), c.muteButtonShown);
  }
}

TEST(VolumeLabelTest, ShowsTheTruncatedPercentage) {
  World world;
  SceneObject& label = world.ActiveScene().CreateRoot("Label");
  Text& text = label.AddComponent<Text>();
  Volume& volume = label.AddComponent<Volume>();
  // 0.999 must give 99, which rounding would turn into 100. 0.57 must still give 57, although the
  // nearest float lies slightly below it and a product taken in double precision would truncate to
  // 56.
  const std::pair<float, const char*> cases[] = {
      {0.999f, "99%"}, {1.0f, "100%"}, {0.0f, "0%"}, {0.57f, "57%"}};
  for (const auto& [value, shown] : cases) {
    volume.SetVolume(value);
    EXPECT_EQ(text.text, shown) << value;
  }
}

}  // namespace
