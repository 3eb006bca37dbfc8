/*
 * Checks how PlanetUIManager turns the position of a dragged carousel into a page count, and what
 * it derives from that count: planet alphas, wheel angle, background fades, snow and logged page
 * turns. The fixture builds a full menu with two languages and two skies; most tests move a
 * content object, step the world one frame and read the results. Other tests cover the choice of
 * language at the start, the opening of tales by id, the sorting of previews and the loading of
 * the menu from scene data. Language, settings and screen size are shared outside the world, so
 * they are set before a menu starts and cleared afterwards.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "app/content/SecondScreenFlatData.h"
#include "app/menu/PlanetUIManager.h"
#include "app/menu/SkyController.h"
#include "app/screens/SecondScreenFlat.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Settings.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/scene/SceneError.h"
#include "engine/scene/SceneFile.h"
#include "engine/services/LocalizationManager.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichText.h"
#include "engine/ui/ParticleSystem.h"

using namespace engine;

namespace {

// Equal to the screen width the fixture sets. The menu takes the screen width as its page width
// after half a second, so tests that run longer than that keep the same page counts.
constexpr float kStep = 1080;
constexpr float kFrame = 1.0f / 60;

// A sky with all its pictures, so that it runs quietly beside the menu.
SkyController& Sky(SceneObject& root, const std::string& name) {
  SceneObject& o = root.CreateChild(name);
  SkyController& sky = o.AddComponent<SkyController>();
  // Circles and Clouds have a fixed number of slots, and each slot gets an object with an Image,
  // so none is left unset while the sky updates.
  for (int k = 0; k < SkyController::NumOfCircles; ++k) {
    SceneObject& c = o.CreateChild("Circle" + std::to_string(k));
    c.AddComponent<Image>();
    sky.Circles[k] = &c;
  }
  for (int k = 0; k < SkyController::NumOfClouds; ++k) {
    SceneObject& c = o.CreateChild("Cloud" + std::to_string(k));
    c.AddComponent<Image>();
    sky.Clouds[k] = &c;
  }
  return sky;
}

// A menu with 8 Russian and 5 English planets, 4 backgrounds, snow and both skies.
class PlanetCarouselTest : public ::testing::Test {
 protected:
  PlanetCarouselTest() {
    // A language kept from an earlier test must not decide this menu, so the stored key and the
    // manager are cleared before Russian is chosen. All of this comes before any world step,
    // because the menu reads the language when it starts.
    Settings::DeleteKey(LocalizationManager::kLanguageKey);
    LocalizationManager::Reset();
    LocalizationManager::SetCurrentLanguage("Russian");
    Screen::SetSize(1080, 1920);
    SceneObject& root = world.ActiveScene().CreateRoot("Menu");
    menu = &root.AddComponent<PlanetUIManager>();
    menu->contentStep = kStep;
    menu->content = &root.CreateChild("Content");
    menu->contentEng = &root.CreateChild("ContentEng");
    menu->planetsCenter = &root.CreateChild("Wheel");
    menu->engPlanetsCenter = &root.CreateChild("EngWheel");
    menu->russianRoot = &root.CreateChild("Russian");
    menu->englishRoot = &root.CreateChild("English");
    menu->russianScrollSnap = &root.CreateChild("RussianSnap");
    menu->englishScrollSnap = &root.CreateChild("EnglishSnap");
    for (int k = 0; k < 8; ++k)
      menu->circles.push_back(
          &root.CreateChild("Circle" + std::to_string(k)).AddComponent<CanvasGroup>());
    for (int k = 0; k < 5; ++k)
      menu->englshCircles.push_back(
          &root.CreateChild("Eng" + std::to_string(k)).AddComponent<CanvasGroup>());
    for (int k = 0; k < 4; ++k)
      menu->backgrounds.push_back(
          &root.CreateChild("Bg" + std::to_string(k)).AddComponent<Image>());
    snowParent = &root.CreateChild("Snow");
    // The manager is given only the particle system below, but the tests read this parent's flag:
    // snow is switched through the parent object. It starts off, so the table has to see it come
    // on.
    snowParent->SetActive(false);
    menu->snowPS.push_back(&snowParent->CreateChild("Flakes").AddComponent<ParticleSystem>());
    russianSky = &Sky(root, "RussianSky");
    englishSky = &Sky(root, "EnglishSky");
    SetPrivate("russianSky", russianSky);
    SetPrivate("englishSky", englishSky);
  }
  ~PlanetCarouselTest() override {
    Settings::DeleteKey(LocalizationManager::kLanguageKey);
    LocalizationManager::Reset();
    Screen::Reset();
  }

  // Sets a reference by its registered field name, as scene data does. It acts on whatever `menu`
  // points at when called, which lets a test aim it at another manager.
  void SetPrivate(const char* field, Object* target) {
    const FieldInfo* f = nullptr;
    for (const FieldInfo& candidate : TypeRegistry::Find("PlanetUIManager")->fields)
      if (candidate.name == field) f = &candidate;
    ASSERT_NE(f, nullptr) << field;
    ASSERT_TRUE(f->type->setRef(f->Get(menu), target->Handle()));
  }
  // Moves the Russian carousel to page count v and runs one frame.
  void At(float v) {
    // Pages advance as the content moves left: a count of 2.5 puts it at x = -2700.
    menu->content->SetPosition({-v * kStep, 0, 0});
    world.Step(kFrame);
  }
  std::vector<float> Alphas(const std::vector<Ref<CanvasGroup>>& list) const {
    std::vector<float> out;
    for (const auto& c : list) out.push_back(c->alpha);
    return out;
  }
  // Gives the angle in radians between -pi and pi, so 225 degrees comes out as -135. Expected
  // angles go through this function too, which makes the two forms compare equal.
  static float Turned(const SceneObject& wheel) {
    // Where the wheel carries the x axis; compared by effect, not by Euler form.
    return std::atan2((wheel.Rotation() * Vec3{1, 0, 0}).y, (wheel.Rotation() * Vec3{1, 0, 0}).x);
  }

  LogCapture log;
  World world;
  PlanetUIManager* menu = nullptr;
  SceneObject* snowParent = nullptr;
  SkyController* russianSky = nullptr;
  SkyController* englishSky = nullptr;
};

// The sizes are asserted first because the loop indexes both lists. The page count is passed only
// for the failure message.
void ExpectAlphas(const std::vector<float>& got, const std::vector<float>& want, float v) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < got.size(); ++k)
    EXPECT_NEAR(got[k], want[k], 1e-4f) << "circle " << k << " at page count " << v;
}

TEST_F(PlanetCarouselTest, RussianPlanetTableAndSnow) {
  struct Case {
    float v;
    std::vector<float> alphas;
    bool snow;
  };
  // Neighbouring planets cross-fade: 6.25 is a quarter of the way through the change from the
  // second planet to the third, hence .75 and .25. At 3.9 the change already counts as complete, 0
  // and 1 instead of .1 and .9. Snow is wanted only where the seventh planet's alpha is above one
  // half: .6 at 16.6 brings it, .5 at 16.5 and at 18.5 does not.
  const std::vector<Case> cases = {
      {0, {1, 0, 0, 0, 0, 0, 0, 0}, false},         {3, {1, 0, 0, 0, 0, 0, 0, 0}, false},
      {3.5f, {.5f, .5f, 0, 0, 0, 0, 0, 0}, false},  {3.9f, {0, 1, 0, 0, 0, 0, 0, 0}, false},
      {6, {0, 1, 0, 0, 0, 0, 0, 0}, false},         {6.25f, {0, .75f, .25f, 0, 0, 0, 0, 0}, false},
      {9.5f, {0, 0, .5f, .5f, 0, 0, 0, 0}, false},  {11, {0, 0, 0, 1, 0, 0, 0, 0}, false},
      {15, {0, 0, 0, 0, 1, 0, 0, 0}, false},        {16, {0, 0, 0, 0, 0, 1, 0, 0}, false},
      {16.5f, {0, 0, 0, 0, 0, .5f, .5f, 0}, false}, {16.6f, {0, 0, 0, 0, 0, .4f, .6f, 0}, true},
      {17.5f, {0, 0, 0, 0, 0, 0, 1, 0}, true},      {18.5f, {0, 0, 0, 0, 0, 0, .5f, .5f}, false},
      {19, {0, 0, 0, 0, 0, 0, 0, 1}, false},        {23, {0, 0, 0, 0, 0, 0, 0, 1}, false},
  };
  for (const Case& c : cases) {
    // One menu runs through the whole table, so a planet left behind by an earlier row has to be
    // brought back to 0, and the snow has to be switched off again.
    At(c.v);
    EXPECT_NEAR(menu->contentValue, c.v, 1e-4f);
    ExpectAlphas(Alphas(menu->circles), c.alphas, c.v);
    EXPECT_EQ(snowParent->ActiveSelf(), c.snow) << "snow at " << c.v;
  }
}

TEST_F(PlanetCarouselTest, WheelTurnsAQuarterPerPageAndBackgroundsFadeIn) {
  // An unusual colour and alpha, so that any write to the first background would show.
  menu->backgrounds[0]->color = Color{0.2f, 0.3f, 0.4f, 0.42f};
  At(2.5f);
  EXPECT_NEAR(menu->contentValue, 2.5f, 1e-4f);
  SceneObject plus225;
  // A quarter turn per page: 2.5 pages times 90 degrees is 225.
  plus225.SetEulerAngles({0, 0, 225});
  EXPECT_NEAR(Turned(*menu->planetsCenter), Turned(plus225), 1e-3f);

  // Dragged right past the first page: still a positive count, the wheel the other way.
  menu->content->SetPosition({kStep, 0, 0});
  world.Step(kFrame);
  EXPECT_NEAR(menu->contentValue, 1, 1e-4f);
  SceneObject minus90;
  // At x = +1080 the count is 1, the size of the distance, while the wheel keeps the direction and
  // turns to -90.
  minus90.SetEulerAngles({0, 0, -90});
  EXPECT_NEAR(Turned(*menu->planetsCenter), Turned(minus90), 1e-3f);

  At(1.25f);
  EXPECT_FLOAT_EQ(menu->backgrounds[0]->color.a, 0.42f);
  EXPECT_FLOAT_EQ(menu->backgrounds[0]->color.r, 0.2f);
  // Background k fades in while the count goes from k - 1 to k. At 1.25 the second one is
  // complete, the third has 1.25 - 1 = 0.25, and the fourth has not begun. The first is left as it
  // was.
  EXPECT_NEAR(menu->backgrounds[1]->color.a, 1, 1e-4f);
  EXPECT_NEAR(menu->backgrounds[2]->color.a, 0.25f, 1e-4f);
  EXPECT_NEAR(menu->backgrounds[3]->color.a, 0, 1e-4f);
  // Fading writes the alpha and leaves the other channels alone.
  EXPECT_FLOAT_EQ(menu->backgrounds[2]->color.r, 1);
}

// The side menu shrinks the planets view to half and moves it aside: the carousel inside it
// stays on its page, the wheel stays put and no turn is logged.
TEST_F(PlanetCarouselTest, ShrinkingAndMovingTheViewAroundTheCarouselTurnsNoPage) {
  SceneObject& view = menu->Owner().CreateChild("View");
  SceneObject& carousel = view.CreateChild("Carousel");
  menu->content = &carousel.CreateChild("Content");
  // The local position is what has to count. With the view at half size and moved by 360, the
  // content's world x is 360 - 540 = -180, which would read as a sixth of a page instead of one.
  menu->content->SetLocalPosition({-kStep, 0, 0});
  world.Step(kFrame);
  ASSERT_NEAR(menu->contentValue, 1, 1e-4f);
  const float wheel = Turned(*menu->planetsCenter);
  // Reaching page 1 above may already have logged a turn, so the test compares with this count and
  // not with zero.
  const auto turns = log.Count("menu page");
  // The final 0 opens the view back to full size, since the way back must not turn a page either.
  for (float t : {0.25f, 0.5f, 1.0f, 0.0f}) {
    const float s = 1 - 0.5f * t;
    view.SetLocalScale({s, s, s});
    view.SetPosition({360 * t, 0, 0});
    world.Step(kFrame);
    EXPECT_NEAR(menu->contentValue, 1, 1e-4f) << "view at " << t;
    EXPECT_NEAR(Turned(*menu->planetsCenter), wheel, 1e-3f) << "view at " << t;
  }
  EXPECT_EQ(log.Count("menu page"), turns);
}

TEST_F(PlanetCarouselTest, EachPageTurnOfTheShownCarouselIsLoggedOnce) {
  auto pages = [&] {
    std::vector<std::string> out;
    // rfind with position 0 matches only at the beginning of the text, so other lines that merely
    // mention a menu page are left out.
    for (const LogLine& l : log.Lines())
      if (l.text.rfind("menu page", 0) == 0) out.push_back(l.text);
    return out;
  };
  // Past half a page counts as turned, and coming back as turning back.
  for (float v : {0.0f, 0.4f, 0.6f, 1.0f, 1.0f, 2.2f, 1.4f}) At(v);
  // The nearest pages for the seven positions are 0, 0, 1, 1, 1, 2 and 1. Only a change is logged,
  // at 0.6, 2.2 and 1.4; the starting page and the repeated 1.0 add nothing.
  EXPECT_EQ(pages(), (std::vector<std::string>{"menu page 1", "menu page 2", "menu page 1"}));
}

TEST_F(PlanetCarouselTest, TheEnglishMenuLogsTheTurnsOfTheEnglishCarousel) {
  LocalizationManager::SetCurrentLanguage("English");
  // This first frame starts the menu in English with both carousels at page 0, before either is
  // moved.
  world.Step(kFrame);
  At(3);
  // At(3) moved the Russian carousel, which is not the one shown, so its three pages go unlogged.
  EXPECT_FALSE(log.Contains("menu page"));
  menu->contentEng->SetPosition({-kStep, 0, 0});
  world.Step(kFrame);
  EXPECT_EQ(log.Count("menu page"), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "menu page 1"));
}

TEST_F(PlanetCarouselTest, EnglishMenuFollowsTheEnglishCarousel) {
  LocalizationManager::SetCurrentLanguage("English");
  struct Case {
    float v;
    std::vector<float> alphas;
  };
  // Here each page has its own planet, unlike in the Russian table: 2.3 gives the third planet .7
  // and the fourth .3.
  for (const Case& c : std::vector<Case>{{2.3f, {0, 0, .7f, .3f, 0}}, {4.0f, {0, 0, 0, 0, 1}}}) {
    menu->contentEng->SetPosition({-c.v * kStep, 0, 0});
    world.Step(kFrame);
    EXPECT_NEAR(menu->engContentValue, c.v, 1e-4f);
    ExpectAlphas(Alphas(menu->englshCircles), c.alphas, c.v);
  }
  // The sky still reads the Russian count, and both carousels are computed.
  menu->content->SetPosition({-3 * kStep, 0, 0});
  world.Step(kFrame);
  // ContentValue returns the Russian count even though the English menu is showing.
  EXPECT_NEAR(menu->ContentValue(), 3, 1e-4f);
  EXPECT_FALSE(snowParent->ActiveSelf());
}

TEST_F(PlanetCarouselTest, SceneStartShowsTheMenuOfTheCurrentLanguage) {
  struct Case {
    const char* language;
    bool sceneShowEnglish;
    bool english;
  };
  // For the two known languages the scene's flag is set to the opposite of what is wanted, so the
  // language has to override it. For the unknown one the flag must survive, tried both ways.
  for (const Case& c : {Case{"English", false, true}, Case{"Russian", true, false},
                        Case{"Klingon", true, true}, Case{"Klingon", false, false}}) {
    SCOPED_TRACE(c.language);
    LocalizationManager::SetCurrentLanguage(c.language);
    // The choice is made when a menu starts, so each case needs a world of its own with a manager
    // that has not run yet.
    World fresh;
    SceneObject& root = fresh.ActiveScene().CreateRoot("Menu");
    PlanetUIManager& m = root.AddComponent<PlanetUIManager>();
    m.content = &root.CreateChild("Content");
    m.contentEng = &root.CreateChild("ContentEng");
    m.russianRoot = &root.CreateChild("Russian");
    m.englishRoot = &root.CreateChild("English");
    m.russianScrollSnap = &root.CreateChild("RussianSnap");
    m.englishScrollSnap = &root.CreateChild("EnglishSnap");
    m.circles.push_back(&root.CreateChild("Circle").AddComponent<CanvasGroup>());
    m.englshCircles.push_back(&root.CreateChild("Eng").AddComponent<CanvasGroup>());
    SkyController& ru = Sky(root, "RuSky");
    SkyController& en = Sky(root, "EnSky");
    // Points SetPrivate at this round's manager. That manager is destroyed with `fresh` at the end
    // of the round, so `menu` must be set again before each use.
    menu = &m;
    SetPrivate("russianSky", &ru);
    SetPrivate("englishSky", &en);
    m.showEnglish = c.sceneShowEnglish;
    // An unknown language keeps the scene's own sky.
    m.skyController = c.english ? &en : &ru;
    fresh.Step(kFrame);

    EXPECT_EQ(m.showEnglish, c.english);
    EXPECT_EQ(m.skyController.Get(), c.english ? &en : &ru);
    EXPECT_EQ(en.Owner().ActiveSelf(), c.english);
    EXPECT_EQ(ru.Owner().ActiveSelf(), !c.english);
    // The chosen sky gets the manager itself as the source of its page count, which ties the sky
    // to the menu's movement.
    EXPECT_EQ(m.skyController->contentValueSource.Get(), static_cast<IContentValue*>(&m));
    // The planets follow showEnglish in each case, the unknown language included, whereas the
    // roots checked below are switched only for a known language.
    EXPECT_EQ(m.circles[0]->Owner().ActiveSelf(), !c.english);
    EXPECT_EQ(m.englshCircles[0]->Owner().ActiveSelf(), c.english);
    if (std::string(c.language) != "Klingon") {
      EXPECT_EQ(m.russianRoot->ActiveSelf(), !c.english);
      EXPECT_EQ(m.russianScrollSnap->ActiveSelf(), !c.english);
      EXPECT_EQ(m.englishRoot->ActiveSelf(), c.english);
      EXPECT_EQ(m.englishScrollSnap->ActiveSelf(), c.english);
    } else {
      // With an unknown language neither root is touched, so both stay on as they were created.
      EXPECT_TRUE(m.russianRoot->ActiveSelf());
      EXPECT_TRUE(m.englishRoot->ActiveSelf());
    }
    // The manager that started last becomes the shared instance, replacing the one from the
    // previous round.
    EXPECT_EQ(PlanetUIManager::instance.Get(), &m);
  }
}

TEST_F(PlanetCarouselTest, PageWidthBecomesTheScreenWidthHalfASecondIn) {
  menu->contentStep = 500;
  menu->content->SetPosition({-1000, 0, 0});
  // Stops short of the half-second mark, so the scene's own page width of 500 still applies and x
  // = -1000 reads as two pages.
  for (int i = 0; i < 24; ++i) world.Step(kFrame);  // 0.4 s
  EXPECT_FLOAT_EQ(menu->contentStep, 500);
  EXPECT_NEAR(menu->contentValue, 2, 1e-4f);
  // Twelve more frames make 0.6 s in total, past the mark. The content has not moved, but the same
  // 1000 units now make about 0.926 of a page.
  for (int i = 0; i < 12; ++i) world.Step(kFrame);
  EXPECT_FLOAT_EQ(menu->contentStep, 1080);
  EXPECT_NEAR(menu->contentValue, 1000.0f / 1080, 1e-4f);
}

TEST_F(PlanetCarouselTest, FrozenMenuStillRunsItsFirstFrame) {
  // Set before the first frame: the flag stops later updates but not the first one, which has to
  // start the menu and compute its planets once.
  menu->doNotUpdate = true;
  At(3.5f);
  EXPECT_TRUE(menu->Inited());
  EXPECT_NEAR(menu->contentValue, 3.5f, 1e-4f);
  const std::vector<float> frozen = Alphas(menu->circles);
  At(6.25f);
  // The content has moved to 6.25, yet the count and the alphas keep the values of the first
  // frame.
  EXPECT_NEAR(menu->contentValue, 3.5f, 1e-4f);
  EXPECT_EQ(Alphas(menu->circles), frozen);
  menu->doNotUpdate = false;
  // Clearing the flag is enough to resume; the next frame reads the current position with no
  // catching up.
  At(6.25f);
  EXPECT_NEAR(menu->contentValue, 6.25f, 1e-4f);
  ExpectAlphas(Alphas(menu->circles), {0, .75f, .25f, 0, 0, 0, 0, 0}, 6.25f);
}

// Only the id is filled in, which is all that the lookup by OnPlay needs here.
std::shared_ptr<const SecondScreenFlatData> Card(const std::string& id) {
  auto d = std::make_shared<SecondScreenFlatData>();
  d->id = id;
  return d;
}

TEST_F(PlanetCarouselTest, OnPlayPrefersTheOlderPreviewAndReportsUnknownTales) {
  // Neither screen is wired, so each path names the screen it would have opened.
  PlanetUIManager::TalePriwiew preview;
  preview.id = "Repka";
  menu->talesPriwiew.push_back(preview);
  // "Repka" is in both lists and "Kolobok" only among the cards, so the first call shows which
  // list wins and the second that the other is still searched.
  menu->secondScreenFlatDatas = {Card("Repka"), Card("Kolobok")};

  menu->OnPlay("Repka");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "secondScreen is not set; 'Repka'"));
  EXPECT_FALSE(log.Contains("secondScreenFlat is not set"));

  // Cleared before each call, so a message from the previous tale cannot satisfy the next check.
  log.Clear();
  menu->OnPlay("Kolobok");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "secondScreenFlat is not set; 'Kolobok'"));

  log.Clear();
  menu->OnPlay("kolobok");  // ids are compared exactly
  // Exactly one line: an unknown id must not also complain about a screen that is not set.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
  EXPECT_EQ(log.Lines()[0].text, "cant find story: kolobok");
}

TEST_F(PlanetCarouselTest, TheEnglishMenuOpensTheEnglishCardAndFallsBackToTheOther) {
  SceneObject& cardObject = world.ActiveScene().CreateRoot("Card");
  auto& card = cardObject.AddComponent<SecondScreenFlat>();
  card.title = &cardObject.CreateChild("Title").AddComponent<RichText>();
  menu->secondScreenFlat = &card;
  // The title tells which list a card came from, since the same id appears in both.
  auto card_ = [](const std::string& id, const std::string& title) {
    auto d = std::make_shared<SecondScreenFlatData>();
    d->id = id;
    d->title = title;
    return std::shared_ptr<const SecondScreenFlatData>(d);
  };
  menu->secondScreenFlatDatas = {card_("Repka", "Репка"), card_("Kolobok", "Колобок")};
  menu->engSecondScreenFlatDatas = {card_("Repka", "The Giant Turnip")};
  const std::vector<std::tuple<bool, std::string, std::string>> cases = {
      {false, "Repka", "Репка"},
      {true, "Repka", "The Giant Turnip"},
      {true, "Kolobok", "Колобок"},  // no English card: the other list still opens it
  };
  for (const auto& [english, id, title] : cases) {
    SCOPED_TRACE(id + (english ? " in English" : " in Russian"));
    // Set directly, with no world step in the test, so the menu's start cannot replace the flag
    // with the current language.
    menu->showEnglish = english;
    menu->OnPlay(id);
    EXPECT_EQ(card.title->text, title);
  }
}

TEST_F(PlanetCarouselTest, MakeStuffSortsPreviewsByIdKeepingTies) {
  PlanetUIManager& m = *menu;
  // The part before the slash becomes the id, and the whole entry goes into the description. The
  // number records the order in which equal ids were added, so "Alice/1" must still come before
  // "Alice/2" after sorting.
  for (const char* entry : {"Repka/1", "Alice/1", "Repka/2", "Koza/1", "Alice/2"}) {
    PlanetUIManager::TalePriwiew p;
    const std::string s = entry;
    p.id = s.substr(0, s.find('/'));
    p.description = s;
    m.talesPriwiew.push_back(p);
  }
  m.MakeStuff();
  std::vector<std::string> order;
  for (const auto& p : m.talesPriwiew) order.push_back(p.description);
  EXPECT_EQ(order,
            (std::vector<std::string>{"Alice/1", "Alice/2", "Koza/1", "Repka/1", "Repka/2"}));
}

TEST(PlanetMenuData, PreviewRecordsStartWithTheirDefaultsAndTheSkiesComeFromTheScene) {
  LogCapture log;
  World world;
  // The first record gives only an id, so its other fields show the defaults. The second overrides
  // showCloud and cloudScale, which shows that values from the data replace those defaults.
  constexpr const char* kScene = R"json({ "objects": [
    { "name": "Menu", "components": [{ "type": "PlanetUIManager", "fields": {
        "talesPriwiew": [{ "id": "Repka" },
                         { "id": "Koza", "showCloud": false, "cloudScale": [2, 2, 2] }],
        "russianSky": { "ref": "RuSky" }, "englishSky": { "ref": "EnSky" } } }] },
    { "name": "RuSky", "components": [{ "type": "SkyController" }] },
    { "name": "EnSky", "components": [{ "type": "SkyController" }] } ] })json";
  world.SetActiveScene(SceneFile::Parse(kScene, "menu.scene.json")
                           .BuildScene("menu", 0, "scenes/menu.scene.json")
                           .scene);
  PlanetUIManager* m = World::Find("Menu")->GetComponent<PlanetUIManager>();
  ASSERT_EQ(m->talesPriwiew.size(), 2u);
  const PlanetUIManager::TalePriwiew& fresh = m->talesPriwiew[0];
  EXPECT_TRUE(fresh.showCloud);
  EXPECT_EQ(fresh.charectersScaleOveride, (Vec3{1, 1, 1}));
  EXPECT_EQ(fresh.cloudOffset, (Vec3{0, 0, 0}));
  EXPECT_EQ(fresh.cloudScale, (Vec3{1.5f, 1.5f, 1.5f}));
  EXPECT_EQ(fresh.offset, (Vec3{0, 0, 0}));
  EXPECT_FALSE(m->talesPriwiew[1].showCloud);
  EXPECT_EQ(m->talesPriwiew[1].cloudScale, (Vec3{2, 2, 2}));

  // Russian at start: the scene's Russian sky is chosen and follows the menu.
  Settings::DeleteKey(LocalizationManager::kLanguageKey);
  // The language is settled before the step below, because the first frame is when the menu picks
  // its sky. There is no fixture here, so the test also clears the settings itself at the end.
  LocalizationManager::Reset();
  LocalizationManager::SetCurrentLanguage("Russian");
  world.Step(kFrame);
  EXPECT_EQ(m->skyController.Get(), World::Find("RuSky")->GetComponent<SkyController>());
  EXPECT_EQ(World::Find("EnSky"), nullptr);  // switched off, so not found
  Settings::DeleteKey(LocalizationManager::kLanguageKey);
  LocalizationManager::Reset();
}

TEST(PlanetMenuData, WrongValueInARecordNamesTheFileAndField) {
  constexpr const char* kBad = R"json({ "objects": [
    { "name": "Menu", "components": [{ "type": "PlanetUIManager", "fields": {
        "talesPriwiew": [{ "id": "Repka", "showCloud": "yes" }] } }] } ] })json";
  // Building, not just parsing, is inside the try block, so an error from either stage is caught.
  // FAIL is reached only if neither throws.
  try {
    SceneFile::Parse(kBad, "menu.scene.json").BuildScene("menu", 0, "scenes/menu.scene.json");
    FAIL() << "built a scene with a text in a bool";
  } catch (const SceneError& e) {
    const std::string what = e.what();
    // The message has to carry both the file name and the field name, so that whoever edits the
    // scene can find the wrong value.
    EXPECT_NE(what.find("menu.scene.json"), std::string::npos) << what;
    EXPECT_NE(what.find("showCloud"), std::string::npos) << what;
  }
}

}  // namespace
