/*
 * Checks that HeightChanger grows a mask to the laid-out height of a target picture, or closes it
 * to zero, without touching its width. MaskedPicture builds both objects under one canvas and
 * wires them to the component, and the tests then step the world and read the mask's sizeDelta.
 */
#include "app/screens/HeightChanger.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace engine;
using engine::test::UiTestScene;

namespace {

constexpr float kFrame = 1 / 64.0f;

struct MaskedPicture {
  UiTestScene ui;
  SceneObject& mask = UiTestScene::Box(ui.canvasObject, "Mask", {0, 0}, {800, 100});
  // Stretched to its parent's height with a margin: the real height is 1920 - 320.
  SceneObject& picture =
      UiTestScene::Box(ui.canvasObject, "Picture", {0, 0}, {800, -320}, {0.5f, 0}, {0.5f, 1});
  HeightChanger& changer = mask.AddComponent<HeightChanger>();
  MaskedPicture() {
    changer.target = &picture;
    changer.rectTransform = &mask;
  }
  float Height() const { return mask.Rect()->sizeDelta.y; }
  void Run(float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += kFrame) ui.world.Step(kFrame);
  }
};

TEST(HeightChangerTest, GrowsLinearlyToTheTargetsRealHeightReadAtTheCall) {
  MaskedPicture m;
  m.changer.ChangeHeight(1.0f);
  // With no margin the picture would be 1920 high, so ending at 1600 proves the height was taken
  // when the call was made.
  m.picture.Rect()->sizeDelta.y = 0;  // later changes of the target do not count
  m.Run(0.25f);
  // The growth is 1600 - 100 = 1500, so a quarter of the time gives 475.
  EXPECT_NEAR(m.Height(), 100 + 0.25f * 1500, 1);
  m.Run(0.5f);
  EXPECT_NEAR(m.Height(), 100 + 0.75f * 1500, 1);
  m.Run(0.3f);
  EXPECT_EQ(m.Height(), 1600);
  EXPECT_EQ(m.mask.Rect()->sizeDelta.x, 800);
}

TEST(HeightChangerTest, ResetCoversThePictureAndKeepsTheWidth) {
  MaskedPicture m;
  m.changer.Reset();
  EXPECT_EQ(m.Height(), 0);
  EXPECT_EQ(m.mask.Rect()->sizeDelta.x, 800);
}

TEST(HeightChangerTest, MissingPiecesAreReportedAndNothingMoves) {
  LogCapture log;
  MaskedPicture m;
  m.changer.target = nullptr;
  m.changer.ChangeHeight(0.5f);
  m.Run(0.6f);
  EXPECT_EQ(m.Height(), 100);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "target"));
  // The target is still null here, yet Reset has to name rectTransform, the field it needs.
  m.changer.rectTransform = nullptr;
  m.changer.Reset();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "rectTransform"));
}

}  // namespace
