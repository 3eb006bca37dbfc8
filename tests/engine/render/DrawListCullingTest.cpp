/*
 * Checks that culling drops what cannot be seen, marks items that draw only opaque pixels, and
 * leaves the final image unchanged. The first tests put quads into a DrawList by hand and call
 * Cull() with a 100 x 100 screen. A dropped item keeps its place in the list and merely loses its
 * indices, so later items can still be found by number. The last test builds a whole UI scene
 * twice, culls one of the lists, draws both offscreen and compares the pixels.
 */
#include "engine/render/DrawListCulling.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "engine/assets/Picture.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/render/FontCache.h"
#include "engine/runtime/Renderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine {
namespace {

using test::UiTestScene;

// Corners go lower left, upper left, upper right, lower right, with y upwards.
std::array<Vec2, 4> Rect(float x0, float y0, float x1, float y1) {
  return {{{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}}};
}

std::shared_ptr<Picture> Solid(std::uint8_t alphaOfOnePixel) {
  auto p = std::make_shared<Picture>();
  p->width = p->height = 4;
  p->rgba.assign(64, 200);
  for (std::size_t i = 3; i < p->rgba.size(); i += 4) p->rgba[i] = 255;
  // Byte 7 is the alpha of the second pixel (4 + 3), so one pixel decides about the whole picture:
  // 255 leaves it opaque, while 254 is already enough to make it useless as a cover.
  p->rgba[7] = alphaOfOnePixel;
  return p;
}

// 8 x 8, its corner pixels clear: opaque in a cross a quarter of its size from the sides.
std::shared_ptr<Picture> Rounded() {
  auto p = std::make_shared<Picture>();
  p->width = p->height = 8;
  p->rgba.assign(256, 255);
  // Pixels are numbered row by row, so the corners are 0, 7, 7 * 8 = 56 and 63; adding 3 to the
  // byte index reaches the alpha.
  for (int corner : {0, 7, 56, 63}) p->rgba[corner * 4 + 3] = 0;
  return p;
}

// One item underneath, one drawn over it; whether the one underneath is dropped.
TEST(DrawListCullingTest, DropsOnlyWhatAnOpaqueRectangleDrawnLaterWhollyCovers) {
  const auto opaque = Solid(255), holed = Solid(254), rounded = Rounded();
  const std::array<Vec2, 4> under = Rect(20, 20, 40, 40);
  struct Cover {
    std::shared_ptr<const Picture> picture;
    std::array<Vec2, 4> corners;
    float alpha = 1;
    std::optional<ClipRect> clip;
  };
  // The rounded cover is 80 units wide and a quarter of that is 20, so its opaque cross is made of
  // two bands, each from 20 to 60. The item at 15 to 55 across and 25 to 55 upwards leaves the
  // upright band but fits the level one, so it is dropped. The item from 2 to 30 both ways fits
  // neither and stays.
  const struct {
    const char* name;
    std::optional<Cover> cover;  // none: the item alone
    std::array<Vec2, 4> item;
    float itemAlpha;
    // Inside the screen a cover must reach clearly past the item: ending at 40.5 over an item that
    // ends at 40 is too little. At the screen's edge no such margin is needed, because nothing
    // beyond it shows, so equal sizes are enough there. A backdrop that ends at 99.5 leaves part
    // of the last row open and hides nothing.
    bool dropped;
  } cases[] = {
      {"alone on screen", std::nullopt, under, 1, false},
      {"off the screen", std::nullopt, Rect(120, 20, 140, 40), 1, true},
      {"wholly transparent", std::nullopt, under, 0, true},
      {"under a plain colour", Cover{nullptr, Rect(10, 10, 50, 50), 1, {}}, under, 0.5f, true},
      {"under an opaque picture", Cover{opaque, Rect(10, 10, 50, 50), 1, {}}, under, 1, true},
      {"under a picture with one clear pixel", Cover{holed, Rect(10, 10, 50, 50), 1, {}}, under, 1, false},
      {"inside a rounded panel", Cover{rounded, Rect(0, 0, 80, 80), 1, {}}, Rect(25, 25, 55, 55),
       1, true},
      {"along a rounded panel's edge", Cover{rounded, Rect(0, 0, 80, 80), 1, {}},
       Rect(15, 25, 55, 55), 1, true},
      {"in a rounded panel's corner", Cover{rounded, Rect(0, 0, 80, 80), 1, {}},
       Rect(2, 2, 30, 30), 1, false},
      {"under a translucent colour", Cover{nullptr, Rect(10, 10, 50, 50), 0.99f, {}}, under, 1, false},
      {"within a pixel of its edge", Cover{nullptr, Rect(10, 10, 40.5f, 50), 1, {}}, under, 1, false},
      {"under a rotated square",
       Cover{nullptr, {{{30, -5}, {-5, 30}, {30, 65}, {65, 30}}}, 1, {}},
       under,
       1,
       false},
      {"under a cover clipped short",
       Cover{nullptr, Rect(10, 10, 50, 50), 1, ClipRect{10, 10, 35, 50}},
       under,
       1,
       false},
      {"as large as the screen, under a backdrop as large", Cover{nullptr, Rect(0, 0, 100, 100), 1, {}},
       Rect(0, 0, 100, 100), 1, true},
      {"past the screen's edge, under a backdrop beyond it",
       Cover{opaque, Rect(-30, -30, 130, 130), 1, {}}, Rect(-20, 10, 40, 110), 1, true},
      {"as large as the screen, under a backdrop short of one edge",
       Cover{nullptr, Rect(0, 0, 100, 99.5f), 1, {}}, Rect(0, 0, 100, 100), 1, false},
      {"under a cover clipped around it",
       Cover{nullptr, Rect(0, 0, 100, 100), 1, ClipRect{10, 10, 50, 50}},
       under,
       1,
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DrawList list;
    // The item comes first and therefore lies underneath. It has a picture of its own, which keeps
    // it from being batched with the cover; the checks of items[0] and items[1] depend on that.
    list.AddQuad(Solid(255), c.item, {0, 0}, {1, 1}, {1, 0, 0, c.itemAlpha}, -1);
    if (c.cover) {
      // The clip is part of the cover: only what is left after clipping can hide anything, so a
      // cover of 10 to 50 clipped at 35 does not hide an item that reaches 40.
      const int clip = c.cover->clip ? list.AddClip(*c.cover->clip) : -1;
      list.AddQuad(c.cover->picture, c.cover->corners, {0, 0}, {1, 1},
                   {0, 0, 1, c.cover->alpha}, clip);
    }
    DrawListCulling culling;
    const int dropped = culling.Cull(list, {0, 0, 100, 100});
    EXPECT_EQ(list.items[0].indexCount == 0, c.dropped);
    EXPECT_EQ(dropped, c.dropped ? 1 : 0);
    if (c.cover) {
      EXPECT_EQ(list.items[1].indexCount, 6) << "a cover is always drawn";
    }
  }
}

// Only items whose every pixel is opaque are marked to be drawn without blending.
TEST(DrawListCullingTest, MarksItemsThatDrawOnlyOpaquePixels) {
  const struct {
    const char* name;
    std::shared_ptr<Picture> picture;
    float alpha;
    bool opaque;
  } cases[] = {
      {"a plain colour", nullptr, 1, true},
      {"an opaque picture", Solid(255), 1, true},
      {"a picture with one clear pixel", Solid(254), 1, false},
      {"a rounded panel", Rounded(), 1, false},
      {"a faded plain colour", nullptr, 0.99f, false},
      {"a faded opaque picture", Solid(255), 0.5f, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DrawList list;
    list.AddQuad(c.picture, Rect(20, 20, 40, 40), {0, 0}, {1, 1}, {1, 1, 1, c.alpha}, -1);
    // The same picture and clip put this quad into the same item as the first. It is drawn at full
    // alpha, so a faded first quad shows that one translucent quad is enough to leave the whole
    // item unmarked.
    list.AddQuad(c.picture, Rect(50, 20, 70, 40), {0, 0}, {1, 1}, {1, 1, 1, 1}, -1);
    DrawListCulling culling;
    culling.Cull(list, {0, 0, 100, 100});
    ASSERT_EQ(list.items.size(), 1u);
    EXPECT_EQ(list.items[0].opaque, c.opaque);
  }
}

// A cover below an item hides nothing of it, and a picture made clear in place is no cover.
TEST(DrawListCullingTest, OrderAndPictureChangesAreRespected) {
  const auto picture = Solid(255);
  DrawList below;
  below.AddQuad(nullptr, Rect(0, 0, 100, 100), {0, 0}, {1, 1}, {0, 0, 1, 1}, -1);
  below.AddQuad(picture, Rect(20, 20, 40, 40), {0, 0}, {1, 1}, {1, 0, 0, 1}, -1);
  DrawListCulling culling;
  EXPECT_EQ(culling.Cull(below, {0, 0, 100, 100}), 0);

  // Builds the list anew on each call, since Cull() changes the list it is given, but uses one
  // culling object and one cover picture throughout.
  auto covered = [&] {
    DrawList list;
    list.AddQuad(nullptr, Rect(20, 20, 40, 40), {0, 0}, {1, 1}, {1, 0, 0, 1}, -1);
    list.AddQuad(picture, Rect(0, 0, 100, 100), {0, 0}, {1, 1}, {1, 1, 1, 1}, -1);
    return culling.Cull(list, {0, 0, 100, 100});
  };
  EXPECT_EQ(covered(), 1);
  picture->rgba[3] = 0;
  // The pointer stays the same when pixels are changed in place, so the raised version is the sign
  // that the picture has to be looked at again.
  ++picture->version;
  EXPECT_EQ(covered(), 0);
}

// Adds a box with a flat-coloured image. The image is returned so that the caller can give it a
// sprite or, through Owner(), children and further components.
Image& Panel(SceneObject& parent, const char* name, Vec2 at, Vec2 size, Color color) {
  auto& image = UiTestScene::Box(parent, name, at, size).AddComponent<Image>();
  image.color = color;
  return image;
}

// Screens stacked as an app stacks them: the picture drawn is the same pixel for pixel.
TEST(DrawListCullingTest, ACulledSceneDrawsTheSamePixels) {
  std::string why;
  auto renderer = Renderer::Offscreen(240, 240, &why);
  ASSERT_TRUE(renderer) << why;
  static FontCache fonts(LANTERNFOLK_DATA_DIR "/fonts");
  UiTestScene ui({240, 240});
  SceneObject& canvas = ui.canvasObject;
  Panel(canvas, "Back", {0, 0}, {240, 240}, {0.3f, 0.2f, 0.1f, 1});
  auto& menu = Panel(canvas, "Menu", {-20, 10}, {150, 150}, {0.8f, 0.7f, 0.5f, 1});
  Panel(menu.Owner(), "Item", {0, 30}, {60, 20}, {0.2f, 0.4f, 0.8f, 1});
  auto& label = UiTestScene::Box(menu.Owner(), "Label", {0, -20}, {140, 40}).AddComponent<Text>();
  label.text = "Under the card";
  label.fontSize = 18;
  label.color = {0, 0, 0, 1};
  Panel(canvas, "Peek", {100, -100}, {60, 60}, {0.1f, 0.8f, 0.2f, 1});  // half under the card
  // The menu reaches from -95 to 55 and the card from -80.25 to 100.25, so a strip of the menu
  // shows at the left and it has to stay. Its Item, from -50 to 10 across and 30 to 50 upwards,
  // lies wholly under the card and can go.
  auto& card = Panel(canvas, "Card", {10, 0}, {180.5f, 200.25f}, {0.95f, 0.9f, 0.8f, 1});
  card.sprite = Solid(255);
  auto& glass = Panel(canvas, "Glass", {0, 0}, {100, 100}, {0.2f, 0.2f, 0.9f, 0.5f});
  // The group's 0.6 times the colour's 0.5 gives an alpha of 0.3, so the glass must not count as a
  // cover for the card beneath it.
  glass.Owner().AddComponent<CanvasGroup>().alpha = 0.6f;
  auto& window = Panel(card.Owner(), "Window", {0, -40}, {120, 60}, {0.6f, 0.1f, 0.1f, 1});
  window.Owner().AddComponent<Mask>();
  // Larger than its mask: what it can hide is bounded by the window's 120 x 60 box, not by its own
  // 200 x 200.
  Panel(window.Owner(), "Inside", {0, 0}, {200, 200}, {0.1f, 0.1f, 0.1f, 1});
  Panel(window.Owner(), "Spot", {10, 0}, {20, 20}, {1, 1, 0, 1});
  ui.Frame();

  DrawListBuilder builder(fonts);
  DrawListBuilder::Options options;
  options.screenSize = {240, 240};
  DrawList plain, culled;
  // Both lists come from the same laid-out world with no frame in between, so culling is the only
  // difference between them.
  builder.Build(ui.world, options, plain);
  builder.Build(ui.world, options, culled);
  DrawListCulling culling;
  // At least one item has to go, or the comparison of the pixels would prove nothing.
  EXPECT_GT(culling.Cull(culled, {0, 0, 240, 240}), 0);
  // Draws a list as a complete frame and reads it back before the next frame replaces it. Both
  // lists go through the same renderer, so exact equality can be asked for.
  auto draw = [&](const DrawList& list) {
    renderer->BeginFrame(list.background);
    renderer->Draw(list);
    renderer->EndFrame();
    return renderer->ReadPixels();
  };
  const Pixels want = draw(plain), got = draw(culled);
  ASSERT_EQ(want.rgba.size(), got.rgba.size());
  EXPECT_TRUE(want.rgba == got.rgba);
}

}  // namespace
}  // namespace engine
