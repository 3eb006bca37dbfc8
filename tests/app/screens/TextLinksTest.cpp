/*
 * Checks that tapping a link in a text, or a button with a link, hands the right address to the
 * application. The fixture replaces the opener with one that records addresses, so nothing leaves
 * the test. Taps go through the UI scene at computed screen points, and the recorded list is then
 * compared in order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/screens/LinkButton.h"
#include "app/screens/LinkHandler.h"
#include "engine/core/Application.h"
#include "engine/render/FontCache.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RichText.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace engine;
using engine::test::UiTestScene;

namespace {

// The opener captures this fixture, so TearDown resets the application before the list it writes
// to is destroyed.
class TextLinksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Application::Reset();
    Application::SetOpener([this](const std::string& url) {
      opened.push_back(url);
      return true;
    });
  }
  void TearDown() override { Application::Reset(); }

  std::vector<std::string> opened;
};

// A text with two links, "fox" then "bun", tapped through the event system.
struct LinkedText {
  UiTestScene ui;
  SceneObject& o = UiTestScene::Box(ui.canvasObject, "Text", {0, 0}, {600, 400});
  RichText& text = o.AddComponent<RichText>();
  LinkHandler& handler = o.AddComponent<LinkHandler>();

  LinkedText() {
    FontCache::SetSharedDirectory(LANTERNFOLK_DATA_DIR "/fonts");
    text.fontSize = 40;
    text.text = "<link=\"fox\">the fox</link> and <link=\"bun\">the bun</link> ran";
    handler.text = &text;
    ui.Frames(1);
  }
  // The screen point at the middle of link `index`.
  Vec2 LinkPoint(int index) {
    // Lays the text out again to find the link, so the size and rich text setting must match those
    // of the component. A link may cover several rectangles, and the first one is used.
    TextStyle style;
    style.fontSize = 40;
    style.richText = true;
    const TextLayout layout(text.text, style, Layout::Size(o), FontCache::Shared());
    const TextBox& b = layout.Links().at(index).rects.front();
    const UiRect r = Layout::LocalRect(o);
    // Layout y runs down from the top of the box while local y runs up. With the top at 200, a
    // link at y 0 and 48 high has its middle at 200 - 24 = 176.
    return o.TransformPoint({r.x + b.x + b.width / 2, r.YMax() - (b.y + b.height / 2), 0}).XY();
  }
};

// Ids are matched with case, so "Fox" is passed over, and of the two "fox" entries the earlier one
// wins.
TEST_F(TextLinksTest, TapOnALinkOpensTheFirstMatchingAddress) {
  LinkedText t;
  t.handler.linkIds = {{"Fox", "https://wrong.case"},
                       {"fox", "https://fox.one"},
                       {"fox", "https://fox.two"},
                       {"bun", "https://bun"}};
  t.ui.Tap(t.LinkPoint(0));
  EXPECT_EQ(opened, std::vector<std::string>{"https://fox.one"});
  t.ui.Tap(t.LinkPoint(1));
  EXPECT_EQ(opened, (std::vector<std::string>{"https://fox.one", "https://bun"}));
}

TEST_F(TextLinksTest, TapsBesideLinksOrOnUnknownIdsOpenNothingAndLogNothing) {
  LogCapture log;
  LinkedText t;
  t.handler.linkIds = {{"owl", "https://owl"}};
  t.ui.Tap(t.LinkPoint(0));
  t.ui.Tap(t.LinkPoint(1));
  t.ui.Tap({540, 780});  // inside the text's box, below the single line
  EXPECT_TRUE(opened.empty());
  EXPECT_EQ(log.Lines().size(), 0u);
}

TEST_F(TextLinksTest, LinkButtonOpensItsAddressOnEveryPress) {
  UiTestScene ui;
  SceneObject& o = UiTestScene::Box(ui.canvasObject, "Rate", {0, 0}, {200, 200});
  o.AddComponent<Image>();
  o.AddComponent<Button>();
  LinkButton& lb = o.AddComponent<LinkButton>();
  lb.link = "market://details?id=tales";
  ui.Frames(1);
  ui.Tap({540, 960});
  ui.Tap({540, 960});
  // Parentheses make two equal entries, one for each tap.
  EXPECT_EQ(opened, (std::vector<std::string>(2, "market://details?id=tales")));
  EXPECT_EQ(lb.link, "market://details?id=tales");
}

}  // namespace
