// Keyboard focus and the mouse wheel on the user interface.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/KeyboardFocus.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine {
namespace {

using test::UiTestScene;

// Three buttons, two in a top row and one below, and a ring; keys fed one frame at a time.
struct Panel {
  Panel() {
    for (auto [name, pos] : {std::pair{"Right", Vec2{300, 500}}, std::pair{"Left", Vec2{-300, 500}},
                             std::pair{"Low", Vec2{0, -500}}}) {
      SceneObject& o = UiTestScene::Box(ui.canvasObject, name, pos, {200, 120});
      o.AddComponent<Image>();
      Button& b = o.AddComponent<Button>();
      buttons[name] = &b;
      b.onClick.AddListener([this, name = std::string(name)] { pressed.push_back(name); });
    }
    ring = &UiTestScene::Box(ui.canvasObject, "Ring", {}, {10, 10});
    ring->SetActive(false);
    focus = &ui.world.ActiveScene().CreateRoot("Keys").AddComponent<KeyboardFocus>();
    focus->ring = ring;
    focus->padding = 10;
    ui.Frames(1);
  }
  void Key(const char* name, bool shift = false) {
    Input::BeginFrame();
    if (shift) Input::FeedKey("left shift", true);
    Input::FeedKey(name, true);
    Input::FeedKey(name, false);
    ui.Frame();
    if (shift) {
      Input::BeginFrame();
      Input::FeedKey("left shift", false);
      ui.Frame();
    }
  }
  std::string Focused() const {
    return focus->Focused() ? focus->Focused()->Owner().Name() : "none";
  }
  UiTestScene ui;
  SceneObject* ring = nullptr;
  KeyboardFocus* focus = nullptr;
  std::vector<std::string> pressed;
  std::map<std::string, Button*> buttons;
};

TEST(KeyboardFocusTest, TabGoesInReadingOrderAroundWhatATapCouldPress) {
  Panel p;
  std::vector<std::string> seen;
  for (int i = 0; i < 4; ++i) {
    p.Key("tab");
    seen.push_back(p.Focused());
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"Left", "Right", "Low", "Left"}));
  p.Key("tab", true);
  EXPECT_EQ(p.Focused(), "Low");
  // The ring is up, around the button with its padding.
  ASSERT_TRUE(p.ring->ActiveInHierarchy());
  const UiRect ring = Layout::WorldRect(*p.ring);
  EXPECT_NEAR(ring.x, 540 - 110, 0.5);
  EXPECT_NEAR(ring.y, 960 - 500 - 70, 0.5);
  EXPECT_NEAR(ring.width, 220, 0.5);
  EXPECT_NEAR(ring.height, 140, 0.5);
  p.Key("return");
  EXPECT_EQ(p.pressed, (std::vector<std::string>{"Low"}));

  // A panel over the low button: it cannot be tapped, so the focus leaves it and passes it by.
  SceneObject& cover = UiTestScene::Box(p.ui.canvasObject, "Cover", {0, -500}, {400, 300});
  cover.AddComponent<Image>();
  p.ui.Frames(1);
  EXPECT_EQ(p.Focused(), "none");
  EXPECT_FALSE(p.ring->ActiveInHierarchy());
  std::vector<std::string> reachable;
  for (int i = 0; i < 3; ++i) {
    p.Key("tab");
    reachable.push_back(p.Focused());
  }
  EXPECT_EQ(reachable, (std::vector<std::string>{"Left", "Right", "Left"}));
  // A not interactable button is passed by too; a tap puts the ring away.
  p.buttons["Right"]->interactable = false;
  p.Key("tab");
  EXPECT_EQ(p.Focused(), "Left");
  p.ui.Tap({100, 100});
  EXPECT_EQ(p.Focused(), "none");
  EXPECT_FALSE(p.ring->ActiveInHierarchy());
  p.Key("return");
  EXPECT_EQ(p.pressed, (std::vector<std::string>{"Low"}));
}

// A text list of 2000 in a view of 1000: the wheel scrolls it within its ends, and only over
// it.
TEST(ScrollWheelTest, TheWheelOverAListScrollsItWithinItsEnds) {
  UiTestScene ui;
  SceneObject& view = UiTestScene::Box(ui.canvasObject, "View", {0, 0}, {600, 1000});
  view.AddComponent<Image>();
  SceneObject& content =
      UiTestScene::Box(view, "Content", {0, 0}, {0, 2000}, {0, 1}, {1, 1}, {0.5f, 1});
  ScrollRect& scroll = view.AddComponent<ScrollRect>();
  scroll.content = &content;
  scroll.viewport = &view;
  scroll.scrollSensitivity = 100;
  ui.Frames(1);
  auto wheel = [&](Vec2 at, float notches) {
    Input::BeginFrame();
    Input::FeedMousePosition(at);
    Input::FeedMouseScroll({0, notches});
    ui.Frame();
  };
  const float top = Layout::LocalXY(content).y;
  wheel({540, 960}, -3);  // towards the reader: further down the text
  EXPECT_NEAR(Layout::LocalXY(content).y - top, 300, 0.5);
  wheel({540, 960}, 1);
  EXPECT_NEAR(Layout::LocalXY(content).y - top, 200, 0.5);
  wheel({540, 960}, -50);  // no further than the end
  EXPECT_NEAR(Layout::LocalXY(content).y - top, 1000, 0.5);
  wheel({1000, 100}, 5);  // beside the view: nothing
  EXPECT_NEAR(Layout::LocalXY(content).y - top, 1000, 0.5);
}

}  // namespace
}  // namespace engine
