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

TEST(ScrollSnapTest, SwipesCoastOnAndStillEndOnAWholePage) {
  Pager p({1080, 1920});
  p.ui.Drag({800, 960}, {770, 960}, 3);  // 30 px in 3 frames: a gentle swipe
  p.ui.Frames(180);
  EXPECT_NEAR(p.ContentX(), -1080, 1e-3f);
  p.ui.Drag({500, 960}, {200, 960}, 30, 10);  // further, slowly, then held: stays
  p.ui.Frames(180);
  EXPECT_NEAR(p.ContentX(), -1080, 1e-3f);
  p.ui.Drag({800, 960}, {500, 960}, 3);  // a fast one coasts past the next page
  p.ui.Frames(240);
  const int page = p.snap->CurrentPage();
  EXPECT_GE(page, 3);
  EXPECT_NEAR(p.ContentX(), -1080.0f * page, 1e-3f);
  p.ui.Drag({200, 960}, {230, 960}, 3);  // and back one, gently
  p.ui.Frames(180);
  EXPECT_NEAR(p.ContentX(), -1080.0f * (page - 1), 1e-3f);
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
