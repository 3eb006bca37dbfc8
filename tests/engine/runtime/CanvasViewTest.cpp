#include "engine/runtime/CanvasView.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

void ExpectNear(Vec2 a, Vec2 b) {
  EXPECT_NEAR(a.x, b.x, 1e-3);
  EXPECT_NEAR(a.y, b.y, 1e-3);
}

// Canvas y points up from the bottom-left; output y points down from the top-left.
TEST(CanvasViewTest, MapsCornersBothWaysWithBarsOnTheSpareSide) {
  const CanvasView half(540, 960);
  EXPECT_FLOAT_EQ(half.Scale(), 0.5f);
  ExpectNear(half.ToOutput({0, 0}), {0, 960});
  ExpectNear(half.ToOutput({1080, 1920}), {540, 0});
  ExpectNear(half.ToCanvas({0, 0}), {0, 1920});

  const CanvasView wide(1000, 960);  // 230 px bars left and right
  ExpectNear(wide.ToOutput({0, 0}), {230, 960});
  ExpectNear(wide.ToCanvas({770, 0}), {1080, 1920});
  ExpectNear(wide.ToCanvas({500, 480}), {540, 960});

  const CanvasView tall(540, 1200);  // 120 px bars above and below
  ExpectNear(tall.ToOutput({1080, 0}), {540, 1080});
  ExpectNear(tall.ToCanvas(tall.ToOutput({123, 456})), {123, 456});
}

// The game's screen in a window: the canvas's shape, whole, centred, never cropped.
TEST(CanvasViewTest, FitsTheCanvasShapeWholeInsideAnyOutput) {
  struct Case {
    int w, h;
    CanvasView::PixelRect want;
  } cases[] = {
      {540, 960, {0, 0, 540, 960}},       // the canvas's own shape
      {1000, 700, {303, 0, 394, 700}},    // wide: bars left and right
      {1200, 1000, {318, 0, 563, 1000}},  // nearly square
      {540, 1200, {0, 120, 540, 960}},    // tall: bars above and below
      {541, 960, {0, 0, 540, 960}},       // a pixel over rounds to the whole canvas
      {1, 1, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    const CanvasView::PixelRect r = CanvasView::Fit(c.w, c.h);
    EXPECT_EQ(r, c.want) << c.w << "x" << c.h << ": got " << r.x << "," << r.y << " " << r.width
                         << "x" << r.height;
    EXPECT_LE(r.x + r.width, c.w);
    EXPECT_LE(r.y + r.height, c.h);
  }
}

}  // namespace
}  // namespace engine
