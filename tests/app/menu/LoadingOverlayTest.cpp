/*
 * Checks how PlanetUIManager covers the menu with its LockScreen during loading and uncovers it
 * again, and how a TaleFirstScreen collects its play button and title lines. The fixture builds
 * Russian and English pages whose title colours differ, so the colour the overlay text takes tells
 * which page was picked. Tests then place the overlay and call the menu, partly through operations
 * looked up by name in TypeRegistry and partly directly. The list searched for the nearest page
 * follows showEnglish, and the first title line of that page supplies the colour.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/menu/LockScreen.h"
#include "app/menu/PlanetUIManager.h"
#include "app/menu/TaleFirstScreen.h"
#include "engine/core/Arg.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// Menu pages one screen apart, each with a play button and two title lines; the overlay
// sits where the carousel shows its page.
class LoadingOverlayTest : public ::testing::Test {
 protected:
  // Red marks the page and green the title line: Russian pages get red 0, 0.1 and 0.2, English
  // ones 0.5 and 0.6, and the two lines get green 0.25 and 0.75. A colour such as {0.2, 0.25, 0,
  // 1} can therefore only come from the first line of the third Russian page.
  LoadingOverlayTest() {
    SceneObject& root = world.ActiveScene().CreateRoot("Menu");
    menu = &root.AddComponent<PlanetUIManager>();
    for (int k = 0; k < 3; ++k)
      menu->firstScreens.push_back(Page(root, "Ru" + std::to_string(k), k * 1080.0f, 0.1f * k));
    for (int k = 0; k < 2; ++k)
      menu->englishFirstScreens.push_back(
          Page(root, "En" + std::to_string(k), k * 1080.0f, 0.5f + 0.1f * k));
    SceneObject& cover = root.CreateChild("Lock");
    // The overlay and its text both start switched off, each by its own flag, so a test can see
    // that ShowLoading switches on the two of them and not just the parent.
    cover.SetActive(false);
    lock = &cover.AddComponent<LockScreen>();
    SceneObject& line = cover.CreateChild("Text");
    line.SetActive(false);
    lock->lockText = &line.AddComponent<Text>();
    // A text set beforehand shows that ShowLoading recolours the line without rewriting it.
    lock->lockText->text = "earlier";
    menu->lockScreen = lock;
    for (int k = 0; k < 2; ++k)
      menu->firstScreenButtonsToHide.push_back(
          &root.CreateChild("Btn" + std::to_string(k)).AddComponent<CanvasGroup>());
  }

  TaleFirstScreen* Page(SceneObject& root, const std::string& name, float x, float red) {
    SceneObject& o = root.CreateChild(name);
    o.SetPosition({x, 0, 0});
    TaleFirstScreen& page = o.AddComponent<TaleFirstScreen>();
    SceneObject& body = o.CreateChild("Body");
    page.playButton = &body.CreateChild("Play").AddComponent<Button>();
    for (float g : {0.25f, 0.75f}) {
      Text& t = body.CreateChild("Title").AddComponent<Text>();
      t.color = Color{red, g, 0, 1};
      page.titleLines.push_back(&t);
    }
    return &page;
  }
  // Lists the three Russian buttons first, then the two English ones. ActiveSelf reads the button
  // object's own flag, so hiding a parent would not count as hiding the button.
  std::vector<bool> PlayButtonsShown() const {
    std::vector<bool> out;
    for (const auto* list : {&menu->firstScreens, &menu->englishFirstScreens})
      for (const auto& p : *list) out.push_back(p->playButton->Owner().ActiveSelf());
    return out;
  }
  // Goes through the registered operation, so a missing or renamed registration fails here too.
  // ASSERT_NE leaves only this helper; the calling test carries on after the failure.
  void Call(const char* operation, Arg arg = {}) {
    const OperationInfo* op = TypeRegistry::Find("PlanetUIManager")->FindOperation(operation);
    ASSERT_NE(op, nullptr) << operation;
    op->invoke(menu, arg);
  }

  LogCapture log;
  World world;
  PlanetUIManager* menu = nullptr;
  LockScreen* lock = nullptr;
};

TEST_F(LoadingOverlayTest, CoversTheMenuInThePageColourAndUncoversIt) {
  // The pages stand at 0, 1080 and 2160, so x = 2190 is 30 from the third and 1110 from the
  // second. The offsets in y and z keep the overlay from sitting exactly on a page.
  lock->Owner().SetPosition({2160 + 30, 400, -50});  // the third Russian page
  Call("ShowLoading");
  EXPECT_EQ(PlayButtonsShown(), std::vector<bool>(5, false));
  EXPECT_TRUE(lock->Owner().ActiveSelf());
  EXPECT_TRUE(lock->lockText->Owner().ActiveSelf());
  EXPECT_EQ(lock->lockText->color, (Color{0.2f, 0.25f, 0, 1}));
  EXPECT_EQ(lock->lockText->text, "earlier");
  for (const auto& g : menu->firstScreenButtonsToHide) EXPECT_EQ(g->alpha, 0);

  // Repeated covers are not counted: one uncover ends them all. No tale opened, so the
  // menu's buttons come back with it.
  Call("ShowLoading");
  Call("HideLoading");
  EXPECT_EQ(PlayButtonsShown(), std::vector<bool>(5, true));
  EXPECT_FALSE(lock->Owner().ActiveSelf());
  // Uncovering switches the overlay off but leaves the text in its last colour.
  EXPECT_EQ(lock->lockText->color, (Color{0.2f, 0.25f, 0, 1}));
  for (const auto& g : menu->firstScreenButtonsToHide) EXPECT_EQ(g->alpha, 1);

  Call("FadeButtons", Arg::Float(0));
  for (const auto& g : menu->firstScreenButtonsToHide) EXPECT_EQ(g->alpha, 0);
  // No world step runs between this call and the check, so the alpha has to be in place when
  // FadeButtons returns.
  menu->FadeButtons(0.3f, 0.5f);
  for (const auto& g : menu->firstScreenButtonsToHide) EXPECT_FLOAT_EQ(g->alpha, 0.3f);
}

TEST_F(LoadingOverlayTest, NearestPageOfTheShownMenuGivesTheColour) {
  struct Case {
    bool english;
    Vec3 overlay;
    Color wanted;
  };
  // The English pages stand at 0 and 1080 only: x = 2000 is 920 from the second, giving red 0.6,
  // and x = -900 is nearest to the first, giving 0.5. An overlay beyond either end still gets the
  // page at that end.
  const std::vector<Case> cases = {
      // Half-way between the first two pages: the earlier one wins.
      {false, {540, 0, 0}, {0, 0.25f, 0, 1}},
      // Depth is not a distance.
      {false, {1080, 0, 5000}, {0.1f, 0.25f, 0, 1}},
      {true, {2000, 0, 0}, {0.6f, 0.25f, 0, 1}},
      {true, {-900, 10, 0}, {0.5f, 0.25f, 0, 1}},
  };
  for (const Case& c : cases) {
    // The flag is set directly and the world is never stepped here, so nothing but this line
    // decides which list is searched.
    menu->showEnglish = c.english;
    lock->Owner().SetPosition(c.overlay);
    // The overlay is not hidden between cases, so the colour must be worked out afresh even when
    // the menu is already covered.
    menu->ShowLoading();
    EXPECT_EQ(lock->lockText->color, c.wanted) << c.overlay.x << (c.english ? " english" : "");
  }
}

TEST_F(LoadingOverlayTest, PageFindsItsButtonAndTitleLines) {
  SceneObject& o = world.ActiveScene().CreateRoot("Page");
  TaleFirstScreen& page = o.AddComponent<TaleFirstScreen>();
  SceneObject& first = o.CreateChild("First");
  Text& a = first.CreateChild("A").AddComponent<Text>();
  SceneObject& hidden = first.CreateChild("Hidden");
  // The wanted button and the second title line sit below a switched-off object, so the search has
  // to include inactive children.
  hidden.SetActive(false);
  Button& play = hidden.CreateChild("Play").AddComponent<Button>();
  Text& b = hidden.CreateChild("B").AddComponent<Text>();
  // A second button later in the hierarchy: the page must keep the first one it meets, which is
  // the hidden one.
  o.CreateChild("Second").AddComponent<Button>();
  Call("ShowLoading");  // nothing to do with the page; keeps the fixture's menu honest
  const OperationInfo* init = TypeRegistry::Find("TaleFirstScreen")->FindOperation("init");
  ASSERT_NE(init, nullptr);
  init->invoke(&page, {});
  EXPECT_EQ(page.playButton.Get(), &play);
  // The size is asserted first because the lines below index the list. Title lines are expected in
  // hierarchy order, A before B.
  ASSERT_EQ(page.titleLines.size(), 2u);
  EXPECT_EQ(page.titleLines[0].Get(), &a);
  EXPECT_EQ(page.titleLines[1].Get(), &b);
}

}  // namespace
