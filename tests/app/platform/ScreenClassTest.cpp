/*
 * Checks how screen size and density steer the camera's field of view, the alignment of texts and
 * the test for a tall phone. Screen is global, so the cases set it first and then build a World or
 * ask the question, and the fixture resets it at the end.
 */
#include <gtest/gtest.h>

#include "app/platform/AlignmentSetup.h"
#include "app/platform/ResolutionChecker.h"
#include "app/platform/ResolutionManager.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/RichText.h"

using namespace engine;

namespace {

struct ScreenClassTest : ::testing::Test {
  void TearDown() override { Screen::Reset(); }
  World world;
};

}  // namespace

// Pixel sizes must match exactly: 1242x2208 gives 60, but 1080x1920, which has the same 9:16
// shape, keeps the scene's 45. So does 2208x1242, the first size turned on its side.
TEST_F(ScreenClassTest, FieldOfViewFollowsOnlyTheExactReferenceScreens) {
  const struct {
    int w, h;
    float fov;
  } cases[] = {{1242, 2208, 60}, {1242, 2688, 70}, {2048, 2732, 50}, {1080, 1920, 45},
               {2208, 1242, 45}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    Screen::SetSize(c.w, c.h);
    World w;
    auto& camera = w.ActiveScene().CreateRoot("Main Camera").AddComponent<Camera>();
    camera.fieldOfView = 45;  // as the scene file gives it
    w.ActiveScene().CreateRoot("Fit").AddComponent<ResolutionManager>();
    w.Step(1 / 60.0f);
    EXPECT_EQ(camera.fieldOfView, c.fov);
  }
}

// The first case has a diagonal of 2560 pixels, which at 256 dpi is 10 inches. The last two share
// their pixels and differ only in density: at 367 dpi the diagonal is 6 inches and no tablet, at 0
// no diagonal can be worked out.
TEST_F(ScreenClassTest, TextsCentreOnTabletsOnly) {
  const struct {
    int w, h;
    float dpi;
    bool tablet;
  } cases[] = {
      {1536, 2048, 256, true},   // 10-inch 4:3
      {1284, 2778, 458, false},  // 6.7-inch 19.5:9: ratio 2
      {1080, 1920, 367, false},  // 6-inch 16:9
      {1080, 1920, 0, true},     // density unknown: ratio decides
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " @" << c.dpi);
    Screen::SetSize(c.w, c.h);
    Screen::SetDpi(c.dpi);
    World w;
    LogCapture log;
    SceneObject& o = w.ActiveScene().CreateRoot("Text");
    auto& text = o.AddComponent<RichText>();
    auto& setup = o.AddComponent<AlignmentSetup>();
    EXPECT_EQ(setup.IsTablet(), c.tablet);
    w.Step(1 / 60.0f);
    EXPECT_EQ(text.alignment, c.tablet ? TextAnchor::MiddleCenter : TextAnchor::UpperLeft);
    EXPECT_EQ(log.Contains("Current screen is for tablet. Text should be aligned to center."),
              c.tablet);
  }
}

// Height over width is about 2.17, 1.78 and 2.22 here. Only the first counts, so a screen that is
// taller still is not accepted.
TEST_F(ScreenClassTest, TallPhoneTest) {
  const struct {
    int w, h;
    bool tall;
  } cases[] = {{1125, 2436, true}, {1080, 1920, false}, {1080, 2400, false}};
  for (const auto& c : cases) {
    Screen::SetSize(c.w, c.h);
    LogCapture log;
    EXPECT_EQ(ResolutionChecker::IsIPhone10(), c.tall) << c.w << "x" << c.h;
    EXPECT_TRUE(log.Contains("screenRation = "));
  }
}
