#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/audio/MusicManager.h"
#include "app/content/SecondScreenFlatData.h"
#include "app/language/LanguageButton.h"
#include "app/menu/MainMenuAnimator.h"
#include "app/menu/PlanetUIManager.h"
#include "app/menu/TaleFirstScreen.h"
#include "app/platform/CrashlyticsInit.h"
#include "app/platform/ScreenShot.h"
#include "app/screens/SecondScreen.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Scenes.h"
#include "engine/services/LocalizationTable.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/Localize.h"
#include "engine/ui/RichText.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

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

// The preview records where its pictures sit when the scene starts, so its component must
// start with the scene while the screen it opens stays hidden until a tale asks for it.
TEST_F(MainSceneTest, OlderPreviewStartsWithTheSceneAndOpensItsHiddenRoot) {
  auto* ui = At("Canvas/Menu").GetComponent<PlanetUIManager>();
  ASSERT_NE(ui, nullptr);
  SecondScreen* preview = ui->secondScreen.Get();
  ASSERT_NE(preview, nullptr);
  for (const SceneObject* o = &preview->Owner(); o; o = o->Parent())
    EXPECT_TRUE(o->ActiveSelf()) << o->Path() << " keeps the preview from starting";
  ASSERT_NE(preview->root.Get(), nullptr);
  EXPECT_FALSE(preview->root->ActiveSelf());
  EXPECT_FALSE(preview->Owner().IsDescendantOf(*preview->root));
  for (const auto* part : {&preview->cloud, &preview->characters})
    EXPECT_TRUE(part->Get() && part->Get()->Owner().IsDescendantOf(*preview->root));
}

// The button swaps its own picture with the language; anything drawn over it would hide that.
TEST_F(MainSceneTest, LanguageButtonsShowThePictureTheySwap) {
  std::vector<LanguageButton*> buttons;
  for (const auto& root : main->Roots()) root->GetComponentsInChildren(buttons, true);
  ASSERT_FALSE(buttons.empty());
  for (LanguageButton* b : buttons) {
    SCOPED_TRACE(b->Owner().Path());
    auto* image = b->Owner().GetComponent<Image>();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->sprite, b->Rus);
    std::vector<Image*> over;
    for (const auto& child : b->Owner().Children()) child->GetComponentsInChildren(over, true);
    EXPECT_TRUE(over.empty()) << over.size() << " pictures lie over it";
  }
}

// The side menu is 620 wide; an entry reaching past either edge is cut off on screen.
TEST_F(MainSceneTest, SideMenuEntriesLieWithinTheSideMenu) {
  const SceneObject& side = At("Canvas/SideMenu");
  ASSERT_TRUE(side.Rect());
  const float width = side.Rect()->sizeDelta.x;
  for (const auto& entry : side.Children()) {
    const LayoutRect* r = entry->Rect();
    if (!r || r->anchorMin.x != r->anchorMax.x) continue;  // stretched ones fit by themselves
    const float left = r->anchorMin.x * width + r->anchoredPosition.x - r->pivot.x * r->sizeDelta.x;
    EXPECT_GE(left, 0) << entry->Path();
    EXPECT_LE(left + r->sizeDelta.x, width) << entry->Path();
  }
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

// A fitter sizes only the object whose own text it is: the tale text must be the scrolled
// content itself, or a long tale overflows a fixed box and its start or end is cut off.
TEST_F(MainSceneTest, TaleTextIsTheScrolledContentAndGrowsWithTheText) {
  SceneObject& text = At("Canvas/TextScreen/Reading/ScrollMode/ScrollView/StoryText");
  ASSERT_NE(text.GetComponent<RichText>(), nullptr);
  auto* scroll = At("Canvas/TextScreen/Reading/ScrollMode/ScrollView").GetComponent<ScrollRect>();
  ASSERT_NE(scroll, nullptr);
  EXPECT_EQ(scroll->content.Get(), &text);
  const auto* fitter = text.GetComponent<ContentSizeFitter>();
  ASSERT_NE(fitter, nullptr);
  EXPECT_EQ(fitter->verticalFit, ContentSizeFitter::FitMode::PreferredSize);
}

// Keeping an object across loads keeps its whole root: under a shared root such a component
// would carry every service beside it into the reloaded scene, twice over after a language
// switch.
TEST_F(MainSceneTest, ComponentsThatSurviveLoadsSitOnRootsOfTheirOwn) {
  std::vector<Component*> keepers;
  for (const auto& root : main->Roots()) {
    std::vector<ScreenShot*> shots;
    std::vector<CrashlyticsInit*> crash;
    root->GetComponentsInChildren(shots, true);
    root->GetComponentsInChildren(crash, true);
    keepers.insert(keepers.end(), shots.begin(), shots.end());
    keepers.insert(keepers.end(), crash.begin(), crash.end());
  }
  ASSERT_EQ(keepers.size(), 2u);
  for (const Component* c : keepers) {
    EXPECT_EQ(c->Owner().Parent(), nullptr) << c->Owner().Path();
    EXPECT_TRUE(c->Owner().Children().empty()) << c->Owner().Path();
  }
}

// The menu's own words sit outside either language's pages: each names a term the pack's
// table translates into English, so the English menu shows no Russian header or button.
TEST_F(MainSceneTest, MenuWordsOutsideThePagesHaveTheirEnglish) {
  const auto table = LocalizationTable::Read(std::string(LANTERNFOLK_DATA_DIR) + "/localization.csv");
  int seen = 0;
  std::function<void(const SceneObject&)> walk = [&](const SceneObject& o) {
    if (const auto* l = o.GetComponent<Localize>()) {
      ++seen;
      EXPECT_NE(table.Find(l->term, "English"), nullptr) << o.Path() << ": " << l->term;
    }
    for (const auto& child : o.Children()) walk(*child);
  };
  for (const auto& root : main->Roots()) walk(*root);
  EXPECT_NE(At("Canvas/TitleBand/StartText").GetComponent<Localize>(), nullptr);
  EXPECT_GT(seen, 0);
}

// The wheel turns a quarter per page; each planet stands upright on a page where the menu shows
// it alone, and all turn about one point, so only the emblems go round.
TEST_F(MainSceneTest, EachPlanetStandsUprightOnAPageOfItsOwn) {
  // Pages on which the Russian menu shows each planet alone.
  const std::vector<std::pair<int, int>> alone = {{0, 3},   {4, 6},   {7, 9},   {10, 11},
                                                  {12, 15}, {16, 16}, {17, 18}, {19, 19}};
  auto uprightOn = [](const SceneObject& planet, int page) {
    const float z = 90.0f * static_cast<float>(page) + planet.LocalEulerAngles().z;
    return std::fabs(std::remainder(z, 360.0f)) < 0.5f;
  };
  const std::string ru = "Canvas/Menu/Planets/Russian/Wheel/Planet";
  const Vec2 pivot = At(ru + "0").Rect()->pivot;
  for (std::size_t k = 0; k < alone.size(); ++k) {
    const SceneObject& planet = At(ru + std::to_string(k));
    bool upright = false;
    for (int page = alone[k].first; page <= alone[k].second; ++page)
      upright = upright || uprightOn(planet, page);
    EXPECT_TRUE(upright) << planet.Path();
    EXPECT_EQ(planet.Rect()->pivot, pivot) << planet.Path();
  }
  const SceneObject& english = At("Canvas/Menu/Planets/English/Wheel");
  const Vec2 englishPivot = english.Children()[0]->Rect()->pivot;
  for (std::size_t k = 0; k < english.Children().size(); ++k) {
    EXPECT_TRUE(uprightOn(*english.Children()[k], static_cast<int>(k))) << k;
    EXPECT_EQ(english.Children()[k]->Rect()->pivot, englishPivot) << k;
  }
}

// A tale is called one thing in a language wherever it is named: its card, its page of the
// menu, its button in the side menu and the heading of its text.
TEST_F(MainSceneTest, EachTaleHasOneTitlePerLanguage) {
  auto* ui = At("Canvas/Menu").GetComponent<PlanetUIManager>();
  ASSERT_NE(ui, nullptr);
  const auto table =
      LocalizationTable::Read(std::string(LANTERNFOLK_DATA_DIR) + "/localization.csv");
  for (const bool english : {false, true}) {
    const std::string language = english ? "English" : "Russian";
    std::map<std::string, std::string> card;
    for (const auto& d : english ? ui->engSecondScreenFlatDatas : ui->secondScreenFlatDatas)
      card[d->id] = d->title;
    for (const auto& page : english ? ui->englishFirstScreens : ui->firstScreens) {
      std::multimap<std::string, Arg> b;
      CollectBindings(page->playButton->Owner(), b);
      const std::string tale = b.find("StoryController.LoadStory")->second.s;
      const auto* title = page->Owner().FindChild("Title")->GetComponent<Text>();
      EXPECT_EQ(title->text, card[tale]) << language << " menu page of " << tale;
    }
    for (const std::string& tale : kTales) {
      SCOPED_TRACE(language + " " + tale);
      const auto* label = At("Canvas/SideMenu/Tales/Grid/Tale" + tale + "/Label")
                              .GetComponent<Localize>();
      ASSERT_NE(label, nullptr);
      const std::string* side = table.Find(label->term, language);
      ASSERT_NE(side, nullptr);
      EXPECT_EQ(*side, card[tale]) << "side menu";
      std::ifstream text(std::string(LANTERNFOLK_DATA_DIR) + "/texts/" + tale +
                         (english ? " eng" : "") + ".txt");
      std::string heading;
      std::getline(text, heading);
      EXPECT_EQ(heading, "<b>" + card[tale] + "</b>") << "the text's heading";
    }
  }
}
