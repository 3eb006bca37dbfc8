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

  panel.Owner().Rect()->anchoredPosition = {4, 0};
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
