#include "engine/runtime/SceneDrawer.h"

#include <gtest/gtest.h>

#include "engine/assets/Picture.h"
#include "engine/render/FontCache.h"
#include "engine/runtime/Renderer.h"
#include "engine/ui/Image.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine {
namespace {

using test::UiTestScene;

std::array<int, 4> At(const Pixels& p, int x, int yFromTop) {
  const std::uint8_t* px = &p.rgba[(static_cast<std::size_t>(yFromTop) * p.width + x) * 4];
  return {px[0], px[1], px[2], px[3]};
}

// A frame the same as the last one drawn is left on screen; anything that changes the
// picture, or a frame drawn meanwhile by someone else, draws again.
TEST(SceneDrawerTest, AnUnchangedFrameIsNotDrawnAgain) {
  std::string why;
  auto renderer = Renderer::Offscreen(64, 64, &why);
  ASSERT_TRUE(renderer) << why;
  static FontCache fonts(LANTERNFOLK_DATA_DIR "/fonts");
  UiTestScene ui({64, 64});
  auto& panel = UiTestScene::Box(ui.canvasObject, "Panel", {0, 0}, {800, 800}).AddComponent<Image>();
  auto picture = std::make_shared<Picture>();
  picture->width = picture->height = 1;
  picture->rgba = {255, 0, 0, 255};
  panel.sprite = picture;
  SceneDrawer drawer(fonts);
  auto frame = [&] {
    ui.Frame();
    drawer.Draw(ui.world, *renderer);
    return drawer.DrawnFrames();
  };
  std::uint64_t drawn = frame();
  EXPECT_EQ(drawn, 1u);
  const std::uint64_t begun = renderer->Frames();
  EXPECT_EQ(frame(), drawn) << "a still frame";
  EXPECT_EQ(frame(), drawn);
  EXPECT_EQ(renderer->Frames(), begun);
  EXPECT_EQ(At(renderer->ReadPixels(), 32, 32), (std::array<int, 4>{255, 0, 0, 255}));

  panel.Owner().Rect()->anchoredPosition = {40, 0};
  EXPECT_EQ(frame(), ++drawn) << "moved";
  picture->rgba = {0, 0, 255, 255};
  ++picture->version;
  EXPECT_EQ(frame(), ++drawn) << "a picture written in place";
  EXPECT_EQ(At(renderer->ReadPixels(), 32, 32), (std::array<int, 4>{0, 0, 255, 255}));
  renderer->BeginFrame({0, 0, 0, 1});
  renderer->EndFrame();
  EXPECT_EQ(frame(), ++drawn) << "the renderer drew something else";
  drawer.Invalidate();
  EXPECT_EQ(frame(), ++drawn) << "invalidated";
  drawer.SetShown(false);
  EXPECT_EQ(frame(), drawn) << "not shown";
  drawer.SetShown(true);
  EXPECT_EQ(frame(), ++drawn) << "shown again";
  EXPECT_EQ(At(renderer->ReadPixels(), 32, 32), (std::array<int, 4>{0, 0, 255, 255}));
}

// On screen, motion too slow to show from one frame to the next is drawn once it adds up to
// half a pixel, and exactly where it stops; a frame read back is always exact.
TEST(SceneDrawerTest, MotionUnderHalfAPixelWaitsUntilItShowsOrStops) {
  std::string why;
  auto renderer = Renderer::Offscreen(64, 64, &why);
  ASSERT_TRUE(renderer) << why;
  static FontCache fonts(LANTERNFOLK_DATA_DIR "/fonts");
  UiTestScene ui({64, 64});  // 1080 reference units across: 0.06 pixels each
  auto& panel = UiTestScene::Box(ui.canvasObject, "Panel", {0, 0}, {400, 400}).AddComponent<Image>();
  for (bool onDemand : {false, true}) {
    SCOPED_TRACE(onDemand ? "read back" : "on screen");
    SceneDrawer drawer(fonts);
    drawer.SetOnDemand(onDemand);
    std::vector<float> steps;  // reference units moved each frame
    std::string drawnAt;
    auto frame = [&](float step) {
      panel.Owner().Rect()->anchoredPosition.x += step;
      ui.Frame();
      const std::uint64_t before = drawer.DrawnFrames();
      drawer.Draw(ui.world, *renderer);
      drawer.Flush(*renderer);
      drawnAt += drawer.DrawnFrames() > before ? 'D' : '.';
    };
    frame(0);
    // 2.5 units a frame is 0.15 pixels: drawn on the fourth, when 0.6 have added up; then it
    // stops, and the frame after the stop is drawn exactly.
    for (float step : {2.5f, 2.5f, 2.5f, 2.5f, 2.5f, 0.0f, 0.0f, 0.0f}) frame(step);
    EXPECT_EQ(drawnAt, onDemand ? "DDDDDD..." : "D...D.D..");
    panel.color.a = 0.999f;  // a quarter of a colour step
    frame(0);
    frame(0);
    EXPECT_EQ(drawnAt.substr(9), onDemand ? "D." : ".D");
    panel.Owner().Rect()->anchoredPosition.x = 0;
    panel.color.a = 1;
  }
}

// What moves or changes under an opaque screen drawn over it (a menu animating under the
// reading screen) does not draw the frame again; once uncovered it shows where it went.
TEST(SceneDrawerTest, ChangesUnderAnOpaqueCoverAreNoChange) {
  std::string why;
  auto renderer = Renderer::Offscreen(64, 64, &why);
  ASSERT_TRUE(renderer) << why;
  static FontCache fonts(LANTERNFOLK_DATA_DIR "/fonts");
  UiTestScene ui({64, 64});
  auto& under = UiTestScene::Box(ui.canvasObject, "Under", {0, 0}, {2400, 2400}).AddComponent<Image>();
  auto video = std::make_shared<Picture>();
  video->width = video->height = 1;
  video->rgba = {255, 0, 0, 255};
  under.sprite = video;
  auto& cover = UiTestScene::Box(ui.canvasObject, "Cover", {0, 0}, {0, 0}, {0, 0}, {1, 1}).AddComponent<Image>();
  cover.color = {0, 0, 1, 1};
  SceneDrawer drawer(fonts);
  auto frame = [&] {
    ui.Frame();
    drawer.Draw(ui.world, *renderer);
    return drawer.DrawnFrames();
  };
  const std::uint64_t drawn = frame();
  under.Owner().Rect()->anchoredPosition = {30, 10};
  EXPECT_EQ(frame(), drawn) << "moved under the cover";
  video->rgba = {0, 255, 0, 255};
  ++video->version;
  EXPECT_EQ(frame(), drawn) << "written in place under the cover";
  EXPECT_EQ(At(renderer->ReadPixels(), 32, 32), (std::array<int, 4>{0, 0, 255, 255}));
  cover.Owner().SetActive(false);
  EXPECT_EQ(frame(), drawn + 1) << "uncovered";
  EXPECT_EQ(At(renderer->ReadPixels(), 32, 32), (std::array<int, 4>{0, 255, 0, 255}));
}

// Headless runs draw only the frames that are read: a picture hidden for a couple of seconds
// of frames still lets its texture go, though few of those frames were drawn.
TEST(SceneDrawerTest, TexturesOfHiddenPicturesGoWhenFewFramesAreDrawn) {
  std::string why;
  auto renderer = Renderer::Offscreen(64, 64, &why);
  ASSERT_TRUE(renderer) << why;
  static FontCache fonts(LANTERNFOLK_DATA_DIR "/fonts");
  UiTestScene ui({64, 64});
  auto& panel = UiTestScene::Box(ui.canvasObject, "Panel", {0, 0}, {800, 800}).AddComponent<Image>();
  auto picture = std::make_shared<Picture>();
  picture->width = picture->height = 1;
  picture->rgba = {255, 0, 0, 255};
  panel.sprite = picture;
  SceneDrawer drawer(fonts);
  drawer.SetOnDemand(true);
  ui.Frame();
  drawer.Draw(ui.world, *renderer);
  drawer.Flush(*renderer);
  EXPECT_EQ(renderer->TextureCount(), 1);
  panel.Owner().SetActive(false);
  for (int second = 0; second < 5; ++second) {
    for (int i = 0; i < 60; ++i) {
      ui.Frame();
      drawer.Draw(ui.world, *renderer);
    }
    drawer.Flush(*renderer);  // one frame read a second, as a script's screenshot would
  }
  EXPECT_EQ(renderer->TextureCount(), 0);
}

}  // namespace
}  // namespace engine
