#include "engine/ui/ScrollSnap.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine {
namespace {

using test::UiTestScene;

// A full-screen pager of five screen-wide pages; the content starts at world x 0.
struct Pager {
  explicit Pager(Vec2 screen) : ui(screen) {
    SceneObject& view = UiTestScene::Box(ui.canvasObject, "Pager", {}, {}, {0, 0}, {1, 1});
    view.AddComponent<Image>();
    content = &UiTestScene::Box(view, "Content", {}, {5 * 1080, 0}, {0, 0}, {0, 1}, {0, 0.5f});
    for (int i = 0; i < 5; ++i)
      UiTestScene::Box(*content, "Page", {i * 1080.0f, 0}, {1080, 0}, {0, 0}, {0, 1}, {0, 0.5f});
    snap = &view.AddComponent<ScrollSnap>();
    snap->onPageSelected.AddListener([this](int page) { selected.push_back(page); });
    ui.Frames(2);
  }
  float ContentX() const { return content->Position().x; }

  UiTestScene ui;
  SceneObject* content;
  ScrollSnap* snap;
  std::vector<int> selected;
};

TEST(ScrollSnapTest, ADragOfTwoPagesSnapsOntoTheThirdPage) {
  for (Vec2 screen : {Vec2{1080, 1920}, Vec2{540, 960}}) {
    SCOPED_TRACE(testing::Message() << "screen width " << screen.x);
    Pager p(screen);
    const float page = screen.x;  // one screen width in world units
    EXPECT_FLOAT_EQ(p.ContentX(), 0);
    // Slowly, a little over two pages to the left, holding still before letting go.
    const Vec2 from{page * 0.9f, screen.y / 2};
    p.ui.Drag(from, from - Vec2{page * 2.08f, 0}, 40, 20);
    p.ui.Frames(120);
    EXPECT_NEAR(p.ContentX(), -2 * page, 1e-3f);
    EXPECT_EQ(p.snap->CurrentPage(), 2);
    EXPECT_EQ(p.selected, std::vector<int>{2});
  }
}

// Each gesture from page 1 of five, on two screen sizes: the page it comes to rest on.
TEST(ScrollSnapTest, AFlickTurnsOnePageAndASlowDragTurnsOnlyPastHalfAPage) {
  struct Stroke {
    float from, to;  // screen x, in screen widths
    int frames, hold;
  };
  struct Case {
    const char* what;
    std::vector<Stroke> strokes;
    int page;
  };
  const std::vector<Case> cases = {
      {"a short quick flick", {{0.75f, 0.72f, 3, 0}}, 2},
      {"a long fast flick", {{0.95f, 0.1f, 18, 0}}, 2},
      {"a flick back", {{0.1f, 0.95f, 18, 0}}, 0},
      {"slowly past half a page", {{0.8f, 0.25f, 90, 0}}, 2},
      {"past half a page, held", {{0.8f, 0.25f, 40, 20}}, 2},
      {"slowly under half a page", {{0.8f, 0.4f, 90, 0}}, 1},
      {"back under half a page, held", {{0.2f, 0.6f, 40, 20}}, 1},
      {"dragged back a third, then flicked on", {{0.3f, 0.63f, 40, 10}, {0.63f, 0.6f, 3, 0}}, 1},
  };
  for (Vec2 screen : {Vec2{1080, 1920}, Vec2{540, 960}})
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << c.what << ", screen width " << screen.x);
      Pager p(screen);
      p.snap->SetPage(1);
      const float y = screen.y / 2;
      for (const Stroke& s : c.strokes)
        p.ui.Drag({s.from * screen.x, y}, {s.to * screen.x, y}, s.frames, s.hold);
      p.ui.Frames(180);
      EXPECT_EQ(p.snap->CurrentPage(), c.page);
      EXPECT_NEAR(p.ContentX(), -screen.x * static_cast<float>(c.page), 1e-3f);
      ASSERT_FALSE(p.selected.empty());
      EXPECT_EQ(p.selected.back(), c.page);
    }
}

// A second flick while the first is still settling goes one page further; at the last page a
// flick stays there.
TEST(ScrollSnapTest, TwoQuickFlicksTurnTwoPagesAndNoneGoesPastTheEnd) {
  Pager p({1080, 1920});
  p.ui.Drag({900, 960}, {300, 960}, 6);
  p.ui.Frames(3);
  EXPECT_TRUE(p.snap->IsMoving());
  p.ui.Drag({900, 960}, {300, 960}, 6);
  p.ui.Frames(180);
  EXPECT_EQ(p.snap->CurrentPage(), 2);
  p.snap->SetPage(4);
  p.ui.Drag({900, 960}, {300, 960}, 6);
  p.ui.Frames(180);
  EXPECT_NEAR(p.ContentX(), -4 * 1080, 1e-3f);
}

TEST(ScrollSnapTest, PagesCanBeTurnedFromCodeWithinTheEnds) {
  Pager p({1080, 1920});
  EXPECT_EQ(p.snap->PageCount(), 5);
  p.snap->GoToPage(7);
  p.ui.Frames(120);
  EXPECT_NEAR(p.ContentX(), -4 * 1080, 1e-3f);
  p.snap->PreviousPage();
  p.ui.Frames(120);
  EXPECT_EQ(p.snap->CurrentPage(), 3);
  p.snap->SetPage(0);
  p.snap->NextPage();
  p.ui.Frames(120);
  EXPECT_NEAR(p.ContentX(), -1080, 1e-3f);
  EXPECT_EQ(p.selected, (std::vector<int>{4, 3, 1}));
}

}  // namespace
}  // namespace engine
