/*
 * Builds draw lists from small UI scenes and checks the order, colours, clips, bounds and pictures
 * of what would be drawn. The fixture's Build() first runs a UI frame, since rectangles must be
 * laid out before they can be drawn, and then fills a new list. The builder lives as long as the
 * test, so repeated calls also show what it keeps from frame to frame. Shapes() takes a list apart
 * again into runs of like triangles, because one draw item may hold several widgets. Expected
 * places are worked out in pixels, with y upwards, from reference units.
 */
#include "engine/render/DrawListBuilder.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/FontCache.h"
#include "engine/render/LampIndicator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ParticleSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTransitionEffect.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine {
namespace {

using test::UiTestScene;

// One cache for all the tests, made at the first call, so the font directory is set up once and
// not for each fixture.
FontCache& Fonts() {
  static FontCache fonts(LANTERNFOLK_DATA_DIR "/fonts");
  return fonts;
}

// Every byte is 255, so the picture is white and opaque. The path is the name a warning about the
// picture gives.
std::shared_ptr<Picture> Solid(int w, int h, std::string path = {}) {
  auto p = std::make_shared<Picture>();
  p->width = w;
  p->height = h;
  p->rgba.assign(static_cast<std::size_t>(w) * h * 4, 255);
  p->path = std::move(path);
  return p;
}

// What one widget drew: its run of triangles (items batch widgets that share a picture).
struct Shape {
  std::shared_ptr<const Picture> picture;
  // An index into the list's clips, or -1 when nothing clips the shape.
  int clip = -1;
  Color color;
  // Left, bottom, right, top. It starts inside out, so the first vertex replaces all four sides.
  ClipRect bounds{1e9f, 1e9f, -1e9f, -1e9f};
  int indexCount = 0;
};

// Walks the triangles in drawing order and starts a new shape whenever picture, clip or colour
// changes. Neighbouring widgets alike in all three run together into one shape, so a test that
// counts widgets has to give them different colours or pictures.
std::vector<Shape> Shapes(const DrawList& l) {
  std::vector<Shape> out;
  for (const DrawItem& item : l.items) {
    for (int i = item.firstIndex; i < item.firstIndex + item.indexCount; i += 3) {
      // The first vertex speaks for the whole triangle, which holds for widgets drawn in one flat
      // colour.
      const Color c = l.vertices[l.indices[i]].color;
      if (out.empty() || out.back().picture != item.picture || out.back().clip != item.clip ||
          !(out.back().color == c))
        out.push_back({item.picture, item.clip, c});
      Shape& s = out.back();
      s.indexCount += 3;
      for (int k = i; k < i + 3; ++k) {
        const Vec2 p = l.vertices[l.indices[k]].position;
        s.bounds = {std::min(s.bounds.left, p.x), std::min(s.bounds.bottom, p.y),
                    std::max(s.bounds.right, p.x), std::max(s.bounds.top, p.y)};
      }
    }
  }
  return out;
}

class DrawListBuilderTest : public ::testing::Test {
 protected:
  DrawList Build() {
    ui.Frame();  // lays the canvas out
    DrawList list;
    builder.Build(ui.world, options, list);
    return list;
  }
  UiTestScene ui{{400, 800}};  // the canvas scales reference units by 400 / 1080
  DrawListBuilder builder{Fonts()};
  DrawListBuilder::Options options;
};

TEST_F(DrawListBuilderTest, ParentsBeforeChildrenWithColourTintAndAlphaFromAbove) {
  options.screenSize = {400, 800};
  auto picture = Solid(4, 4);
  SceneObject& panel = UiTestScene::Box(ui.canvasObject, "Panel", {0, 0}, {540, 960});
  auto& back = panel.AddComponent<Image>();
  back.color = {1, 0, 0, 1};
  panel.AddComponent<CanvasGroup>().alpha = 0.5f;
  SceneObject& figure = UiTestScene::Box(panel, "Figure", {270, 0}, {108, 216});
  auto& image = figure.AddComponent<Image>();
  image.sprite = picture;
  image.color = {0.5f, 1, 1, 0.8f};
  image.tint = {1, 0.5f, 1, 1};  // as a pressed button's transition leaves it
  figure.AddComponent<UiTransitionEffect>().effectFactor = 0.5f;
  SceneObject& after = UiTestScene::Box(ui.canvasObject, "After", {0, 0}, {10, 10});
  after.AddComponent<Image>();

  const auto shapes = Shapes(Build());
  // The panel, its child, then the panel's later sibling: the whole subtree comes before the next
  // sibling.
  ASSERT_EQ(shapes.size(), 3u);
  EXPECT_EQ(shapes[0].picture, nullptr);
  EXPECT_EQ(shapes[1].picture, picture);
  EXPECT_EQ(shapes[2].picture, nullptr);
  const Color c0 = shapes[0].color, c1 = shapes[1].color;
  EXPECT_FLOAT_EQ(c0.r, 1);
  EXPECT_FLOAT_EQ(c0.a, 0.5f);
  // Colour and tint multiply channel by channel: red is 0.5 * 1 and green 1 * 0.5. Alpha is the
  // image's 0.8 times 0.5 from the effect and 0.5 from the panel's group, 0.2 in all. The panel's
  // own red is not passed down; its zero green would have made this green 0.
  EXPECT_FLOAT_EQ(c1.r, 0.5f);
  EXPECT_FLOAT_EQ(c1.g, 0.5f);
  EXPECT_FLOAT_EQ(c1.a, 0.8f * 0.5f * 0.5f);
  // Reference units scaled to the 400-pixel screen, centred on it.
  const float s = 400.0f / 1080;
  const ClipRect b = shapes[1].bounds;
  // The figure's centre is 270 units right of the screen's centre and half its width is 54. With s
  // = 0.370 the left side is at 200 + 216 * s = 280 pixels and the right one at 200 + 324 * s =
  // 320.
  EXPECT_NEAR(b.left, 200 + (270 - 54) * s, 0.01);
  EXPECT_NEAR(b.right, 200 + (270 + 54) * s, 0.01);
  EXPECT_NEAR(b.top, 400 + 108 * s, 0.01);

  // Rotation and scale about the pivot.
  figure.SetLocalEulerAngles({0, 0, 90});
  figure.SetLocalScale({2, 1, 1});
  const ClipRect turned = Shapes(Build())[1].bounds;
  // Scaling doubles the width of 108 to 216, and the quarter turn then swaps width and height.
  // Both sides come to 216 units, or 80 pixels, and the centre stays where it was.
  EXPECT_NEAR(turned.right - turned.left, 216 * s, 0.01);
  EXPECT_NEAR(turned.top - turned.bottom, 216 * s, 0.01);
  EXPECT_NEAR((turned.left + turned.right) / 2, 200 + 270 * s, 0.01);
}

TEST_F(DrawListBuilderTest, CanvasesDrawBySortingOrderAfterWhatIsOutsideThem) {
  options.standIns = true;
  // This canvas exists before the second one, yet order 5 has to put its red box last.
  ui.canvasObject.GetComponent<Canvas>()->sortingOrder = 5;
  UiTestScene::Box(ui.canvasObject, "Top", {0, 0}, {10, 10}).AddComponent<Image>().color = {1, 0, 0,
                                                                                            1};
  SceneObject& second = ui.world.ActiveScene().CreateRoot("Second");
  second.AddComponent<Canvas>();
  UiTestScene::Box(second, "Under", {0, 0}, {10, 10}).AddComponent<Image>().color = {0, 1, 0, 1};
  SceneObject& plain = ui.world.ActiveScene().CreateRoot("Plain");
  plain.EnsureRect();
  ui.world.ActiveScene().CreateRoot("Manager");  // no rectangle: nothing to draw
  const auto shapes = Shapes(Build());
  ASSERT_EQ(shapes.size(), 3u);
  EXPECT_LT(shapes[0].color.r, 1.0f);  // the stand-in box
  EXPECT_LT(shapes[0].color.g, 1.0f);
  EXPECT_EQ(shapes[1].color.g, 1);
  EXPECT_EQ(shapes[2].color.r, 1);
}

TEST_F(DrawListBuilderTest, MaskClipsWhatIsBelowItToItsBoxAndCanBeSwitchedOff) {
  SceneObject& window = UiTestScene::Box(ui.canvasObject, "Window", {0, 0}, {540, 540});
  window.AddComponent<Image>();
  auto& mask = window.AddComponent<Mask>();
  SceneObject& inner = UiTestScene::Box(window, "Inner", {0, 0}, {200, 200});
  auto& innerMask = inner.AddComponent<Mask>();
  innerMask.showMaskGraphic = false;
  inner.AddComponent<Image>().color = {0, 0, 1, 1};
  UiTestScene::Box(inner, "Picture", {300, 0}, {1000, 1000}).AddComponent<Image>().color = {0, 1, 0,
                                                                                            1};
  UiTestScene::Box(ui.canvasObject, "Beside", {0, 0}, {10, 10}).AddComponent<Image>().color = {
      1, 0, 0, 1};

  const float s = 400.0f / 1080;
  DrawList list = Build();
  auto shapes = Shapes(list);
  ASSERT_EQ(shapes.size(), 3u);  // the inner mask's own graphic is hidden
  // The outer mask does not clip its own graphic, only what is below it.
  EXPECT_EQ(shapes[0].clip, -1);
  ASSERT_GE(shapes[1].clip, 0);
  const ClipRect clip = list.clips[shapes[1].clip];
  // The inner box of 200 units lies wholly within the window's 540, so the two clips intersect in
  // the inner box itself: 100 units, or 37 pixels, to each side of the centre. The picture below
  // it is 1000 units wide and would reach far past that.
  EXPECT_NEAR(clip.left, 200 - 100 * s, 0.01);
  EXPECT_NEAR(clip.top, 400 + 100 * s, 0.01);
  EXPECT_EQ(shapes[2].clip, -1);  // a sibling of the mask is not clipped

  // Nested clips intersect; a turned mask clips to its screen bounding box.
  inner.SetLocalEulerAngles({0, 0, 45});
  list = Build();
  const ClipRect turned = list.clips[Shapes(list)[1].clip];
  // A square of side 200 turned by 45 degrees is as wide as its diagonal, 283 units or about 105
  // pixels, which still fits in the window.
  EXPECT_NEAR(turned.right - turned.left, 200 * std::sqrt(2.0f) * s, 0.05);
  innerMask.SetEnabled(false);
  mask.SetEnabled(false);
  shapes = Shapes(Build());
  ASSERT_EQ(shapes.size(), 4u);  // the inner image shows again: its mask is off
  for (const Shape& shape : shapes) EXPECT_EQ(shape.clip, -1);
}

TEST_F(DrawListBuilderTest, UnusablePictureDrawsNothingAndWarnsOncePerPicture) {
  auto broken = Solid(4, 4, "art/torn.png");
  // A 4 x 4 picture needs 4 * 4 * 4 = 64 bytes; with 10 the data no longer fits the size.
  broken->rgba.resize(10);
  auto notYet = std::make_shared<Picture>();  // a video frame still to come
  UiTestScene::Box(ui.canvasObject, "A", {0, 0}, {10, 10}).AddComponent<Image>().sprite = broken;
  UiTestScene::Box(ui.canvasObject, "B", {0, 0}, {10, 10}).AddComponent<Image>().sprite = broken;
  UiTestScene::Box(ui.canvasObject, "C", {0, 0}, {10, 10}).AddComponent<Image>().sprite = notYet;
  LogCapture log;
  for (int frame = 0; frame < 3; ++frame) EXPECT_TRUE(Build().items.empty());
  EXPECT_EQ(log.Count("art/torn.png: no usable pixels"), 1);
  // Two widgets use the torn picture over three frames, six occasions in all, and one line is
  // logged. The empty picture is no error and adds none.
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST_F(DrawListBuilderTest, TextIsSetOnceAndAgainOnlyWhenItChanges) {
  SceneObject& label = UiTestScene::Box(ui.canvasObject, "Label", {0, 0}, {600, 200});
  auto& text = label.AddComponent<Text>();
  text.text = "Колобок, Колобок, я тебя съем!";
  text.color = {0.2f, 0.1f, 0, 1};
  for (int frame = 0; frame < 3; ++frame) {
    const DrawList list = Build();
    ASSERT_EQ(list.items.size(), 1u);
    ASSERT_TRUE(list.items[0].picture);
  }
  EXPECT_EQ(builder.Texts().LayoutCount(), 1u);
  text.color.a = 0.5f;  // a fade needs no new bitmap
  // The fade reaches the list as vertex alpha, so the bitmap can be used again.
  EXPECT_FLOAT_EQ(Shapes(Build())[0].color.a, 0.5f);
  EXPECT_EQ(builder.Texts().LayoutCount(), 1u);
  text.text = "Не ешь меня!";
  Build();
  text.color = {1, 1, 1, 0.5f};
  Build();
  text.fontSize = 40;
  Build();
  // One layout for the first text, then one each for the new words, the new red, green and blue,
  // and the new size. Of the colour, only alpha can change without another layout.
  EXPECT_EQ(builder.Texts().LayoutCount(), 4u);
  label.SetActive(false);
  Build();
  // A text that is no longer drawn must leave the cache at the next build, or the cache would grow
  // with every label ever shown.
  EXPECT_EQ(builder.Texts().Size(), 0u);
}

TEST_F(DrawListBuilderTest, AVeryLongTextDrawsOnlyTheTilesItsMaskShows) {
  options.screenSize = {400, 800};
  SceneObject& window = UiTestScene::Box(ui.canvasObject, "Window", {0, 0}, {1000, 1000});
  window.AddComponent<Mask>().showMaskGraphic = false;
  window.AddComponent<Image>();
  SceneObject& label = UiTestScene::Box(window, "Tale", {0, 0}, {900, 24000});
  auto& text = label.AddComponent<Text>();
  for (int i = 0; i < 700; ++i) text.text += "Колобок, Колобок, я тебя съем!\n";
  text.fontSize = 30;
  DrawList list = Build();
  const ClipRect clip = list.clips.at(0);
  int tall = 0, quads = 0;
  for (const Shape& s : Shapes(list)) {
    ASSERT_TRUE(s.picture);
    ++quads;
    tall += s.picture->height;
    // The label's box is 24000 units, about 8889 pixels, so no single picture may come near
    // holding all of it.
    EXPECT_LT(s.picture->height, 4096);
    // Each tile has to overlap the clip; one that merely touches its edge would show no pixel.
    EXPECT_TRUE(s.bounds.top > clip.bottom && s.bounds.bottom < clip.top);
  }
  EXPECT_GT(quads, 0);
  // The window is 1000 units or 370 pixels high, so the tiles may add up to 370 + 1024 = 1394
  // pixels. The extra 2 * 512 leaves room for a tile reaching past the clip at either end.
  EXPECT_LE(tall, (clip.top - clip.bottom) + 2 * 512);  // not 24000 units at 0.37 pixels each
  // Scrolled off the screen altogether, nothing is drawn.
  label.Rect()->anchoredPosition = {0, 30000};
  EXPECT_TRUE(Shapes(Build()).empty());
}

TEST_F(DrawListBuilderTest, FocusedInputFieldShowsItsCaretAtTheCaretPosition) {
  SceneObject& fieldObject = UiTestScene::Box(ui.canvasObject, "Name", {0, 0}, {600, 100});
  auto& field = fieldObject.AddComponent<InputField>();
  SceneObject& label = UiTestScene::Box(fieldObject, "Text", {0, 0}, {600, 100});
  auto& text = label.AddComponent<Text>();
  field.textComponent = &text;
  field.caretBlinkRate = 0;  // always shown while focused
  field.SetText("Маша");
  ASSERT_EQ(Shapes(Build()).size(), 1u);  // not focused: the text alone
  field.ActivateInputField();
  float previous = -1e9f;
  // The caret is the second shape and has no picture. Its left side must move to the right from
  // each position to the next; the starting value of previous lets the first one lie anywhere.
  for (int at : {0, 2, 4}) {
    field.caretPosition = at;
    const auto shapes = Shapes(Build());
    ASSERT_EQ(shapes.size(), 2u);
    EXPECT_EQ(shapes[1].picture, nullptr);
    EXPECT_GT(shapes[1].bounds.left, previous);
    previous = shapes[1].bounds.left;
  }
}

TEST_F(DrawListBuilderTest, ParticlesAndTheLampAreDrawn) {
  SceneObject& fire = UiTestScene::Box(ui.canvasObject, "Fire", {100, 0}, {10, 10});
  auto& ps = fire.AddComponent<ParticleSystem>();
  ps.playOnAwake = false;
  // Stopped and not played on awake, the system should add no particles to the two placed by hand.
  ps.Stop();
  ps.particles.resize(2);
  ps.particles[0].position = {0, 0, 0};
  ps.particles[0].size = 54;
  ps.particles[0].color = {1, 0.5f, 0, 1};
  // Build() runs a frame of the world, so the particles get a lifetime long enough to outlast it.
  ps.particles[0].lifetime = ps.particles[1].lifetime = 100;
  ps.particles[1].position = {0, 108, 0};
  ps.particles[1].size = 54;
  ps.particles[1].color = {1, 0.5f, 0, 0};  // faded out: skipped
  LampIndicator::SetSource([] { return true; });
  options.screenSize = {400, 800};
  const auto shapes = Shapes(Build());
  // The source is set through a static call and would reach other tests, so it is removed before
  // the first ASSERT, which could leave the function early.
  LampIndicator::SetSource(nullptr);
  ASSERT_EQ(shapes.size(), 2u);
  const float s = 400.0f / 1080;
  const ClipRect spark = shapes[0].bounds;
  // Six indices are one quad; the clear particle adds none. The spark sits 100 units right of the
  // centre, at 237 pixels, and is 54 units or 20 pixels wide.
  EXPECT_EQ(shapes[0].indexCount, 6);
  EXPECT_NEAR((spark.left + spark.right) / 2, 200 + 100 * s, 0.01);
  EXPECT_NEAR(spark.right - spark.left, 54 * s, 0.01);
  const ClipRect lamp = shapes[1].bounds;
  // The lamp belongs in the top right corner: it must reach into the last 20 pixels of the 400 x
  // 800 screen on both axes.
  EXPECT_GT(lamp.right, 380);
  EXPECT_GT(lamp.top, 780);
  EXPECT_EQ(Shapes(Build()).size(), 1u);  // off again
}

}  // namespace
}  // namespace engine
