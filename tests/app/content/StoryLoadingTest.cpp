/*
 * Presses play on a tale and follows the load frame by frame, through success, repeated failure, a
 * late file and a missing text, until the menu is usable again. The outcome is read from captured
 * log lines, the overlay's active state and the loader's counters. Loading makes progress outside
 * the frame loop and hands its results over through the main-thread queue, so the tests alternate
 * world steps with short real sleeps. Language settings and the localization table are
 * process-wide, and each test puts them back when it ends.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/content/AddressableStoryLoader.h"
#include "app/content/StoryController.h"
#include "app/content/TextManager.h"
#include "app/menu/LockScreen.h"
#include "app/menu/PlanetUIManager.h"
#include "app/menu/TaleFirstScreen.h"
#include "app/screens/StoryViewer.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Settings.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/services/LocalizationManager.h"
#include "engine/services/LocalizationTable.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/engine/assets/ContentFixture.h"

using namespace engine;

namespace {

// The storyName inside the record is what the first test reads back from the loaded result. The
// catalogue key that a press looks up is given separately to AddEntry.
const std::string kRecord = R"({ "type": "Story", "fields": { "storyName": "Kolobok" } })";
const std::string kRecordFile = "records/Kolobok.record.json";

// The tale's road from the play button: loader, controller, reader with one Russian text,
// and a menu with its overlay. The menu holds no card record, so reaching the card shows up as
// "cant find story: <id>".
class StoryLoadingTest : public ContentFixture {
 protected:
  // The saved language is deleted before the reset, so a choice stored by an earlier test cannot
  // leak in. The table has to be in place before a press, because the overlay text is built from
  // its single term.
  void SetUp() override {
    ContentFixture::SetUp();
    Settings::DeleteKey(LocalizationManager::kLanguageKey);
    LocalizationManager::Reset();
    LocalizationManager::UseTable(LocalizationTable::ParseCsv(
        "Term,Russian,English\nзагрузка,загрузка,loading\n", "localization.csv"));
    LocalizationManager::SetCurrentLanguage("Russian");

    SceneObject& services = world.ActiveScene().CreateRoot("Services");
    auto text = std::make_shared<TextAsset>();
    // With Russian current the reader looks for a text named exactly like the tale's id, so this
    // name has to match the id passed to Press.
    text->name = "Kolobok";
    text->text = "Жили-были старик со старухой.";
    services.AddComponent<TextManager>().texts.push_back(text);
    StoryViewer& viewer = services.CreateChild("Viewer").AddComponent<StoryViewer>();
    controller = &services.CreateChild("Story").AddComponent<StoryController>();
    SetRef(controller, "StoryController", "storyViewer", &viewer);
    loader = &services.CreateChild("Loader").AddComponent<AddressableStoryLoader>();
    loader->storyController = controller;

    SceneObject& menuRoot = world.ActiveScene().CreateRoot("Menu");
    menu = &menuRoot.AddComponent<PlanetUIManager>();
    // Each language list gets a page of its own with its own play button. A check on one list
    // would therefore say nothing about the other, which is why PlayButtonsShown looks at both.
    for (auto* list : {&menu->firstScreens, &menu->englishFirstScreens}) {
      SceneObject& page = menuRoot.CreateChild("Page");
      TaleFirstScreen& screen = page.AddComponent<TaleFirstScreen>();
      screen.playButton = &page.CreateChild("Play").AddComponent<Button>();
      screen.titleLines.push_back(&page.CreateChild("Title").AddComponent<Text>());
      list->push_back(&screen);
    }
    SceneObject& cover = menuRoot.CreateChild("Lock");
    // The overlay starts hidden, so finding it active after a press shows that the press raised
    // it.
    cover.SetActive(false);
    lock = &cover.AddComponent<LockScreen>();
    lock->lockText = &cover.CreateChild("Text").AddComponent<Text>();
    menu->lockScreen = lock;
    // One frame lets the new components start up. Clearing the log afterwards makes the first line
    // a test sees the one written by its own press.
    world.Step(kFrame);
    log.Clear();
  }
  void TearDown() override {
    Settings::DeleteKey(LocalizationManager::kLanguageKey);
    LocalizationManager::Reset();
    ContentFixture::TearDown();
  }

  // Finds the field by name in the type registry and stores the target's handle through the
  // field's own setter, so the test needs no direct access to the member.
  static void SetRef(Component* c, const char* type, const char* field, Object* target) {
    for (const FieldInfo& f : TypeRegistry::Find(type)->fields)
      if (f.name == field) ASSERT_TRUE(f.type->setRef(f.Get(c), target->Handle()));
  }
  // As the play button does.
  void Press(const std::string& id) {
    const OperationInfo* op = TypeRegistry::Find("StoryController")->FindOperation("LoadStory");
    ASSERT_NE(op, nullptr);
    op->invoke(controller, Arg::String(id));
  }
  // The condition is tested before each frame, so nothing is stepped if it already holds. The
  // millisecond of sleep gives background loading real time, since simulated frames alone would
  // race ahead of it. The limit is ten real seconds, and a failed assertion here leaves only this
  // helper, not the calling test.
  template <class Done>
  void StepUntil(Done done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < until) {
      world.Step(kFrame);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(done()) << "never happened";
  }
  // Frames until the overlay is gone, at most `limit`.
  int FramesUntilUncovered(int limit) {
    // An overlay that never closes returns the limit itself. Callers pass 5 and accept at most 2,
    // so a stuck overlay fails the comparison instead of hanging the test.
    int frames = 0;
    while (lock->Owner().ActiveSelf() && frames < limit) world.Step(kFrame), ++frames;
    return frames;
  }
  bool PlayButtonsShown() const {
    return menu->firstScreens[0]->playButton->Owner().ActiveSelf() &&
           menu->englishFirstScreens[0]->playButton->Owner().ActiveSelf();
  }
  // The app's own error lines, without the loader's.
  std::vector<std::string> AppErrors() const {
    std::vector<std::string> out;
    for (const LogLine& l : log.Lines())
      if (l.level == LogLevel::Error && !l.text.starts_with("content:")) out.push_back(l.text);
    return out;
  }

  static constexpr float kFrame = 1.0f / 60;
  // Declared before the world and so destroyed after it, which keeps the capture alive while the
  // scene objects are torn down.
  LogCapture log;
  World world;
  StoryController* controller = nullptr;
  AddressableStoryLoader* loader = nullptr;
  PlanetUIManager* menu = nullptr;
  LockScreen* lock = nullptr;
};

TEST_F(StoryLoadingTest, LoadedTaleOpensAndTheOverlayClosesAFrameOrTwoLater) {
  AddEntry("Kolobok", "Story", kRecordFile, kRecord);
  Write(kRecordFile, kRecord);
  Press("Kolobok");
  // Guards the indexing below, which would be undefined on an empty list.
  ASSERT_FALSE(log.Lines().empty());
  EXPECT_EQ(log.Lines()[0].text, "load story: Kolobok");
  EXPECT_EQ(log.Lines()[0].level, LogLevel::Info);
  // Covered at once, with a percentage from the start.
  EXPECT_TRUE(lock->Owner().ActiveSelf());
  EXPECT_FALSE(PlayButtonsShown());
  EXPECT_TRUE(lock->lockText->text.starts_with("загрузка\n")) << lock->lockText->text;
  EXPECT_TRUE(lock->lockText->text.ends_with("%"));

  // This line is written once the tale has been loaded and its text found, so it marks the end of
  // the successful road even though it is logged as an error.
  StepUntil([&] { return log.Contains("cant find story: Kolobok"); });
  EXPECT_FLOAT_EQ(loader->progress, 100);
  EXPECT_LE(FramesUntilUncovered(5), 2);
  EXPECT_FALSE(lock->Owner().ActiveSelf());
  EXPECT_TRUE(PlayButtonsShown());
  // A success leaves the full three attempts for the next press.
  EXPECT_EQ(loader->Tries(), 3);
  EXPECT_EQ(loader->story->Result()->storyName, "Kolobok");
  EXPECT_EQ(AppErrors(), std::vector<std::string>{"cant find story: Kolobok"});
}

// The counter runs down over three failed attempts: the first leaves 2, the second leaves 1, and
// the third gives up. The final message ends in 3, the same refilled count that Tries() reports
// afterwards.
TEST_F(StoryLoadingTest, ThreeFailuresGiveUpAndRefillTheAttempts) {
  Press("Ghost");
  StepUntil([&] { return log.Contains("no luck today"); });
  EXPECT_EQ(AppErrors(),
            (std::vector<std::string>{"some error let's try again: 2",
                                      "some error let's try again: 1", "no luck today3"}));
  // Counted separately because AppErrors drops lines starting with "content:". One such line per
  // attempt proves that the loader really tried three times.
  EXPECT_EQ(log.Count("content: cannot load 'Ghost'"), 3);
  EXPECT_EQ(loader->Tries(), 3);
  EXPECT_LE(FramesUntilUncovered(5), 2);
  EXPECT_TRUE(PlayButtonsShown());
}

TEST_F(StoryLoadingTest, FailureThenSuccessOpensTheTale) {
  AddEntry("Kolobok", "Story", kRecordFile, kRecord);  // listed, but the file is not there yet
  Press("Kolobok");
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Waits without stepping the world. Once something is pending, the first failure has been
  // produced but not yet handled, so the file can be written before the retry starts. Writing it
  // sooner could let the first attempt succeed, and the expected "try again: 2" line would be
  // absent.
  while (MainThreadQueue::PendingCount() == 0 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  Write(kRecordFile, kRecord);  // arrives before the retry
  StepUntil([&] { return log.Contains("cant find story: Kolobok"); });
  EXPECT_EQ(AppErrors(), (std::vector<std::string>{"some error let's try again: 2",
                                                   "cant find story: Kolobok"}));
  // The failure took the count to 2, and the success brought it back to 3.
  EXPECT_EQ(loader->Tries(), 3);
  EXPECT_LE(FramesUntilUncovered(5), 2);
}

TEST_F(StoryLoadingTest, TaleWithoutTextInTheLanguageStaysClosedAndTheMenuGoesOn) {
  AddEntry("Kolobok", "Story", kRecordFile, kRecord);
  Write(kRecordFile, kRecord);
  LocalizationManager::SetCurrentLanguage("English");  // no "Kolobok eng" text
  Press("Kolobok");
  StepUntil([&] { return log.Contains(LogLevel::Error, "cannot open story 'Kolobok'"); });
  EXPECT_LE(FramesUntilUncovered(5), 2);
  EXPECT_FALSE(lock->Owner().ActiveSelf());
  EXPECT_TRUE(PlayButtonsShown());
  // The record itself loads, so a missing text is not treated as a load failure: it uses up no
  // attempt and the card is never looked for.
  EXPECT_FALSE(log.Contains("cant find story"));
  EXPECT_FALSE(log.Contains("try again"));

  // The same loader, controller and menu are used again, so this press works only if the failed
  // opening left none of them busy.
  LocalizationManager::SetCurrentLanguage("Russian");
  Press("Kolobok");
  StepUntil([&] { return log.Contains("cant find story: Kolobok"); });
  EXPECT_LE(FramesUntilUncovered(5), 2);
}

// Runs without the fixture, so it installs its own table and clears the process-wide language
// state itself.
TEST(StoryLoadingText, PercentIsWrittenAsWholeDigits) {
  LocalizationManager::Reset();
  LocalizationManager::UseTable(LocalizationTable::ParseCsv(
      "Term,Russian,English\nзагрузка,загрузка,loading\n", "localization.csv"));
  LocalizationManager::SetCurrentLanguage("English");
  struct Case {
    float percent;
    const char* text;
  };
  // The fraction is cut off, not rounded: 42.7 gives 42 where rounding would give 43, and 99.99
  // gives 99, so 100% appears only when the load is complete.
  for (const Case& c : {Case{42.7f, "loading\n42%"}, Case{0, "loading\n0%"},
                        Case{99.99f, "loading\n99%"}, Case{100, "loading\n100%"}})
    EXPECT_EQ(AddressableStoryLoader::LoadingText(c.percent), c.text) << c.percent;
  Settings::DeleteKey(LocalizationManager::kLanguageKey);
  LocalizationManager::Reset();
}

}  // namespace
