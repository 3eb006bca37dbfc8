#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/audio/MusicManager.h"
#include "app/content/SecondScreenFlatData.h"
#include "app/menu/MainMenuAnimator.h"
#include "app/menu/PlanetUIManager.h"
#include "app/menu/TaleFirstScreen.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Scenes.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"

using namespace engine;

namespace {

const std::set<std::string> kTales = {"Alice", "BeautyAndTheBeast", "Bremenskie", "IvanKing",
                                      "Kolobok", "Koza", "Masha", "RedHat", "Repka",
                                      "Shelkynchik"};

// Every binding held anywhere in a value, as "Type.Operation" with its argument.
void CollectBindings(const ValueType& t, void* v, std::multimap<std::string, Arg>& out) {
  switch (t.kind) {
    case ValueKind::Event:
      for (const Binding& b : t.event(v)->bindings)
        out.emplace(b.type->name + "." + b.operation->name, b.arg);
      return;
    case ValueKind::List:
      for (std::size_t i = 0; i < t.size(v); ++i) CollectBindings(*t.element, t.at(v, i), out);
      return;
    case ValueKind::Record:
      for (const FieldInfo& f : t.target()->fields) CollectBindings(*f.type, f.Get(v), out);
      return;
    default:
      return;
  }
}

void CollectBindings(const SceneObject& o, std::multimap<std::string, Arg>& out) {
  for (const auto& c : o.Components()) {
    const TypeInfo* type = TypeRegistry::Of(*c);
    if (!type) continue;
    void* self = type->fromObject(c.get());
    for (const FieldInfo& f : type->fields) CollectBindings(*f.type, f.Get(self), out);
  }
  for (const auto& child : o.Children()) CollectBindings(*child, out);
}

// The generated scenes of the assembled pack, built as the scene manager builds them.
class MainSceneTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    AssetDatabase::SetRoot(LANTERNFOLK_DATA_DIR);
    Scenes::UseProject(Project::Load(LANTERNFOLK_DATA_DIR), LANTERNFOLK_DATA_DIR);
    main = Scenes::Build(1).release();
  }
  static void TearDownTestSuite() {
    delete main;
    main = nullptr;
    AssetDatabase::SetRoot("");
  }

  static SceneObject& At(const std::string& path) {
    SceneObject* o = main->FindPath(path);
    if (!o) throw std::runtime_error("no object " + path);
    return *o;
  }

  static std::multimap<std::string, Arg> Bindings() {
    std::multimap<std::string, Arg> out;
    for (const auto& root : main->Roots()) CollectBindings(*root, out);
    return out;
  }

  static inline Scene* main = nullptr;
};

TEST_F(MainSceneTest, StartThenMainLoadWithEveryReferenceAndBinding) {
  const Project& p = Scenes::GetProject();
  ASSERT_GE(p.scenes.size(), 2u);
  EXPECT_EQ(p.scenes[0].name, "start");
  EXPECT_EQ(p.scenes[1].name, "main");
  // Building refuses an unknown field, operation, argument type or dangling path.
  ASSERT_NE(main, nullptr);
  EXPECT_NO_THROW(Scenes::Build(0));
}

TEST_F(MainSceneTest, MenusHoldEveryTaleAndPlanet) {
  auto* ui = At("Canvas/Menu").GetComponent<PlanetUIManager>();
  ASSERT_NE(ui, nullptr);
  EXPECT_GE(ui->circles.size(), 8u);
  EXPECT_GE(At("Canvas/Menu/Planets/Russian/Carousel/Content").Children().size(), 20u);
  const auto enPages = At("Canvas/Menu/Planets/English/Carousel/Content").Children().size();
  EXPECT_EQ(ui->englshCircles.size(), enPages);
  std::set<std::string> cards;
  for (const auto& d : ui->secondScreenFlatDatas) cards.insert(d->id);
  EXPECT_EQ(cards, kTales);
  ASSERT_FALSE(ui->talesPriwiew.empty());
  for (const auto& pv : ui->talesPriwiew) EXPECT_TRUE(kTales.count(pv.id)) << pv.id;

  // Each language's tale pages load each tale once, by its id.
  for (const auto* pages : {&ui->firstScreens, &ui->englishFirstScreens}) {
    std::multiset<std::string> loaded;
    for (const auto& page : *pages) {
      ASSERT_TRUE(page.Get() && page->playButton.Get());
      std::multimap<std::string, Arg> b;
      CollectBindings(page->playButton->Owner(), b);
      auto [from, to] = b.equal_range("StoryController.LoadStory");
      for (auto it = from; it != to; ++it) loaded.insert(it->second.s);
    }
    EXPECT_EQ(std::set<std::string>(loaded.begin(), loaded.end()), kTales);
    EXPECT_EQ(loaded.size(), kTales.size());
  }
}

TEST_F(MainSceneTest, MenuStatesHaveTheirClipsAndButtons) {
  auto* animator = At("Canvas").GetComponent<Animator>();
  ASSERT_NE(animator, nullptr);
  for (const char* state : {"MainToList", "ListToMain", "ListToStory", "StoryToList",
                            "StoryToText", "TextToList"}) {
    SCOPED_TRACE(state);
    ASSERT_TRUE(animator->HasState(state));
    const AnimatorState* s = nullptr;
    for (const auto& st : animator->layers[0].states)
      if (st.name == state) s = &st;
    ASSERT_TRUE(s && s->clip);
    EXPECT_GT(s->clip->length, 0);
    ASSERT_FALSE(s->clip->curves.empty());
    for (const auto& c : s->clip->curves)
      EXPECT_NE(At("Canvas").FindChild(c.path), nullptr) << c.path;
  }
  auto* mma = At("Canvas").GetComponent<MainMenuAnimator>();
  ASSERT_NE(mma, nullptr);
  auto* music = At("Services/Music").GetComponent<MusicManager>();
  ASSERT_NE(music, nullptr);
  for (const auto* src : {&music->mainMenuMusic, &music->secondScreenMusic,
                          &music->thirdScreenMusic, &music->thirdScreenVoice,
                          &music->clickSound})
    EXPECT_NE(src->Get(), nullptr);
}

TEST_F(MainSceneTest, OperationsNoCodeCallsAreBound) {
  const auto bound = Bindings();
  for (const char* op : {
           "StoryController.LoadStory", "PlanetUIManager.OnRateUs",
           "PlanetUIManager.OnGoToStore", "PlanetUIManager.OnInsta",
           "PlanetUIManager.FadeButtons", "PlanetUIManager.MakeStuff",
           "AnimationManager.ShowMenu", "AnimationManager.ShowPlanet",
           "AnimationManager.OnBeginDragPlanetsInMenu", "AnimationManager.OnDragPlanetsInMenu",
           "AnimationManager.OnEndDragPlanetsInMenu", "AnimationManager.InstantFadeOutMenuButton",
           "SecondScreen.Hide", "SecondScreen.OnPlayStory", "SecondScreen.OnPlayStoryBySlides",
           "SecondScreen.HideText", "SecondScreenFlat.ShowFromThirdScreen",
           "ThirdScreenFlat.Show", "ThirdScreenFlat.Hide", "StoryViewer.ResetParams",
           "StoryViewer.StartAutoscroll", "StoryViewer.StopAutoscroll", "StoryViewer.MuteVoice",
           "StoryViewer.UnmuteVoice", "StoryViewer.MuteMusic", "StoryViewer.UnmuteMusic",
           "StoryViewer.OnPointerDown", "StoryViewer.OnPointerUp",
           "MusicManager.SetThirdScreenMusicVolume", "MusicManager.SetThirdScreenVoiceVolume",
           "MusicManager.PlayClickSound", "MusicManager.MuteThirdScreenVoice",
           "MusicManager.MuteThirdScreenMusic", "MusicManager.PlayThirdScreen",
           "MainMenuAnimator.TurnOffFlash", "LanguageController.ChangeLanguageTo",
           "LanguageController.ShowPanelIfLanguageWasNotSelected", "LanguagePanel.Hide",
           "LanguagePanel.Show", "SoundSlider.Show", "Volume.SetVolume",
           "NotificationDebug.ForceToken", "NotificationDebug.DebugToken",
           "NotificationDebug.GetStuff", "AutoCell.Recount", "ClickOnButton.Click",
           "SecondFlatScreenLoader.UnloadAsset", "AudioManagerr.SetPlayInMenu",
           "AudioManagerr.SetPlayInStory", "AudioManagerr.CurrentStoryVoiceDelayedPlay",
           "AudioManagerr.PlayStoryVoice", "AudioManagerr.MuteStoryVoice",
           "AudioManagerr.UnMuteStoryVoice", "AudioManagerr.PauseStoryVoice"})
    EXPECT_TRUE(bound.count(op)) << op << " is reachable through no binding";
  // Both languages can be chosen from the panel.
  std::set<std::string> languages;
  auto [from, to] = bound.equal_range("LanguageController.ChangeLanguageTo");
  for (auto it = from; it != to; ++it) languages.insert(it->second.s);
  EXPECT_EQ(languages, (std::set<std::string>{"English", "Russian"}));
}

}  // namespace
