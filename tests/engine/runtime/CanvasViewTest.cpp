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

}  // namespace
}  // namespace engine
