/*
 * Exercises the older preview through the shared PreviewScene: opening a tale, replacing it,
 * hiding it, and reading it as text or by slides. Tale supplies the content, Init copies it into
 * the screen's objects, and stepping the world lets the delayed parts of hiding and reading
 * happen, which are checked just before and just after they are due. Further tests cover the grid
 * sizer, and a scene built from data proves that the fields and button calls can be reached by
 * name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/content/StoryController.h"
#include "app/content/TextManager.h"
#include "app/screens/AutoCell.h"
#include "app/screens/StoryViewer.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/SceneFile.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RichText.h"
#include "tests/app/screens/LegacyPreviewScene.h"

using namespace engine;
using legacytest::Pic;
using legacytest::PreviewScene;

namespace {

// Builds a tale with one picture per name, each 40 high and 20, 30, 40 and so on wide, so the
// aspect ratios 0.5, 0.75 and 1 tell which picture a hero received.
PlanetUIManager::TalePriwiew Tale(std::vector<std::string> names) {
  PlanetUIManager::TalePriwiew t;
  t.id = "NoSuchTale";
  t.names = std::move(names);
  for (std::size_t i = 0; i < t.names.size(); ++i) t.sprites.push_back(Pic(20 + 10 * int(i), 40));
  t.description = "Once upon a time";
  t.cloud = Pic(300, 120);
  t.heros = Pic(640, 480);
  t.offset = {5, -7, 0};
  t.charectersScaleOveride = {1.2f, 1.2f, 1};
  t.cloudOffset = {-10, 30, 0};
  t.cloudScale = {2, 2, 2};
  return t;
}

TEST(LegacyPreviewTest, KeepsTheScreenAwakeFromCreation) {
  PreviewScene s;
  // Creating the scene and its single start frame must be enough; no tale has been opened.
  EXPECT_EQ(Screen::SleepTimeout(), Screen::NeverSleep);
}

TEST(LegacyPreviewTest, InitShowsPicturesEverywhereAndTextsOnlyInRussian) {
  for (const char* language : {"Russian", "English"}) {
    SCOPED_TRACE(language);
    PreviewScene s;
    LocalizationManager::SetCurrentLanguage(language);
    const bool russian = std::string(language) == "Russian";
    auto tale = Tale({"Fox", "Hare", "Fox"});
    // Tied to the language only so that two runs cover both values of the flag.
    tale.showCloud = !russian;
    s.screen->Init(tale);

    EXPECT_EQ(s.screen->description->text, russian ? "Once upon a time" : "");
    const auto heroes = s.HeroObjects();
    ASSERT_EQ(heroes.size(), 3u);
    // The third hero's own picture would give 40 / 40 = 1, so 0.5 shows that the first Fox's
    // picture was used.
    const std::vector<float> ratios = {0.5f, 0.75f,
                                       0.5f};  // a repeated name takes its first picture
    for (std::size_t i = 0; i < heroes.size(); ++i) {
      const Hero& h = *s.screen->heros[i];
      EXPECT_TRUE(heroes[i]->ActiveSelf());
      EXPECT_EQ(heroes[i]->Parent(), s.heroList);
      // Copies are named after the template with a number counted from 1.
      EXPECT_EQ(heroes[i]->Name(), "HeroTemplate" + std::to_string(i + 1));
      EXPECT_EQ(h.heroName->text, russian ? tale.names[i] : "");
      EXPECT_EQ(h.heroImage->sprite, tale.sprites[i == 2 ? 0 : i]);
      EXPECT_FLOAT_EQ(h.aspectRatioFitter->aspectRatio, ratios[i]);
    }
    EXPECT_FALSE(s.screen->hero->Owner().ActiveSelf());  // the template stays hidden

    Image& cloud = *s.screen->cloud;
    EXPECT_EQ(cloud.sprite, tale.cloud);
    EXPECT_EQ(cloud.Enabled(), tale.showCloud);  // positioned and sized either way
    // The tale's offset is added to where the scene placed the cloud: 50 - 10 = 40 and 60 + 30 =
    // 90.
    EXPECT_EQ(cloud.Owner().Position(), (Vec3{40, 90, 0}));
    EXPECT_EQ(cloud.Owner().LocalScale(), (Vec3{2, 2, 2}));
    EXPECT_EQ(Layout::Size(cloud.Owner()), (Vec2{300, 120}));
    Image& characters = *s.screen->characters;
    EXPECT_EQ(characters.sprite, tale.heros);
    // The same sum for x and y, 10 + 5 and 20 - 7, but z is 0 and not the 5 at which the object
    // was placed.
    EXPECT_EQ(characters.Owner().Position(), (Vec3{15, 13, 0}));
    EXPECT_EQ(characters.Owner().LocalScale(), (Vec3{1.2f, 1.2f, 1}));
    EXPECT_EQ(Layout::Size(characters.Owner()), (Vec2{640, 480}));
    EXPECT_EQ(s.screen->background->sprite, nullptr);  // no built-in picture by that id
    EXPECT_TRUE(s.screen->root->ActiveSelf());
    for (const auto& b : s.screen->playButtons) EXPECT_TRUE(b->Enabled());
    EXPECT_EQ(s.screen->TaleCurrent().id, "NoSuchTale");
  }
}

TEST(LegacyPreviewTest, SecondInitReplacesTheHeroesAndFewerPicturesThanNamesIsReported) {
  PreviewScene s;
  LocalizationManager::SetCurrentLanguage("Russian");
  s.screen->Init(Tale({"Fox", "Hare"}));
  // Ref turns false once its object is gone, so the old heroes can be tested after their removal;
  // plain pointers would dangle.
  std::vector<Ref<SceneObject>> first;
  for (SceneObject* o : s.HeroObjects()) first.push_back(o);
  s.screen->playButtons[0]->SetEnabled(false);  // as the card's opening leaves them

  auto second = Tale({"Bear", "Wolf", "Mouse"});
  // Leaves two pictures for three names, so only Mouse at index 2 goes without.
  second.sprites.pop_back();
  LogCapture log;
  s.screen->Init(second);
  // The old heroes are checked after a frame has passed, not straight after Init.
  s.Run(PreviewScene::kStep);
  for (const auto& o : first) EXPECT_FALSE(o);
  ASSERT_EQ(s.HeroObjects().size(), 3u);
  EXPECT_EQ(s.screen->heros[0]->heroName->text, "Bear");
  // A hero without a picture is still created and keeps its place in the list; only its sprite is
  // empty.
  EXPECT_EQ(s.screen->heros[2]->heroImage->sprite, nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "tale 'NoSuchTale' has no picture for hero 'Mouse'"));
  EXPECT_EQ(s.heroList->ChildCount(), 4);  // the template and the second tale's heroes
  EXPECT_TRUE(s.screen->playButtons[0]->Enabled());
}

TEST(LegacyPreviewTest, HideFadesThePreviewWithTheMenuMusicAndResetsAfterASecond) {
  // In the second run the preview was never opened, and hiding it must still bring back the menu
  // music and enable the buttons.
  for (bool opened : {true, false}) {
    SCOPED_TRACE(opened);
    PreviewScene s;
    if (opened) s.screen->Init(Tale({"Fox"}));
    s.music->PlaySecondScreen();
    for (const auto& b : s.screen->playButtons) b->SetEnabled(false);
    LogCapture log;
    s.screen->Hide();
    // Run rounds up to whole frames, so the checks fall at about 0.484, 0.531, 1.031 and 1.094 s.
    // They bracket the change of music at 0.5 s and the reset at 1.05 s.
    s.Run(0.48f);
    EXPECT_FALSE(log.Contains("HideStory"));
    EXPECT_EQ(s.music->CurrentScreen(), 2);
    s.Run(0.04f);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "HideStory"));
    EXPECT_EQ(s.music->CurrentScreen(), 1);
    // Halfway through, an opened preview is still showing while it fades, and an unopened one must
    // not have been switched on.
    EXPECT_EQ(s.screen->root->ActiveSelf(), opened);
    EXPECT_FALSE(s.screen->playButtons[1]->Enabled());
    s.Run(0.5f);
    EXPECT_FALSE(s.screen->root->ActiveSelf());         // the faded group is the root
    EXPECT_FALSE(s.screen->playButtons[0]->Enabled());  // the reset comes at 1.05 s
    s.Run(0.05f);
    EXPECT_FALSE(s.screen->root->ActiveSelf());
    for (const auto& b : s.screen->playButtons) EXPECT_TRUE(b->Enabled());
    // The alpha is back at 1 although the group was faded out, so the next opening is not
    // invisible.
    EXPECT_EQ(s.anim->talePrewiewCanvasGroup->alpha, 1);
  }
}

TEST(LegacyPreviewTest, ReadingAsTextShowsItLaterAndClosingPutsTheBackgroundBack) {
  PreviewScene s;
  s.screen->Init(Tale({"Fox"}));
  // No story controller is wired here, and the text background still opens.
  s.screen->OnPlayStory();
  EXPECT_EQ(s.music->CurrentScreen(), 3);
  SceneObject& text = s.screen->textBackground->Owner();
  EXPECT_FALSE(text.ActiveSelf());
  s.Run(0.125f);
  EXPECT_TRUE(text.ActiveSelf());
  // Moved well away from its start, so the position check at the end proves that closing restores
  // it.
  text.SetPosition({0, 400, 0});  // the text screen scrolled

  s.screen->HideText();
  EXPECT_EQ(s.music->CurrentScreen(), 2);
  // Brackets the moment of hiding: the text is still there at about 0.484 s and gone by about
  // 0.531 s.
  s.Run(0.48f);
  EXPECT_TRUE(text.ActiveSelf());
  s.Run(0.04f);
  EXPECT_FALSE(text.ActiveSelf());
  EXPECT_EQ(text.Position(), (Vec3{0, -300, 0}));

  s.screen->OnPlayStoryBySlides();
  EXPECT_EQ(s.music->CurrentScreen(), 3);
}

// Sets a described reference field, through records on the way ("components.storyText").
void SetRef(Component& c, const std::string& path, Object& target) {
  const TypeInfo* type = TypeRegistry::Of(c);
  ASSERT_NE(type, nullptr);
  // The field accessors work on an untyped address, so the component pointer is first converted by
  // its own type's function.
  void* at = type->fromObject(&c);
  const std::vector<FieldInfo>* fields = &type->fields;
  for (std::string rest = path;;) {
    const auto dot = rest.find('.');
    // Without a dot the position is npos, and substr then returns the whole remainder.
    const std::string name = rest.substr(0, dot);
    const auto f = std::find_if(fields->begin(), fields->end(),
                                [&](const FieldInfo& info) { return info.name == name; });
    // Stops on an unknown name before the end iterator is dereferenced below.
    ASSERT_NE(f, fields->end()) << name;
    if (dot == std::string::npos) {
      ASSERT_TRUE(f->type->setRef(f->Get(at), target.Handle())) << path;
      return;
    }
    // The address and the field list have to move together; an address in one record used with the
    // fields of another would write to the wrong place.
    at = f->Get(at);
    fields = &f->type->target()->fields;
    rest = rest.substr(dot + 1);
  }
}

// The viewer leaves the scrolling text alone for a tale with slides, so the preview's read
// button must bring the tale's own text, not show the last tale read.
TEST(LegacyPreviewTest, ReadingAsTextShowsTheTalesOwnTextOrDoesNotOpen) {
  for (const char* language : {"Russian", "English"}) {
    SCOPED_TRACE(language);
    const bool russian = std::string(language) == "Russian";
    PreviewScene s;
    LocalizationManager::SetCurrentLanguage(language);
    SceneObject& services = s.world.ActiveScene().CreateRoot("Services");
    auto tale = std::make_shared<TextAsset>();
    tale->name = "NoSuchTale";
    tale->text = "Жили-были";
    // The asset carries the tale's id as its name and holds only the Russian text, so the English
    // run has nothing to show.
    services.AddComponent<TextManager>().texts.push_back(tale);  // no English text
    StoryViewer& viewer = services.CreateChild("Viewer").AddComponent<StoryViewer>();
    RichText& out = services.CreateChild("Text").AddComponent<RichText>();
    // A known earlier text, so that a refused reading can be told from one that cleared or
    // replaced it.
    out.SetText("the last tale read");
    SetRef(viewer, "components.storyText", out);
    StoryController& controller = services.CreateChild("Story").AddComponent<StoryController>();
    SetRef(controller, "storyViewer", viewer);
    // With a controller wired, the preview opens the text only if the tale's own text could be
    // shown.
    s.screen->storyController = &controller;
    s.screen->Init(Tale({"Fox"}));
    // Puts the music on screen 2 first, so the refused reading can be seen to leave it there.
    s.music->PlaySecondScreen();

    LogCapture log;
    s.screen->OnPlayStory();
    s.Run(0.2f);
    EXPECT_EQ(out.text, russian ? "Жили-были" : "the last tale read");
    EXPECT_EQ(s.screen->textBackground->Owner().ActiveSelf(), russian);
    EXPECT_EQ(s.music->CurrentScreen(), russian ? 3 : 2);
    // The refusal must be logged with the tale's id, and a successful reading must not log it.
    EXPECT_EQ(log.Contains(LogLevel::Error, "cannot show the text of 'NoSuchTale'"), !russian);
  }
}

TEST(LegacyPreviewTest, AutoCellSizesSquareCellsFromTheShorterSide) {
  struct Case {
    int children;  // -1: the scene's start
    float cell;
    Vec2 spacingPerCell;
  };
  // The grid is 600 by 900, so sizes derive from 600. Five children give cells of 300, two across;
  // six give 200, three across; and eleven give 150, four across. The pairs 5 and 6, and 10 and
  // 11, pin the counts at which a column is added. An empty grid is sized as for one child, with
  // no division by zero.
  const Case cases[] = {
      {-1, 600 / 3.52f, {0.1f, 0.1f}}, {5, 300, {0.1f, 0.3f}},  {6, 200, {0.1f, 0.3f}},
      {10, 200, {0.1f, 0.3f}},         {11, 150, {0.1f, 0.3f}}, {2, 600, {0.1f, 0.3f}},
      {1, 600, {0.1f, 0.3f}},          {0, 600, {0.1f, 0.3f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.children);
    World world;
    SceneObject& grid = world.ActiveScene().CreateRoot("Grid");
    grid.EnsureRect().sizeDelta = {600, 900};
    auto& glg = grid.AddComponent<GridLayoutGroup>();
    // For -1 the loop adds nothing, so that case differs from 0 only in skipping Recount.
    for (int i = 0; i < c.children; ++i) grid.CreateChild("Cell");
    auto& cells = grid.AddComponent<AutoCell>();
    cells.rect = &grid;
    cells.glg = &glg;
    // The first frame applies the start size of 600 / 3.52, about 170.5, in every case; Recount
    // then replaces it.
    world.Step(1 / 60.0f);
    if (c.children >= 0) cells.Recount();
    EXPECT_NEAR(glg.cellSize.x, c.cell, 1e-3);
    EXPECT_NEAR(glg.cellSize.y, c.cell, 1e-3);
    EXPECT_NEAR(glg.spacing.x, c.cell * c.spacingPerCell.x, 1e-3);
    // Spacing scales with the cell: five children give 300 * 0.1 = 30 across and 300 * 0.3 = 90
    // down.
    EXPECT_NEAR(glg.spacing.y, c.cell * c.spacingPerCell.y, 1e-3);
  }
}

}  // namespace

namespace {

// The names the main scene uses to wire the older preview, its hero list, the grid sizer and
// the older menu animations, and to bind their operations.
constexpr const char* kWiredScene = R"({"objects": [
  {"name": "Animations", "components": [{"type": "AnimationManager", "fields": {
     "menuStuff": [{"ref": "Preview/Root/Heroes"}], "secondScreen": {"ref": "Preview"},
     "talePrewiewCanvasGroup": {"ref": "Preview/Root"}, "textCanvasGroup": {"ref": "Text"}}}]},
  {"name": "Text", "components": [{"type": "CanvasGroup"}]},
  {"name": "Preview", "components": [{"type": "SecondScreen", "fields": {
     "hero": {"ref": "Preview/Root/Heroes/Hero"}, "root": {"ref": "Preview/Root"},
     "heroCells": {"ref": "Preview/Root/Heroes"}, "animationManager": {"ref": "Animations"},
     "playButtons": [{"ref": "Preview/Root/Close"}]}}],
   "children": [{"name": "Root", "components": [{"type": "CanvasGroup"}], "children": [
     {"name": "Heroes", "rect": {"size": [400, 300]}, "components": [
        {"type": "GridLayoutGroup"},
        {"type": "AutoCell", "fields": {"rect": {"ref": "Preview/Root/Heroes"},
                                        "glg": {"ref": "Preview/Root/Heroes"}}}],
      "children": [{"name": "Hero", "active": false, "components": [{"type": "Hero"}]}]},
     {"name": "Close", "components": [{"type": "Button", "fields": {"onClick": [
        {"target": "Preview", "component": "SecondScreen", "call": "HideText"},
        {"target": "Preview/Root/Heroes", "component": "AutoCell", "call": "Recount"}]}}]}]}]}
]})";

TEST(LegacyPreviewTest, SceneDataWiresThePreviewAndBindsItsOperations) {
  // Declared first, so it clears the rating setting before the parsed scene runs and is destroyed
  // after that scene's world.
  PreviewScene holder;  // settings and services put back afterwards
  World world;
  LogCapture log;
  auto built = SceneFile::Parse(kWiredScene, "wired.scene.json").BuildScene("wired", 0, "");
  // The built scene has to become the active one before the step, which then starts its
  // components.
  world.SetActiveScene(std::move(built.scene));
  world.Step(1 / 60.0f);
  SceneObject* heroes = world.ActiveScene().FindPath("Preview/Root/Heroes");
  ASSERT_NE(heroes, nullptr);
  auto* screen = world.ActiveScene().FindPath("Preview")->GetComponent<SecondScreen>();
  // A reference in the data names an object by its path, and the field receives the matching
  // component or the object itself.
  ASSERT_TRUE(screen->hero && screen->root && screen->heroCells && screen->animationManager);
  // The shorter side of the 400 by 300 rect, divided as at any start: about 85.2.
  EXPECT_NEAR(heroes->GetComponent<GridLayoutGroup>()->cellSize.x, 300 / 3.52f, 1e-3);

  // One press must run both calls bound in the data: HideText records the rating request, and
  // Recount resizes the grid.
  world.ActiveScene().FindPath("Preview/Root/Close")->GetComponent<Button>()->Press();
  EXPECT_EQ(Settings::GetInt(SecondScreen::kRatingRequested), 1);
  EXPECT_NEAR(heroes->GetComponent<GridLayoutGroup>()->cellSize.x, 300, 1e-3);  // one child
  // The parsed file was given the name "wired.scene.json", so an error that mentions it would
  // contain this word.
  EXPECT_FALSE(log.Contains(LogLevel::Error, "wired"));
}

}  // namespace
