// Scenes drawn headless through the real renderer and compared with reviewed pictures.
#include <gtest/gtest.h>

#include <functional>

#include "engine/assets/AssetDatabase.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/render/FontCache.h"
#include "engine/render/GoldenImage.h"
#include "engine/render/SvgFile.h"
#include "engine/runtime/Renderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine {
namespace {

using test::UiTestScene;

// Decoded at the first call and shared from then on, so several images and scenes can show the
// same picture without reading the file again.
std::shared_ptr<const Picture> Lantern() {
  static const auto picture = [] {
    const std::string file = LANTERNFOLK_TEST_DIR "/engine/render/fixtures/lantern.svg";
    return SvgFile::Decode(AssetDatabase::ReadFile(file), file);
  }();
  return picture;
}

// The position is the offset of the box's centre from its parent's, in reference units. Scenes use
// the returned image to add a sprite, a fill or, through Owner(), a rotation.
Image& Panel(SceneObject& parent, const char* name, Vec2 at, Vec2 size, Color color) {
  auto& image = UiTestScene::Box(parent, name, at, size).AddComponent<Image>();
  image.color = color;
  return image;
}

// Rotation and scale act together here: at 1.4 the lantern's box of 128 x 192 becomes 179.2 x
// 268.8 units, and is then turned by 30 degrees.
void RotatedPicture(SceneObject& canvas) {
  Panel(canvas, "Screen", {0, 0}, {400, 400}, {0.93f, 0.85f, 0.68f, 1});
  auto& lantern = Panel(canvas, "Lantern", {20, -10}, {128, 192}, {1, 1, 1, 1});
  lantern.sprite = Lantern();
  lantern.Owner().SetLocalEulerAngles({0, 0, 30});
  lantern.Owner().SetLocalScale({1.4f, 1.4f, 1});
}

void TintedPictures(SceneObject& canvas) {
  Panel(canvas, "Screen", {0, 0}, {440, 440}, {0.2f, 0.2f, 0.3f, 1});
  Panel(canvas, "Plain", {-130, 80}, {128, 192}, {1, 1, 1, 1}).sprite = Lantern();
  // This one gets its colour and translucency from the image itself, while the faded one beside it
  // keeps a white image and gets its alpha from a group. Both ways are in one picture, next to an
  // unchanged lantern.
  auto& tinted = Panel(canvas, "Tinted", {0, 80}, {128, 192}, {0.4f, 0.7f, 1, 0.75f});
  tinted.sprite = Lantern();
  auto& faded = Panel(canvas, "Faded", {130, 80}, {128, 192}, {1, 1, 1, 1});
  faded.sprite = Lantern();
  faded.Owner().AddComponent<CanvasGroup>().alpha = 0.4f;
  auto& dial = Panel(canvas, "Dial", {-80, -120}, {150, 150}, {1, 0.8f, 0.3f, 1});
  dial.type = Image::Type::Filled;
  dial.fillMethod = Image::FillMethod::Radial360;
  dial.fillOrigin = 2;
  // 0.6 of a full turn is 216 degrees. The dial has no sprite, so it also shows a fill of a plain
  // colour.
  dial.fillAmount = 0.6f;
  auto& bar = Panel(canvas, "Bar", {100, -120}, {150, 150}, {0.9f, 0.4f, 0.3f, 1});
  bar.sprite = Lantern();
  // Kept proportions and a fill of one half are set on the same image, so the picture shows how
  // they work together.
  bar.preserveAspect = true;
  bar.type = Image::Type::Filled;
  bar.fillMethod = Image::FillMethod::Vertical;
  bar.fillAmount = 0.5f;
}

void MaskedPicture(SceneObject& canvas) {
  Panel(canvas, "Screen", {0, 0}, {480, 480}, {0.1f, 0.1f, 0.1f, 1});
  auto& window = Panel(canvas, "Window", {0, 0}, {300, 200}, {0.85f, 0.75f, 0.55f, 1});
  window.Owner().AddComponent<Mask>();
  // The lantern is centred at 90 in a window that ends at 150, and half its width is 128, so it
  // runs over the edge and has to be cut. It is turned while the window is not: the cut must
  // follow the window's sides.
  auto& lantern = Panel(window.Owner(), "Lantern", {90, 40}, {256, 384}, {1, 1, 1, 1});
  lantern.sprite = Lantern();
  lantern.Owner().SetLocalEulerAngles({0, 0, -20});
}

// Plain and rich text share one picture. The plain sentences are far too long for one line of 400
// units at size 30, so the way they are set within the box is part of what is compared.
void ClippedText(SceneObject& canvas) {
  Panel(canvas, "Screen", {0, 0}, {480, 480}, {0.95f, 0.9f, 0.8f, 1});
  auto& box = Panel(canvas, "Box", {0, 90}, {400, 180}, {0.85f, 0.78f, 0.62f, 1});
  auto& text = UiTestScene::Box(box.Owner(), "Text", {0, 0}, {400, 180}).AddComponent<Text>();
  text.text =
      "Жили-были старик со старухой. Попросил старик: «Испеки мне, старая, колобок». "
      "Старуха по амбару помела, по сусеку поскребла.";
  text.fontSize = 30;
  text.alignment = TextAnchor::UpperCenter;
  text.color = {0.25f, 0.12f, 0.05f, 1};
  // Bold, italic, a line break, a colour by number, a colour by name and a link around a coloured
  // word stand in one text, so a change in the handling of one tag alters the picture.
  auto& rich = UiTestScene::Box(canvas, "Rich", {0, -120}, {420, 180}).AddComponent<RichText>();
  rich.text =
      "<b>Колобок</b> покатился <i>по дорожке</i>,<br>а навстречу ему <color=#2060C0>заяц</color>"
      " и <link=\"fox\"><color=orange>лиса</color></link>.";
  rich.fontSize = 28;
  rich.alignment = TextAnchor::MiddleLeft;
  rich.color = {0.1f, 0.1f, 0.1f, 1};
}

// The name is also the file name of the golden picture. A new scene needs a build function, an
// entry in the list of cases and a picture of that name.
struct Case {
  const char* name;
  std::function<void(SceneObject&)> build;
};

TEST(GoldenRenderTest, ScenesDrawLikeTheirReviewedPictures) {
  std::string why;
  auto renderer = Renderer::Offscreen(240, 240, &why);
  ASSERT_TRUE(renderer) << why;
  // While the golden pictures are being updated, even the software renderer goes on past this
  // point.
  if (renderer->Backend() == "software" && !GoldenImage::Updating())
    GTEST_SKIP() << "the golden pictures are drawn with OpenGL; this machine has only SDL's "
                    "software renderer";
  static FontCache fonts(LANTERNFOLK_DATA_DIR "/fonts");
  const std::vector<Case> cases = {{"rotated_picture", RotatedPicture},
                                   {"tinted_pictures", TintedPictures},
                                   {"masked_picture", MaskedPicture},
                                   {"clipped_text", ClippedText}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new scene for each case keeps the widgets of one out of the next; only the renderer and
    // the fonts are shared.
    UiTestScene ui({240, 240});
    // 480 units on 240 pixels make a unit half a pixel, so a panel of 440 units is 220 pixels
    // wide. This has to be set before ui.Frame() lays the canvas out.
    ui.canvasObject.GetComponent<Canvas>()->referenceResolution = {480, 480};
    c.build(ui.canvasObject);
    ui.Frame();
    DrawListBuilder builder(fonts);
    DrawListBuilder::Options options;
    options.screenSize = {240, 240};
    DrawList list;
    builder.Build(ui.world, options, list);
    renderer->BeginFrame(list.background);
    renderer->Draw(list);
    renderer->EndFrame();
    const Pixels px = renderer->ReadPixels();
    // The comparison takes a Picture, so the size and bytes read back are carried over into one.
    Picture frame;
    frame.width = px.width;
    frame.height = px.height;
    frame.rgba = px.rgba;
    const auto result = GoldenImage::Compare(
        frame, std::string(LANTERNFOLK_TEST_DIR) + "/golden/" + c.name + ".png");
    // A mismatch is reported without ending the loop, so one run shows every scene that differs.
    EXPECT_TRUE(result.matches) << result.message;
  }
}

}  // namespace
}  // namespace engine
