/*
 * Places rectangles under a canvas and compares their sizes, corners and positions with values
 * worked out by hand. Box gives an object its anchors, pivot, position and size, a frame lets the
 * canvas, groups and fitters write their results, and Layout or Affine2 reads them back. Most
 * expectations are in screen pixels, with the default screen centred at (540, 960) and y growing
 * upwards.
 */
#include "engine/ui/Layout.h"

#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/render/FontCache.h"
#include "engine/ui/Affine2.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine {
namespace {

using test::UiTestScene;

void ExpectNear(Vec2 got, Vec2 want) {
  EXPECT_NEAR(got.x, want.x, 1e-3f);
  EXPECT_NEAR(got.y, want.y, 1e-3f);
}

// The size is the anchors' span in the parent plus sizeDelta, and local starts at minus pivot
// times size. For the insets case: 400 - 20 = 380 wide and 200 - 40 = 160 high, so local starts at
// (-190, -80).
struct RectCase {
  const char* name;
  Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  UiRect local;             // rectangle in its own space
  Vec2 localPosition;       // pivot in the parent's space
  Vec2 worldMin, worldMax;  // screen pixels
};

// The parent is 400 × 200, centred on the canvas, which is centred on the screen (540, 960).
// clang-format off
const RectCase kCases[] = {
    {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50},
     {-50, -25, 100, 50}, {0, 0}, {490, 935}, {590, 985}},
    {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50},
     {0, 0, 100, 50}, {-190, -80}, {350, 880}, {450, 930}},
    {"stretched both ways with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40},
     {-190, -80, 380, 160}, {0, 0}, {350, 880}, {730, 1040}},
    {"stretched along the top edge", {0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {0, 30},
     {-200, -30, 400, 30}, {0, 90}, {340, 1020}, {740, 1050}},
    {"top-right pivot and anchors", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {50, 50},
     {-50, -50, 50, 50}, {195, 95}, {685, 1005}, {735, 1055}},
};
// clang-format on

TEST(LayoutTest, AnchorsPivotAndSizeGiveTheRectangleAndItsCorners) {
  UiTestScene ui;
  SceneObject& parent = UiTestScene::Box(ui.canvasObject, "Parent", {0, 0}, {400, 200});
  for (const RectCase& c : kCases) {
    SCOPED_TRACE(c.name);
    SceneObject& o = UiTestScene::Box(parent, c.name, c.anchoredPosition, c.sizeDelta, c.anchorMin,
                                      c.anchorMax, c.pivot);
    ui.Frames(1);
    EXPECT_EQ(Layout::LocalRect(o), c.local);
    ExpectNear(o.LocalPosition().XY(), c.localPosition);
    // Corners run from bottom-left to top-left, top-right and bottom-right.
    const auto corners = Layout::WorldCorners(o);
    ExpectNear(corners[0].XY(), c.worldMin);
    ExpectNear(corners[1].XY(), {c.worldMin.x, c.worldMax.y});
    ExpectNear(corners[2].XY(), c.worldMax);
    ExpectNear(corners[3].XY(), {c.worldMax.x, c.worldMin.y});
    ExpectNear(Layout::WorldCenter(o), (c.worldMin + c.worldMax) * 0.5f);
  }
}

// The scale blends the width and height ratios to a 1080 × 1920 reference: match 0 takes the
// width, 1 the height. In the last case the ratios are 2 and 0.5, and halfway gives 1, their
// geometric mean; a plain average would give 1.25.
TEST(LayoutTest, TheCanvasScalesReferenceUnitsToTheScreen) {
  struct ScreenCase {
    Vec2 screen;
    float match;
    float scale;
  };
  for (const ScreenCase& s : {ScreenCase{{540, 960}, 0, 0.5f}, ScreenCase{{2160, 1920}, 1, 1},
                              ScreenCase{{2160, 1920}, 0, 2}, ScreenCase{{2160, 960}, 0.5f, 1}}) {
    SCOPED_TRACE(testing::Message() << s.screen.x << "x" << s.screen.y << " match " << s.match);
    UiTestScene ui(s.screen);
    auto& canvas = *ui.canvasObject.GetComponent<Canvas>();
    canvas.matchWidthOrHeight = s.match;
    SceneObject& full = UiTestScene::Box(ui.canvasObject, "Full", {}, {}, {0, 0}, {1, 1});
    SceneObject& box = UiTestScene::Box(ui.canvasObject, "Box", {}, {100, 100});
    ui.Frames(1);
    EXPECT_FLOAT_EQ(canvas.ScaleFactor(), s.scale);
    const UiRect screen = Layout::WorldRect(full);
    ExpectNear(screen.Min(), {0, 0});
    ExpectNear(screen.Max(), s.screen);
    ExpectNear(Layout::WorldRect(box).Size(), {100 * s.scale, 100 * s.scale});
  }
}

// Position can be written from two sides, the transform and the rectangle, and whichever was
// changed last must win. Here (600, 1000) is (60, 40) from the centre anchor.
TEST(LayoutTest, AMoveThroughTheTransformIsKeptByTheAnchoredPosition) {
  UiTestScene ui;
  SceneObject& box = UiTestScene::Box(ui.canvasObject, "Box", {10, 0}, {100, 100});
  ui.Frames(1);
  box.SetPosition({600, 1000, 0});  // as a tween of the world position would
  // The second frame would show a layout pass that put the old anchored position back.
  ui.Frames(2);
  ExpectNear(box.Position().XY(), {600, 1000});
  ExpectNear(box.Rect()->anchoredPosition, {60, 40});
  // And the rectangle's own values still move it.
  box.Rect()->anchoredPosition = {0, 0};
  ui.Frames(1);
  ExpectNear(box.Position().XY(), {540, 960});
  Layout::MoveTo(box, {-40, 5});
  ExpectNear(box.Rect()->anchoredPosition, {-40, 5});
  ui.Frames(1);
  ExpectNear(box.Position().XY(), {500, 965});
}

TEST(LayoutTest, SizesFollowStretchedParentsAndCanBeSetThroughAnchors) {
  UiTestScene ui;
  SceneObject& panel = UiTestScene::Box(ui.canvasObject, "Panel", {}, {-80, -920}, {0, 0}, {1, 1});
  SceneObject& bar = UiTestScene::Box(panel, "Bar", {}, {0, 40}, {0, 0.5f}, {1, 0.5f});
  // No frame has run: sizes are worked out from the anchors on request. Panel is 1080 - 80 by 1920
  // - 920.
  ExpectNear(Layout::Size(panel), {1000, 1000});
  ExpectNear(Layout::Size(bar), {1000, 40});
  Layout::SetHeight(bar, 120);
  // Bar is stretched across 1000 units, so a width of 500 is stored as a sizeDelta of -500. Its
  // height has no stretch and is stored as it is.
  Layout::SetWidth(bar, 500);
  ExpectNear(bar.Rect()->sizeDelta, {-500, 120});
  ExpectNear(Layout::Size(bar), {500, 120});
}

TEST(LayoutTest, TheScreenViewOfATransformMatchesItsPoints) {
  UiTestScene ui;
  SceneObject& a = UiTestScene::Box(ui.canvasObject, "A", {30, -20}, {100, 50});
  a.SetLocalEulerAngles({0, 0, 30});
  // Uneven scale above a rotated child shears the child, so a view keeping only position, angle
  // and scale would fail here.
  a.SetLocalScale({2, 0.5f, 1});
  SceneObject& b = UiTestScene::Box(a, "B", {5, 7}, {10, 10});
  b.SetLocalEulerAngles({0, 0, -75});
  ui.Frames(1);
  const Affine2 m = Affine2::World(b);
  for (Vec2 p : {Vec2{0, 0}, Vec2{3, -4}, Vec2{-8, 11}}) {
    ExpectNear(m.Apply(p), b.TransformPoint(p).XY());
    Vec2 back;
    ASSERT_TRUE(m.Invert(b.TransformPoint(p).XY(), &back));
    ExpectNear(back, p);
  }
  // B reaches 5 units from its pivot on each side, so these points lie just inside and just
  // outside it.
  EXPECT_TRUE(Layout::Contains(b, b.TransformPoint({4.9f, 4.9f}).XY()));
  EXPECT_FALSE(Layout::Contains(b, b.TransformPoint({5.1f, 0}).XY()));
}

TEST(LayoutTest, GridsPlaceTheirCellsAndFittersSizeTheirRectangles) {
  UiTestScene ui;
  // 330 wide: three 100-unit cells with 10 between them fit in a row.
  SceneObject& grid = UiTestScene::Box(ui.canvasObject, "Grid", {}, {350, 400});
  auto& g = grid.AddComponent<GridLayoutGroup>();
  // Three cells take 3 × 100 + 2 × 15 = 330 of the 340 units the left padding leaves; a fourth
  // would need 445. Rows are 100 + 10 = 110 apart.
  g.spacing = {15, 10};
  g.paddingLeft = 10;
  g.paddingTop = 20;
  for (int i = 0; i < 5; ++i) UiTestScene::Box(grid, "Cell", {}, {1, 1});
  grid.Child(3)->SetActive(false);  // inactive children take no cell
  ui.Frames(1);
  // Top-left of the grid is (365, 1160) on the screen; cells' centres from there.
  const Vec2 topLeft{540 - 175, 960 + 200};
  ExpectNear(Layout::WorldCenter(*grid.Child(0)), topLeft + Vec2{10 + 50, -20 - 50});
  ExpectNear(Layout::WorldCenter(*grid.Child(2)), topLeft + Vec2{10 + 2 * 115 + 50, -20 - 50});
  // The fifth child is the fourth active one, so it opens the second row.
  ExpectNear(Layout::WorldCenter(*grid.Child(4)), topLeft + Vec2{10 + 50, -20 - 110 - 50});
  ExpectNear(Layout::Size(*grid.Child(4)), {100, 100});
  g.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  g.constraintCount = 1;
  g.startCorner = GridLayoutGroup::Corner::LowerLeft;
  ui.Frames(1);
  // One column of four active cells filled from below puts the first child in the lowest row,
  // three steps down. The block itself still hangs from the top padding.
  ExpectNear(Layout::WorldCenter(*grid.Child(0)), topLeft + Vec2{60, -20 - 3 * 110 - 50});

  SceneObject& hero = UiTestScene::Box(ui.canvasObject, "Hero", {}, {200, 10});
  auto& fitter = hero.AddComponent<AspectRatioFitter>();
  fitter.aspectMode = AspectRatioFitter::AspectMode::WidthControlsHeight;
  fitter.aspectRatio = 0.5f;
  ui.Frames(1);
  ExpectNear(Layout::Size(hero), {200, 400});
  fitter.aspectMode = AspectRatioFitter::AspectMode::FitInParent;
  ui.Frames(1);
  // Full height 1920 × 0.5 gives a width of 960, which fits in 1080; full width would need a
  // height of 2160.
  ExpectNear(Layout::Size(hero), {960, 1920});

  // Set before the frame that measures the text, since the preferred height comes from the font.
  FontCache::SetSharedDirectory(LANTERNFOLK_DATA_DIR "/fonts");
  SceneObject& story = UiTestScene::Box(ui.canvasObject, "Story", {}, {300, 10});
  auto& text = story.AddComponent<Text>();
  text.text = "one line";
  story.AddComponent<ContentSizeFitter>().verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  ui.Frames(1);
  const float one = Layout::Size(story).y;
  EXPECT_GT(one, 20);
  text.text = "a much longer text that cannot fit on one line of three hundred units";
  ui.Frames(1);
  // At least three lines are expected; the width stays at 300 because only the vertical fit is on.
  EXPECT_GT(Layout::Size(story).y, 2.5f * one);
  EXPECT_EQ(Layout::Size(story).x, 300);
}

}  // namespace
}  // namespace engine
