/*
 * Runs the story viewer in a scene whose buttons and press area call it through the same named
 * bindings the JSON declares. Init looks up the tale's text, loads the clips into the music
 * manager's sources and starts the card music; ResetParams then prepares the reading screen, and
 * PlayThirdScreen starts its sound. From there the voice's progress moves the scrollbar while
 * autoScroll is on, and a drag of the scrollbar moves the voice when it is released. The tests
 * watch that loop through the audio sources, the scrollbar and the toggle buttons.
 */
#include "app/screens/StoryViewer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/audio/MusicManager.h"
#include "app/content/MissingTextError.h"
#include "app/content/Story.h"
#include "app/content/TextManager.h"
#include "app/menu/PlanetUIManager.h"
#include "app/screens/ThirdScreenFlat.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Settings.h"
#include "engine/core/World.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioSource.h"
#include "engine/scene/SceneFile.h"
#include "engine/services/LocalizationManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventTrigger.h"
#include "engine/ui/RichText.h"
#include "tests/app/screens/ReadingServices.h"
#include "engine/ui/Scrollbar.h"

using namespace engine;

namespace {

// The reading screen as the main scene wires it: the widgets, the toggle buttons and the
// press area bound to the viewer by name, next to the music manager and the texts.
const std::string kScene = std::string(R"json({
  "objects": [)json") + kReadingServices + R"json(,
    { "name": "Reader",
      "components": [{ "type": "StoryViewer", "fields": {
        "components": {
          "storyText": { "ref": "Reader/Text" }, "textBackground": { "ref": "Reader/Back" },
          "backgroundForTextTrick": { "ref": "Reader/Back" }, "storyBackground": { "ref": "Reader/Back" },
          "startAutoScroll": { "ref": "Reader/Run" }, "pauseAutoScroll": { "ref": "Reader/Stop" },
          "scrollRect": { "ref": "Reader/View" }, "scroll": { "ref": "Reader/Bar" } },
        "voiceMute": { "ref": "Reader/VoiceMute" }, "voiceUnmute": { "ref": "Reader/VoiceUnmute" },
        "musicMute": { "ref": "Reader/MusicMute" }, "musicUnmute": { "ref": "Reader/MusicUnmute" },
        "autoScrolRun": { "ref": "Reader/Run" }, "autoScrolstop": { "ref": "Reader/Stop" } } }],
      "children": [
        { "name": "Back", "components": [{ "type": "Image" }] },
        { "name": "View", "components": [{ "type": "ScrollRect" }] },
        { "name": "Text", "components": [{ "type": "RichText", "fields": { "text": "before" } }] },
        { "name": "Bar", "components": [{ "type": "Scrollbar", "fields": { "value": 0.5 } }] },
        { "name": "Area", "components": [{ "type": "EventTrigger", "fields": { "triggers": [
          { "eventID": "PointerDown", "callback": [{ "target": "Reader", "component": "StoryViewer", "call": "OnPointerDown" }] },
          { "eventID": "PointerUp", "callback": [{ "target": "Reader", "component": "StoryViewer", "call": "OnPointerUp" }] } ] } }] },
        { "name": "Run", "components": [{ "type": "Button", "fields": { "onClick": [
          { "target": "Reader", "component": "StoryViewer", "call": "StartAutoscroll" }] } }] },
        { "name": "Stop", "components": [{ "type": "Button", "fields": { "onClick": [
          { "target": "Reader", "component": "StoryViewer", "call": "StopAutoscroll" }] } }] },
        { "name": "VoiceMute", "components": [{ "type": "Button", "fields": { "onClick": [
          { "target": "Reader", "component": "StoryViewer", "call": "MuteVoice" }] } }] },
        { "name": "VoiceUnmute", "components": [{ "type": "Button", "fields": { "onClick": [
          { "target": "Reader", "component": "StoryViewer", "call": "UnmuteVoice" }] } }] },
        { "name": "MusicMute", "components": [{ "type": "Button", "fields": { "onClick": [
          { "target": "Reader", "component": "StoryViewer", "call": "MuteMusic" }] } }] },
        { "name": "MusicUnmute", "components": [{ "type": "Button", "fields": { "onClick": [
          { "target": "Reader", "component": "StoryViewer", "call": "UnmuteMusic" }] } }] },
        { "name": "Open", "components": [{ "type": "Button", "fields": { "onClick": [
          { "target": "Reader", "component": "StoryViewer", "call": "ResetParams" }] } }] }
      ] }
  ]
})json";

// Short, so that half a second of stepping moves the scroll by a quarter of its range.
constexpr float kVoiceSeconds = 2;

// Makes a mono clip of constant samples at 48000 per second, so a two second voice is 96000
// samples long.
std::shared_ptr<const AudioClip> Tone(const std::string& name, float seconds) {
  return AudioClip::FromSamples(name, std::vector<float>(std::size_t(seconds * 48000), 0.1f), 1,
                                48000);
}

std::shared_ptr<const TextAsset> Text(const std::string& name, const std::string& text) {
  auto t = std::make_shared<TextAsset>();
  t->name = name;
  t->text = text;
  return t;
}

// A record as the loader delivers it: the asset name is the tale id.
std::shared_ptr<Story> Tale(const std::string& id, int slides = 0) {
  // Every clip is a separate object, so comparing pointers tells which tale and which role a
  // source was given. With slides at 0 the tale is a scrolling one; any slide clips send it to the
  // slide reader.
  auto s = std::make_shared<Story>();
  s->name = id;
  s->storyName = id;
  s->startScreenMusic = Tone(id + " card", 10);
  s->storyTextMusic = Tone(id + " music", 10);
  s->storyVoice = Tone(id + " voice", kVoiceSeconds);
  s->engStoryVoice = Tone(id + " eng voice", kVoiceSeconds);
  for (int i = 0; i < slides; ++i) s->slides.push_back(Tone(id + " slide", 3));
  return s;
}

class StoryViewerTest : public ::testing::Test {
 protected:
  // The language is fixed before the scene is built, so nothing in it starts from a saved choice.
  // The component pointers are taken once here and stay owned by the scene.
  StoryViewerTest() {
    Settings::DeleteKey(LocalizationManager::kLanguageKey);
    LocalizationManager::Reset();
    LocalizationManager::SetCurrentLanguage("Russian");
    auto built = SceneFile::Parse(kScene, "viewer.scene.json")
                     .BuildScene("viewer", 0, "scenes/viewer.scene.json");
    world.SetActiveScene(std::move(built.scene));
    viewer = Find<StoryViewer>("Reader");
    manager = Find<MusicManager>("Music");
    card = Find<AudioSource>("Music/Card");
    music = Find<AudioSource>("Music/Reading");
    voice = Find<AudioSource>("Music/Voice");
    text = Find<RichText>("Reader/Text");
    bar = Find<Scrollbar>("Reader/Bar");
    // Russian has texts for three tales while English, filled in below, has just Kolobok. Repka in
    // English is therefore the missing text that the failure tests rely on.
    Find<TextManager>("Texts")->texts = {Text("Repka", "Посадил дед репку."),
                                         Text("Alice", "Алиса"), Text("Kolobok", "Колобок")};
    for (const char* b : {"Reader/Run", "Reader/Stop", "Reader/VoiceMute", "Reader/VoiceUnmute",
                          "Reader/MusicMute", "Reader/MusicUnmute", "Reader/Open"})
      buttons[b] = Find<Button>(b);
    Find<TextManager>("Texts")->engTexts = {Text("Kolobok eng", "The round bun.")};
  }
  ~StoryViewerTest() override {
    Settings::DeleteKey(LocalizationManager::kLanguageKey);
    // The language is static state, so it is reset here to keep a test that switched to English
    // from affecting the next one.
    LocalizationManager::Reset();
  }

  template <class T>
  T* Find(const char* path) {
    // A missing path is recorded as a test failure and gives null, so the caller goes on with a
    // null pointer.
    SceneObject* o = World::Find(path);
    EXPECT_NE(o, nullptr) << path;
    return o ? o->GetComponent<T>() : nullptr;
  }
  // Found once while everything is shown: a search passes over hidden objects.
  void Press(const char* button) { buttons.at(button)->Press(); }
  // Reads the object's own active flag, which is what the toggles switch, without regard to its
  // parents.
  bool Shown(const char* button) { return buttons.at(button)->Owner().ActiveSelf(); }
  // Goes through the event trigger instead of calling the viewer, so the binding in the scene is
  // tested too.
  void PressText() { Find<EventTrigger>("Reader/Area")->OnPointerDown(PointerEvent{}); }
  void ReleaseText() { Find<EventTrigger>("Reader/Area")->OnPointerUp(PointerEvent{}); }
  // The reading screen opened on a scrolling tale, its sound started.
  void OpenReading() {
    // The order matters: Init puts the clips in place, Open runs ResetParams, which sets the
    // scroll to the top and turns following on, and PlayThirdScreen then starts music and voice.
    viewer->Init(Tale("Repka"));
    Press("Reader/Open");
    manager->PlayThirdScreen();
  }

  LogCapture log;
  World world;
  StoryViewer* viewer = nullptr;
  MusicManager* manager = nullptr;
  AudioSource *card = nullptr, *music = nullptr, *voice = nullptr;
  RichText* text = nullptr;
  Scrollbar* bar = nullptr;
  std::map<std::string, Button*> buttons;
};

// The match is exact. A lower-case first letter or a trailing space already falls through to the
// default 0.25, as do an empty id and an unlisted one.
TEST(StoryViewerMusicVolume, EveryTaleHasItsOwnReadingMusicLevel) {
  struct Case {
    const char* id;
    float volume;
  };
  const std::vector<Case> cases = {
      {"Shelkynchik", 0.07f}, {"Bremenskie", 0.07f},       {"Kolobok", 0.1f},
      {"Repka", 0.13f},       {"Masha", 0.1f},             {"Alice", 0.035f},
      {"RedHat", 0.13f},      {"Koza", 0.055f},            {"BeautyAndTheBeast", 0.08f},
      {"IvanKing", 0.13f},    {"kolobok", 0.25f},          {"Kolobok ", 0.25f},
      {"", 0.25f},            {"Dawn", 0.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_FLOAT_EQ(StoryViewer::ThirdScreenMusicVolume(c.id), c.volume);
  }
}

// Init runs twice on one viewer, so the second tale must replace the clips, volume and text of the
// first. The reading music and voice are loaded but stay silent; only the card music plays.
TEST_F(StoryViewerTest, InitPreparesAScrollingTaleAndStartsTheCardMusic) {
  const float scrollBefore = bar->value;
  struct Case {
    const char* id;
    float volume;
  };
  // The asset name decides, not storyName.
  for (const Case& c : {Case{"Alice", 0.035f}, Case{"Repka", 0.13f}}) {
    SCOPED_TRACE(c.id);
    auto tale = Tale(c.id);
    // If storyName were used, both tales would get Kolobok's volume of 0.1 and its text.
    tale->storyName = "Kolobok";
    viewer->Init(tale);
    EXPECT_EQ(card->clip, tale->startScreenMusic);
    EXPECT_TRUE(card->IsPlaying());
    EXPECT_EQ(music->clip, tale->storyTextMusic);
    EXPECT_FLOAT_EQ(music->Volume(), c.volume);
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_EQ(voice->clip, tale->storyVoice);
    EXPECT_FALSE(voice->IsPlaying());
    EXPECT_FALSE(manager->TaleHasSlides());
    // Screen 2 is the card; the reading screen is opened separately.
    EXPECT_EQ(manager->CurrentScreen(), 2);
  }
  EXPECT_EQ(text->text, "Посадил дед репку.");
  // Opening the reading screen resets these, not Init.
  EXPECT_FALSE(viewer->autoScroll);
  // The bar still holds the value the scene gave it, 0.5.
  EXPECT_FLOAT_EQ(bar->value, scrollBefore);
}

// Slide clips turn Init away from the scrolling text: the voice gets the first slide's clip
// instead of storyVoice, and the text is passed to the reader found through the menu instance.
TEST_F(StoryViewerTest, TaleWithSlidesGoesToTheSlideReader) {
  SceneObject& menuObject = world.ActiveScene().CreateRoot("Menu");
  // Kept inactive, so the menu does not take part in the frames; the viewer reaches it through the
  // static instance.
  menuObject.SetActive(false);
  PlanetUIManager& menu = menuObject.AddComponent<PlanetUIManager>();
  ThirdScreenFlat& reader = menuObject.CreateChild("Slides").AddComponent<ThirdScreenFlat>();
  menu.thirdScreenFlat = &reader;
  PlanetUIManager::instance = &menu;

  auto tale = Tale("Kolobok", 2);
  viewer->Init(tale);
  EXPECT_EQ(voice->clip, tale->slides.front());
  EXPECT_TRUE(manager->TaleHasSlides());
  EXPECT_TRUE(card->IsPlaying());
  // The scrolling text still holds what the scene gave it, since a tale with slides does not fill
  // it in Init.
  EXPECT_EQ(text->text, "before");
  // Two clips but one slide: the text has no marker, and the number of slides comes from the text.
  EXPECT_EQ(reader.Slides(), std::vector<std::string>{"Колобок"});
  EXPECT_FALSE(log.Contains("slide reader"));

  // Without a reader the tale is still prepared; the missing piece is named.
  menu.thirdScreenFlat = nullptr;
  viewer->Init(tale);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "PlanetUIManager.thirdScreenFlat"));
  EXPECT_EQ(text->text, "before");
  // The instance would otherwise outlive the menu object created in this test's world.
  PlanetUIManager::instance.Reset();
}

// Shows a tale's text as one scrolling piece by taking out the slide marks and leaving the line
// feeds around them. In the Koza text the feed before the middle mark and the one after it both
// stay, which gives the blank line.
TEST_F(StoryViewerTest, ShowTextFillsTheTextInitLeavesForATaleWithSlides) {
  viewer->ShowText("Kolobok");
  EXPECT_EQ(text->text, "Колобок");
  Find<TextManager>("Texts")->texts.push_back(Text("Koza", "<slide>Раз\n<slide>\nДва<slide>"));
  viewer->ShowText("Koza");
  EXPECT_EQ(text->text, "Раз\n\nДва");  // one piece, no slide marks left
  LocalizationManager::SetCurrentLanguage("English");
  // The English asset is named with the suffix " eng", yet it is asked for by the plain tale id.
  viewer->ShowText("Kolobok");
  EXPECT_EQ(text->text, "The round bun.");
  // The lookup fails before the widget is written, so the earlier text stays.
  EXPECT_THROW(viewer->ShowText("Repka"), MissingTextError);
  EXPECT_EQ(text->text, "The round bun.");
}

// The text lookup has to come first in Init. If clips or volume were set before it, a failed call
// would leave the viewer with one tale's sound and another's text.
TEST_F(StoryViewerTest, MissingTextStopsInitBeforeAnythingChanges) {
  viewer->Init(Tale("Kolobok"));
  const auto voiceBefore = voice->clip;
  LocalizationManager::SetCurrentLanguage("English");
  // Moves the manager to screen 1 and silences the card, so an Init that got as far as starting
  // the card music would be noticed.
  manager->PlayFirstScreen();
  // Both kinds of tale are tried, since each takes its own way through Init.
  for (int slides : {0, 2}) {
    SCOPED_TRACE(slides);
    EXPECT_THROW(viewer->Init(Tale("Repka", slides)), MissingTextError);
    EXPECT_EQ(manager->CurrentScreen(), 1);
    EXPECT_FALSE(card->IsPlaying());
    EXPECT_EQ(voice->clip, voiceBefore);
    // This is still Kolobok's level; Repka's would be 0.13.
    EXPECT_FLOAT_EQ(music->Volume(), 0.1f);
    EXPECT_EQ(text->text, "Колобок");
  }
  // The same call succeeds once the text exists, so the failures left nothing behind that blocks
  // it.
  viewer->Init(Tale("Kolobok"));
  EXPECT_EQ(text->text, "The round bun.");
}

// The scroll is 1 minus the voice's progress, held between 0 and 1: progress 0.25 gives 0.75 and
// 1.3 gives 0. The bar's 1 is the top of the text, so a progress that is not a number shows the
// start.
TEST_F(StoryViewerTest, FixedStepSetsTheScrollFromTheVoiceProgress) {
  struct Case {
    float progress, scroll;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<Case> cases = {{0.25f, 0.75f}, {0, 1},   {1, 0},
                                   {-0.1f, 1},     {1.3f, 0}, {nan, 1}};
  // No voice is playing in this test, so the progress can be set by hand.
  viewer->autoScroll = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.progress);
    // None of the expected values is 0.5, so a frame that failed to write the bar would be caught.
    bar->SetValue(0.5f);
    manager->voiceProgress = c.progress;
    world.Step(0.05f);
    EXPECT_FLOAT_EQ(bar->value, c.scroll);
  }
  // With following off the bar keeps its own value; 0.4 would become 0.75 if the progress were
  // still applied.
  viewer->autoScroll = false;
  bar->SetValue(0.4f);
  manager->voiceProgress = 0.25f;
  world.Step(0.05f);
  EXPECT_FLOAT_EQ(bar->value, 0.4f);
}

TEST_F(StoryViewerTest, OpeningTheReadingScreenRollsTheTextWithTheVoice) {
  OpenReading();
  EXPECT_TRUE(voice->IsPlaying());
  EXPECT_FALSE(Shown("Reader/Run"));
  EXPECT_TRUE(Shown("Reader/Stop"));
  for (int i = 0; i < 30; ++i) world.Step(1.0f / 60);  // half a second of a two-second voice
  // The first check compares with the time the voice really reached, the second with the nominal
  // result: 0.5 s of 2 s is 0.25, so the bar should be near 0.75.
  EXPECT_NEAR(bar->value, 1 - voice->Time() / kVoiceSeconds, 0.02f);
  EXPECT_NEAR(bar->value, 0.75f, 0.05f);
}

// Stopping pauses both sources instead of ending them, so starting again goes on from the same
// time. The toggle shows Run while stopped and Stop while following.
TEST_F(StoryViewerTest, StopAndStartKeepThePlaceInTheTale) {
  OpenReading();
  for (int i = 0; i < 30; ++i) world.Step(1.0f / 60);
  Press("Reader/Stop");
  EXPECT_FALSE(viewer->autoScroll);
  EXPECT_TRUE(voice->IsPaused());
  EXPECT_TRUE(music->IsPaused());
  EXPECT_TRUE(Shown("Reader/Run"));
  EXPECT_FALSE(Shown("Reader/Stop"));
  // Saved after the pause, so the frames that follow must not move the scroll at all.
  const float place = voice->Time(), scroll = bar->value;
  for (int i = 0; i < 30; ++i) world.Step(1.0f / 60);
  EXPECT_FLOAT_EQ(bar->value, scroll);

  Press("Reader/Run");
  EXPECT_TRUE(viewer->autoScroll);
  EXPECT_TRUE(voice->IsPlaying());
  EXPECT_TRUE(music->IsPlaying());
  // The margin is a little over one frame of 1/60 s, for the time the voice may gain on resuming.
  EXPECT_NEAR(voice->Time(), place, 0.02f);
  EXPECT_FALSE(Shown("Reader/Run"));
  EXPECT_TRUE(Shown("Reader/Stop"));

  // A voice that already plays is not started over.
  viewer->autoScroll = false;
  // The voice was left playing and gains about 0.1 s here. A restart would put it near 0 and fail
  // the check against place.
  for (int i = 0; i < 6; ++i) world.Step(1.0f / 60);
  viewer->StartAutoscroll();
  EXPECT_GT(voice->Time(), place);
}

// The rows build on each other without a reset: the voice is muted, then the music as well, then
// each is released in turn. This shows that the two mutes are independent.
TEST_F(StoryViewerTest, MuteButtonsSilenceWithoutStopping) {
  OpenReading();
  struct Case {
    const char* button;
    bool voiceMuted, musicMuted;
  };
  const std::vector<Case> cases = {{"Reader/VoiceMute", true, false},
                                   {"Reader/MusicMute", true, true},
                                   {"Reader/VoiceUnmute", false, true},
                                   {"Reader/MusicUnmute", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    const float scroll = bar->value;
    Press(c.button);
    EXPECT_EQ(voice->mute, c.voiceMuted);
    EXPECT_EQ(music->mute, c.musicMuted);
    EXPECT_TRUE(voice->IsPlaying());
    EXPECT_TRUE(music->IsPlaying());
    // Six frames are 0.1 s, or 0.05 on the bar. Four rows use 0.4 s of the two second voice, so it
    // does not run out.
    for (int i = 0; i < 6; ++i) world.Step(1.0f / 60);
    EXPECT_LT(bar->value, scroll);  // the muted voice still drives the text
  }
}

// A press saves whether the text was following and what was muted, then stops following and mutes
// both sources. The release seeks the voice to the place of the bar and puts the saved state back.
// The rows begin from different states to show that each part is restored.
TEST_F(StoryViewerTest, DraggingTheTextMovesTheVoice) {
  struct Case {
    const char* name;
    bool running, voiceMuted, musicMuted;
    float dragTo;
  };
  const std::vector<Case> cases = {
      {"following, audible", true, false, false, 0.25f},
      {"following, voice muted", true, true, false, 0.9f},
      {"stopped, music muted", false, false, true, 0.6f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Opening again clears the mutes and the stop left by the row before.
    OpenReading();
    if (!c.running) Press("Reader/Stop");
    if (c.voiceMuted) Press("Reader/VoiceMute");
    if (c.musicMuted) Press("Reader/MusicMute");
    world.Step(1.0f / 60);

    PressText();
    EXPECT_FALSE(viewer->autoScroll);
    EXPECT_TRUE(voice->mute);
    EXPECT_TRUE(music->mute);
    // The press mutes the voice but does not pause it, so a running voice goes on unheard during
    // the drag.
    EXPECT_EQ(voice->IsPlaying(), c.running);
    // The toggle keeps showing what was on before the press.
    EXPECT_EQ(Shown("Reader/Stop"), c.running);
    EXPECT_EQ(Shown("Reader/Run"), !c.running);
    bar->SetValue(c.dragTo);
    // A frame passes while the text is held; with following still on, it would overwrite the
    // dragged value.
    world.Step(0.05f);
    EXPECT_FLOAT_EQ(bar->value, c.dragTo);  // the finger owns the text

    ReleaseText();
    // Progress is the inverse of the bar: dragging to 0.25 gives 0.75, which is 1.5 s into the two
    // second voice, and dragging to 0.9 gives 0.1, or 0.2 s.
    EXPECT_FLOAT_EQ(manager->voiceProgress, 1 - c.dragTo);
    EXPECT_NEAR(voice->Time(), (1 - c.dragTo) * kVoiceSeconds, 0.01f);
    EXPECT_EQ(viewer->autoScroll, c.running);
    EXPECT_EQ(voice->mute, c.voiceMuted);
    EXPECT_EQ(music->mute, c.musicMuted);
  }
}

TEST_F(StoryViewerTest, ReleaseWithoutPressReadsTheLastPress) {
  OpenReading();
  Press("Reader/VoiceMute");
  bar->SetValue(0.5f);
  // Before any press the saved state is all off: the mute is dropped, following stays on.
  ReleaseText();
  EXPECT_FALSE(voice->mute);
  EXPECT_TRUE(viewer->autoScroll);
  // The seek does not depend on a press: the bar at 0.5 still gives progress 0.5.
  EXPECT_FLOAT_EQ(manager->voiceProgress, 0.5f);
}

// The drag ends with following off and the music muted, as they were before the press. Opening the
// screen has to clear those as well as the position, or the next reading would start silent or
// stopped.
TEST_F(StoryViewerTest, ResetParamsAfterADragStartsTheTaleAgain) {
  OpenReading();
  Press("Reader/Stop");
  Press("Reader/MusicMute");
  PressText();
  // The bottom of the text, which the release turns into progress 1, the end of the voice.
  bar->SetValue(0);
  ReleaseText();
  EXPECT_FLOAT_EQ(manager->voiceProgress, 1);

  Press("Reader/Open");
  EXPECT_FALSE(voice->mute);
  EXPECT_FALSE(music->mute);
  // The bar and the progress have to be reset together: with one left at its old place, the next
  // followed frame or release would carry it over to the other.
  EXPECT_FLOAT_EQ(bar->value, 1);
  EXPECT_FLOAT_EQ(manager->voiceProgress, 0);
  EXPECT_NEAR(voice->Time(), 0, 1e-4);
  EXPECT_TRUE(viewer->autoScroll);
  EXPECT_TRUE(Shown("Reader/Stop"));
  EXPECT_FALSE(Shown("Reader/Run"));
  EXPECT_FALSE(voice->IsPlaying());  // the sound starts through the music manager
}

}  // namespace
