/*
 * Drives the slide reader through a small scene parsed from JSON and stepped by hand. A tale's
 * text is registered with the text manager, Init cuts it into slides, and the slide buttons move
 * through them while the voice source takes the matching clip. The tests then read back the shown
 * text, the visible buttons, the hint tweens and the content value handed to the sky. Language,
 * time scale and the menu instance are static state, so the fixture sets them up and clears them
 * around each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/audio/MusicManager.h"
#include "app/content/MissingTextError.h"
#include "app/content/Story.h"
#include "app/content/TextManager.h"
#include "app/menu/PlanetUIManager.h"
#include "app/menu/SkyController.h"
#include "app/screens/ThirdScreenFlat.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Settings.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioSource.h"
#include "engine/scene/SceneFile.h"
#include "engine/services/LocalizationManager.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "engine/ui/RichText.h"
#include "tests/app/screens/ReadingServices.h"

using namespace engine;

namespace {

// The reader wired by its field names beside the music manager, the texts, and a menu and
// sky that stay switched off (the reader only hands the sky its source).
const std::string kScene = std::string(R"json({
  "objects": [)json") + kReadingServices + R"json(,
    { "name": "Menu", "active": false, "components": [{ "type": "PlanetUIManager", "fields": {
        "skyController": { "ref": "Sky" }, "thirdScreenFlat": { "ref": "Reader" } } }] },
    { "name": "Sky", "active": false, "components": [{ "type": "SkyController" }] },
    { "name": "Reader",
      "components": [{ "type": "ThirdScreenFlat", "fields": {
        "privSlide": { "ref": "Reader/Priv" }, "nextSlide": { "ref": "Reader/Next" },
        "voiceButtonWaves": { "ref": "Reader/Waves" }, "voiceButtonSilence": { "ref": "Reader/Silence" },
        "textOutput": { "ref": "Reader/Text" } } }],
      "children": [
        { "name": "Priv", "components": [{ "type": "Button" }] },
        { "name": "Next", "components": [{ "type": "Button" }] },
        { "name": "Waves", "components": [{ "type": "Button" }] },
        { "name": "Silence", "components": [{ "type": "Button" }] },
        { "name": "Text", "components": [{ "type": "RichText", "fields": { "text": "before" } }] } ] }
  ]
})json";

// A power of two, so adding frames up in a float stays exact: 32 steps make 0.5 s with no drift.
constexpr float kFrame = 1 / 64.0f;

// Makes a mono clip of constant samples at 8000 per second, so the sample count alone fixes its
// length: 3 s is 24000 samples and 12.5 s is 100000.
std::shared_ptr<const AudioClip> Tone(const std::string& name, float seconds) {
  return AudioClip::FromSamples(name, std::vector<float>(std::size_t(seconds * 8000), 0.1f), 1,
                                8000);
}

class SlideReaderTest : public ::testing::Test {
 protected:
  // The language is cleared of any saved choice and set to Russian before the scene is built, so
  // components that read it on start see a known value.
  SlideReaderTest() {
    Settings::DeleteKey(LocalizationManager::kLanguageKey);
    LocalizationManager::Reset();
    LocalizationManager::SetCurrentLanguage("Russian");
    world.SetActiveScene(SceneFile::Parse(kScene, "reader.scene.json")
                             .BuildScene("reader", 0, "scenes/reader.scene.json")
                             .scene);
    world.Step(kFrame);
    menu = At("Menu").GetComponent<PlanetUIManager>();
    // The menu object stays inactive in this scene, so the test fills in the static instance
    // itself.
    PlanetUIManager::instance = menu;
    sky = At("Sky").GetComponent<SkyController>();
    reader = At("Reader").GetComponent<ThirdScreenFlat>();
    voice = At("Music/Voice").GetComponent<AudioSource>();
  }
  ~SlideReaderTest() override {
    // The menu belongs to world, which is destroyed after this body has run; clearing the instance
    // here keeps it from pointing at a dead component.
    PlanetUIManager::instance = nullptr;
    Time::SetTimeScale(1);
    Settings::DeleteKey(LocalizationManager::kLanguageKey);
    LocalizationManager::Reset();
  }

  // Throws instead of recording a failure because it has to return a reference. It searches the
  // scene directly and also finds inactive objects, which the tests need for hidden buttons and
  // the menu.
  SceneObject& At(const char* path) {
    SceneObject* o = world.ActiveScene().FindPath(path);
    if (!o) throw std::runtime_error(std::string("no object ") + path);
    return *o;
  }
  // A tale whose Russian text is `text`, with `clips` slide clips of `seconds` each.
  std::shared_ptr<Story> Tale(const std::string& id, const std::string& text, int clips,
                              float seconds = 3) {
    auto t = std::make_shared<TextAsset>();
    t->name = id;
    t->text = text;
    // The text is registered under the same id as the story, which is how Init finds it. A story
    // built without this helper therefore has no text.
    At("Texts").GetComponent<TextManager>()->texts.push_back(t);
    auto s = std::make_shared<Story>();
    s->name = s->storyName = id;
    for (int i = 0; i < clips; ++i)
      s->slides.push_back(Tone(id + " " + std::to_string(i), seconds));
    return s;
  }
  void Press(const char* path) { At(path).GetComponent<Button>()->Press(); }
  bool Shown(const char* path) { return At(path).ActiveSelf(); }
  std::string Showing() { return At("Reader/Text").GetComponent<RichText>()->text; }
  float Tilt(const char* path) { return At(path).LocalEulerAngles().z; }
  void Run(float seconds) {
    // Rounds up to whole frames: Run(0.9f) takes 58 steps, or 0.90625 s, while Run(3 * kFrame)
    // takes exactly three. The small margin keeps a rounding error from adding a step.
    for (float t = 0; t < seconds - 1e-4f; t += kFrame) world.Step(kFrame);
  }

  LogCapture log;
  World world;
  PlanetUIManager* menu = nullptr;
  SkyController* sky = nullptr;
  ThirdScreenFlat* reader = nullptr;
  AudioSource* voice = nullptr;
};

// A text with k markers gives k + 1 slides, empty ones included, so two markers in a row give an
// empty middle slide and an empty text still gives one slide. An unclosed marker is plain text.
TEST_F(SlideReaderTest, TextIsCutAtEveryMarkerAndTheButtonsFollowTheEnds) {
  struct Case {
    const char* text;
    std::vector<std::string> slides;
  };
  const std::vector<Case> cases = {
      {"Дед<slide>Баба<slide>Внучка", {"Дед", "Баба", "Внучка"}},
      {"Одна страница", {"Одна страница"}},
      {"Конец<slide>", {"Конец", ""}},
      {"<slide>Начало", {"", "Начало"}},
      {"А<slide><slide>Б", {"А", "", "Б"}},
      {"", {""}},
      {"<slide", {"<slide"}},
  };
  int tale = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ThirdScreenFlat::SplitSlides(c.text), c.slides);
    // Each case gets its own id, Tale0 onwards, because the texts pile up in the manager and a
    // repeated id could match an earlier case's text.
    reader->Init(Tale("Tale" + std::to_string(tale++), c.text, 1));
    const int n = static_cast<int>(c.slides.size());
    // Next is pressed n times although there are n - 1 moves. The last press lands on the hidden
    // button and must leave the reader on the last slide, as checked after the loop.
    for (int i = 0; i < n; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(reader->CurrentSlide(), i);
      EXPECT_EQ(Showing(), c.slides[i]);
      EXPECT_EQ(Shown("Reader/Priv"), i != 0);
      EXPECT_EQ(Shown("Reader/Next"), i != n - 1);
      Press("Reader/Next");  // a hidden button ignores the press
    }
    EXPECT_EQ(reader->CurrentSlide(), n - 1);
  }
  // Stepping back from the last slide walks down to the first.
  reader->Init(Tale("Back", "1<slide>2<slide>3", 1));
  Press("Reader/Next");
  Press("Reader/Next");
  Press("Reader/Priv");
  EXPECT_EQ(Showing(), "2");
  Press("Reader/Priv");
  EXPECT_EQ(Showing(), "1");
}

// One line feed is taken off the front at each showing, and the shortened text is kept. The third
// slide starts with two, so it shows one at the first visit and none at the second.
TEST_F(SlideReaderTest, OneLeadingLineFeedIsDroppedEachTimeASlideIsShown) {
  reader->Init(Tale("Feeds", "\nРаз<slide>\r\nДва<slide>\n\nТри", 3));
  EXPECT_EQ(Showing(), "Раз");
  reader->NextSlide();
  // The first character here is a carriage return, not a line feed, so nothing is dropped.
  EXPECT_EQ(Showing(), "\r\nДва");
  reader->NextSlide();
  EXPECT_EQ(Showing(), "\nТри");
  reader->PrivSlide();
  reader->NextSlide();
  EXPECT_EQ(Showing(), "Три");
  EXPECT_EQ(reader->Slides()[2], "Три");  // stored back shortened
}

// Three slides share two clips. The third slide has none of its own, so the voice keeps the second
// clip and pressing play there starts that one.
TEST_F(SlideReaderTest, EachSlideGivesTheVoiceItsClipAndALaterSlideKeepsTheLastOne) {
  auto story = Tale("Repka", "1<slide>2<slide>3", 2);
  reader->Init(story);
  EXPECT_EQ(voice->clip, story->slides[0]);
  reader->NextSlide();
  EXPECT_EQ(voice->clip, story->slides[1]);
  reader->NextSlide();
  EXPECT_EQ(voice->clip, story->slides[1]);
  // Clears what Init and the slide changes logged, so the line looked for below must come from the
  // press.
  log.Clear();
  // Silence is the button shown while the voice is quiet, and pressing it starts the voice; Waves
  // takes its place while the voice plays and stops it.
  Press("Reader/Silence");
  EXPECT_TRUE(log.Contains(LogLevel::Info, "play voice"));
  EXPECT_TRUE(voice->IsPlaying());
  EXPECT_EQ(voice->clip, story->slides[1]);
  EXPECT_TRUE(Shown("Reader/Waves"));
  EXPECT_FALSE(Shown("Reader/Silence"));
  Press("Reader/Waves");
  EXPECT_FALSE(voice->IsPlaying());
  EXPECT_FALSE(Shown("Reader/Waves"));
  EXPECT_TRUE(Shown("Reader/Silence"));
}

TEST_F(SlideReaderTest, VoiceEndsAfterItsLengthInRealTimeAndTheHintMovesToNext) {
  reader->Init(Tale("Kolobok", "1<slide>2", 2, 12.5f));
  // The stop scheduled a frame after Init catches a voice started meanwhile.
  MusicManager::inst->PlayVoice();
  Run(3 * kFrame);
  EXPECT_FALSE(voice->IsPlaying());

  // At half speed a scaled wait for the 12.5 s clip would need 25 s. The checks at about 12.4 s
  // and 12.6 s bracket the clip's real length, so they pass only with an unscaled wait.
  Time::SetTimeScale(0.5f);  // the wait runs on real time
  Press("Reader/Silence");
  Run(12.4f);
  EXPECT_TRUE(Shown("Reader/Waves"));
  // Next must not shake while the voice is still playing; its hint starts when the voice has
  // ended.
  EXPECT_FALSE(Tweens::IsTweening(At("Reader/Next").Handle()));
  Run(0.2f);
  EXPECT_FALSE(Shown("Reader/Waves"));
  EXPECT_TRUE(Shown("Reader/Silence"));
  EXPECT_EQ(Tilt("Reader/Silence"), 0);
  EXPECT_FALSE(Tweens::IsTweening(At("Reader/Silence").Handle()));
  EXPECT_TRUE(Tweens::IsTweening(At("Reader/Next").Handle()));

  // Stopped early, the voice's end never comes.
  reader->NextSlide();
  // Back on the first slide, the same 12.5 s clip is started and then stopped after 5 s. The 10 s
  // that follow run past the moment it would have ended, so an end callback left pending would
  // show up as a shaking Next button.
  reader->PrivSlide();
  Press("Reader/Silence");
  Run(5);
  Press("Reader/Waves");
  Run(10);
  EXPECT_FALSE(Tweens::IsTweening(At("Reader/Next").Handle()));
  EXPECT_TRUE(Shown("Reader/Silence"));
}

// Tilt is the button's z rotation, so a non-zero angle means its hint is moving. The times are
// chosen to fall inside a shake or inside the pause between shakes.
TEST_F(SlideReaderTest, HintsShakeTheButtonToPressNext) {
  reader->Init(Tale("Masha", "1<slide>2", 1));
  Run(0.9f);  // the play hint waits 1 s first
  EXPECT_EQ(Tilt("Reader/Silence"), 0);
  // Together with the 0.9 s before, this comes to about 1.1 s, just past the one second wait.
  Run(0.2f);
  EXPECT_GT(std::abs(Tilt("Reader/Silence")), 1);
  // Stopping has to put the angle back to zero at once as well as end the tween, or the button
  // would stay crooked.
  reader->StopAllTutorails();
  EXPECT_EQ(Tilt("Reader/Silence"), 0);
  // Longer than the hint's first wait, so a loop that was still alive would have had time to start
  // again.
  Run(2.5f);
  EXPECT_EQ(Tilt("Reader/Silence"), 0);

  reader->ShowTutorNextButton();  // the next hint punches first, then waits
  Run(0.1f);
  EXPECT_GT(std::abs(Tilt("Reader/Next")), 1);
  Run(1.5f);  // back at rest during its wait
  EXPECT_NEAR(Tilt("Reader/Next"), 0, 1e-3);
  Run(1.0f);  // and shaking again: it loops
  EXPECT_GT(std::abs(Tilt("Reader/Next")), 0.1f);
  // Starting the play hint must end the one on Next.
  reader->ShowTutorPlayButton();  // one hint at a time
  EXPECT_FALSE(Tweens::IsTweening(At("Reader/Next").Handle()));
}

// Each move shifts the target by 0.5, for the three-slide tale and the two-slide one alike. The
// target goes 0, 0.5, 1 and back to 0.5 in the first tale, then on to 1 and down to 0 in the
// second. The shown value follows the target over time and survives Init.
TEST_F(SlideReaderTest, ContentValueSeeksTheAccumulatedTargetAndCarriesOverTales) {
  reader->Init(Tale("Koza", "1<slide>2<slide>3", 3));
  EXPECT_EQ(reader->ContentValue(), 0);
  reader->NextSlide();
  EXPECT_EQ(reader->SeekingContentValue(), 0.5f);
  Run(0.5f);
  const float midway = reader->ContentValue();
  EXPECT_GT(midway, 0);
  EXPECT_LT(midway, 0.5f);
  // Starting the voice moves the target by the same half step as going to the next slide.
  reader->OnPlayVoice();
  EXPECT_EQ(reader->SeekingContentValue(), 1.0f);
  // Turns round a quarter of a second into the animation towards 1, so the new animation has to
  // replace the running one.
  Run(0.25f);
  reader->PrivSlide();
  EXPECT_EQ(reader->SeekingContentValue(), 0.5f);
  Run(1.0f + kFrame);  // each animation takes 1 s from where the value was
  EXPECT_FLOAT_EQ(reader->ContentValue(), 0.5f);
  // One more second shows that the replaced animation no longer pulls the value towards 1.
  Run(1.0f);
  EXPECT_FLOAT_EQ(reader->ContentValue(), 0.5f);

  reader->Init(Tale("Alice", "a<slide>b", 2));  // never reset
  reader->NextSlide();
  Run(1.1f);
  EXPECT_FLOAT_EQ(reader->ContentValue(), 1.0f);
  reader->PrivSlide();
  reader->PrivSlide();  // from the first slide round to the last: still −0.5
  Run(1.1f);
  EXPECT_FLOAT_EQ(reader->ContentValue(), 0.0f);
  EXPECT_EQ(reader->CurrentSlide(), 1);
}

// The sky reads its content value from whichever screen is in front: Show points it at the reader,
// Hide points it back at the menu.
TEST_F(SlideReaderTest, ShowAndHideHandTheSkyBetweenReaderAndMenu) {
  reader->Init(Tale("RedHat", "1<slide>2", 2));
  reader->Show();
  EXPECT_TRUE(At("Reader").ActiveSelf());
  // The cast turns the reader into the interface pointer the sky stores, so both sides of the
  // comparison have the same type.
  EXPECT_EQ(sky->contentValueSource.Get(), static_cast<IContentValue*>(reader));
  reader->OnPlayVoice();
  reader->Hide();
  EXPECT_FALSE(At("Reader").ActiveSelf());
  EXPECT_EQ(sky->contentValueSource.Get(), static_cast<IContentValue*>(menu));
  EXPECT_TRUE(voice->IsPlaying());  // leaving does not stop the voice
  reader->Show();
  EXPECT_EQ(sky->contentValueSource.Get(), static_cast<IContentValue*>(reader));
}

// Init must find the text before it changes anything, so a failed call leaves the slides, the
// position and the shown text of the previous tale.
TEST_F(SlideReaderTest, MissingTextStopsInitAndLeavesTheSlidesInPlace) {
  reader->Init(Tale("Repka", "Дед<slide>Баба", 2));
  reader->NextSlide();
  // Built by hand because Tale would register a text for it.
  auto lost = std::make_shared<Story>();
  lost->name = lost->storyName = "Bremenskie";
  lost->slides.push_back(Tone("b", 1));
  EXPECT_THROW(reader->Init(lost), MissingTextError);
  EXPECT_EQ(reader->Slides(), (std::vector<std::string>{"Дед", "Баба"}));
  EXPECT_EQ(reader->CurrentSlide(), 1);
  EXPECT_EQ(Showing(), "Баба");
  // A null story is refused with a different exception from a missing text.
  EXPECT_THROW(reader->Init(nullptr), std::invalid_argument);
}

}  // namespace
