#include "engine/runtime/ScreenCheck.h"

#include <gtest/gtest.h>

#include "engine/render/FontCache.h"
#include "engine/runtime/Renderer.h"
#include "engine/runtime/SceneDrawer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"

namespace engine {
namespace {

using test::UiTestScene;
using Rule = ScreenCheck::Rule;

FontCache& Fonts() {
  static FontCache fonts(LANTERNFOLK_DATA_DIR "/fonts");
  return fonts;
}

constexpr Color kNight{0.11f, 0.07f, 0.05f, 1};  // the silhouette ink
constexpr Color kPaper{0.965f, 0.9f, 0.784f, 1};
constexpr Color kGlow{1.0f, 0.835f, 0.541f, 1};  // #ffd58a
constexpr Color kHoney{0.969f, 0.745f, 0.384f, 1};

// A half-size screen (540 x 960) on a dark backdrop; each test adds what it shows, then the
// frame is drawn for real and checked.
class ScreenCheckTest : public ::testing::Test {
 protected:
  ScreenCheckTest() {
    std::string why;
    renderer = Renderer::Offscreen(540, 960, &why);
    EXPECT_TRUE(renderer) << why;
    Panel(ui.canvasObject, "Backdrop", {0, 0}, {1080, 1920}, kNight);
  }

  static Image& Panel(SceneObject& parent, const std::string& name, Vec2 pos, Vec2 size,
                      Color color, bool raycast = false) {
    auto& image = UiTestScene::Box(parent, name, pos, size).AddComponent<Image>();
    image.color = color;
    image.raycastTarget = raycast;
    return image;
  }
  static Text& Label(SceneObject& parent, const std::string& name, Vec2 pos, Vec2 size,
                     const std::string& s, float fontSize, Color color) {
    auto& t = UiTestScene::Box(parent, name, pos, size).AddComponent<Text>();
    t.text = s;
    t.fontSize = fontSize;
    t.color = color;
    t.alignment = TextAnchor::MiddleCenter;
    t.raycastTarget = false;
    return t;
  }
  static SceneObject& Pressable(SceneObject& parent, const std::string& name, Vec2 pos,
                                Vec2 size) {
    Panel(parent, name, pos, size, kPaper, true);
    SceneObject& o = *parent.Children().back();
    o.AddComponent<Button>();
    return o;
  }

  ScreenCheck::Result Check() {
    ui.Frame();
    SceneDrawer drawer(Fonts());
    drawer.Draw(ui.world, *renderer);
    return ScreenCheck::Run(ui.world, renderer->ReadPixels(), Fonts());
  }

  // The findings of one rule, as "path" strings.
  static std::vector<std::string> Paths(const ScreenCheck::Result& r, Rule rule) {
    std::vector<std::string> out;
    for (const auto& f : r.findings)
      if (f.rule == rule) out.push_back(f.path);
    return out;
  }
  static double RatioOf(const ScreenCheck::Result& r, const std::string& path) {
    for (const auto& c : r.contrasts)
      if (c.path == path) return c.ratio;
    return -1;
  }

  UiTestScene ui{{540, 960}};
  std::unique_ptr<Renderer> renderer;
};

TEST(ScreenCheckMaths, LuminanceAndRatioFollowWcag) {
  EXPECT_NEAR(ScreenCheck::Luminance(1, 1, 1), 1.0, 1e-9);
  EXPECT_NEAR(ScreenCheck::Luminance(0, 0, 0), 0.0, 1e-9);
  EXPECT_NEAR(ScreenCheck::Ratio(1, 0), 21.0, 1e-9);
  EXPECT_NEAR(ScreenCheck::Ratio(0, 1), 21.0, 1e-9) << "order does not matter";
  // #767676 on white is the well-known 4.54:1.
  const double grey = ScreenCheck::Luminance(0x76 / 255.0, 0x76 / 255.0, 0x76 / 255.0);
  EXPECT_NEAR(ScreenCheck::Ratio(1, grey), 4.54, 0.01);
}

// A tidy screen: words on a dark ground, a button with its own icon on it, a backdrop that
// runs past the canvas, a panel wholly off to the side (as a carousel's next page).
TEST_F(ScreenCheckTest, ATidyScreenIsClean) {
  ASSERT_TRUE(renderer);
  Label(ui.canvasObject, "Title", {0, 600}, {900, 160}, "Волк и семеро козлят", 60, kGlow);
  Label(ui.canvasObject, "Body", {0, 300}, {900, 200}, "Сказка для чтения вслух", 22, kPaper);
  SceneObject& play = Pressable(ui.canvasObject, "Play", {0, -300}, {400, 140});
  Panel(play, "Icon", {-120, 0}, {90, 90}, kNight);
  Label(play, "Label", {40, 0}, {260, 120}, "Play", 48, kNight);
  Panel(ui.canvasObject, "Sky", {0, 0}, {1400, 2200}, {0.1f, 0.1f, 0.3f, 0.2f});
  Panel(ui.canvasObject, "NextPage", {1200, 0}, {900, 900}, kPaper);
  const auto r = Check();
  EXPECT_TRUE(r.Clean()) << r.findings.front().message;
  EXPECT_GT(RatioOf(r, "Canvas/Title"), 7);
  EXPECT_GT(RatioOf(r, "Canvas/Play/Label"), 7);
}

// Each failing text names its object; large text needs 3:1, body text (under 24 units) 4.5:1.
TEST_F(ScreenCheckTest, FaintTextFailsByItsSize) {
  ASSERT_TRUE(renderer);
  Panel(ui.canvasObject, "Sheet", {0, 0}, {1080, 1920}, kHoney);
  struct Case {
    const char* name;
    float size;
    Color color;
    bool fails;
  };
  // Glow on honey is about 1.2:1, the silhouette ink on honey 9:1, a mid brown 4.2:1.
  const Color brown{0.5f, 0.3f, 0.1f, 1};
  const Case cases[] = {{"GlowLarge", 60, kGlow, true},   {"NightBody", 20, kNight, false},
                        {"BrownLarge", 40, brown, false}, {"BrownBody", 20, brown, true},
                        {"FadedNight", 40, {kNight.r, kNight.g, kNight.b, 0.15f}, true}};
  float y = 800;
  for (const Case& c : cases) {
    Label(ui.canvasObject, c.name, {0, y}, {1000, 120}, "Колобок и лиса", c.size, c.color);
    y -= 300;
  }
  const auto r = Check();
  const auto failed = Paths(r, Rule::Contrast);
  for (const Case& c : cases) {
    const std::string path = std::string("Canvas/") + c.name;
    EXPECT_EQ(std::find(failed.begin(), failed.end(), path) != failed.end(), c.fails)
        << path << " measured " << RatioOf(r, path);
  }
  EXPECT_NEAR(RatioOf(r, "Canvas/GlowLarge"), 1.2, 0.15);
  EXPECT_NEAR(RatioOf(r, "Canvas/BrownBody"), 4.2, 0.3);
}

// What is drawn behind the text decides, not the colour of some panel: a dark band just
// behind the words makes glow readable on a light sheet.
TEST_F(ScreenCheckTest, ContrastIsMeasuredOnThePixelsBehindTheText) {
  ASSERT_TRUE(renderer);
  Panel(ui.canvasObject, "Sheet", {0, 0}, {1080, 1920}, kHoney);
  Panel(ui.canvasObject, "Band", {0, 400}, {1000, 180}, {kNight.r, kNight.g, kNight.b, 0.85f});
  Label(ui.canvasObject, "OnBand", {0, 400}, {1000, 140}, "Репка", 70, kGlow);
  Label(ui.canvasObject, "OffBand", {0, -400}, {1000, 140}, "Репка", 70, kGlow);
  const auto r = Check();
  EXPECT_EQ(Paths(r, Rule::Contrast), std::vector<std::string>{"Canvas/OffBand"});
  EXPECT_GT(RatioOf(r, "Canvas/OnBand"), 5);
}

TEST_F(ScreenCheckTest, TextThatDoesNotFitOrBreaksInsideAWordIsNamed) {
  ASSERT_TRUE(renderer);
  // Three lines in a rectangle one line tall: the plate of a side-menu button.
  Label(ui.canvasObject, "Spills", {0, 700}, {130, 60}, "Волк и семеро козлят", 28, kPaper);
  // A word wider than its rectangle is cut between letters.
  Label(ui.canvasObject, "Cut", {0, 300}, {150, 200}, "Тридевятое", 28, kPaper);
  // Breaking after a hyphen or at a space is fine.
  Label(ui.canvasObject, "Hyphen", {0, -100}, {200, 200}, "Иван-царевич", 36, kPaper);
  Label(ui.canvasObject, "Words", {0, -500}, {400, 300}, "Волк и семеро козлят", 36, kPaper);
  const auto r = Check();
  EXPECT_EQ(Paths(r, Rule::Fit), std::vector<std::string>{"Canvas/Spills"});
  EXPECT_EQ(Paths(r, Rule::WordBreak), std::vector<std::string>{"Canvas/Cut"});
  for (const auto& f : r.findings)
    EXPECT_EQ(f.message.rfind(f.path + ": ", 0), 0u) << "starts with the path: " << f.message;
}

TEST_F(ScreenCheckTest, APressableCoveredByAnotherWidgetIsNamed) {
  ASSERT_TRUE(renderer);
  // Under a label that takes the pointer, not its child: a side-menu title over the grid.
  Pressable(ui.canvasObject, "Tale", {-300, 600}, {300, 120});
  Label(ui.canvasObject, "Caption", {-300, 660}, {400, 80}, "Сказки", 40, kGlow)
      .raycastTarget = true;
  // Two buttons partly on each other: the lower one is named.
  Pressable(ui.canvasObject, "Under", {300, 600}, {200, 120});
  Pressable(ui.canvasObject, "Over", {380, 600}, {200, 120});
  // Its own icon and a see-through label that lets the pointer through are fine.
  SceneObject& own = Pressable(ui.canvasObject, "Own", {0, 0}, {300, 140});
  Panel(own, "Icon", {0, 0}, {100, 100}, kNight, true);
  Label(ui.canvasObject, "Passing", {0, 0}, {300, 60}, "Ok", 40, kNight);
  // Hidden whole under an opaque panel (a screen over the menu): not seen, not a fault.
  Pressable(ui.canvasObject, "Hidden", {0, -600}, {300, 140});
  Panel(ui.canvasObject, "Screen", {0, -600}, {600, 400}, kNight, true);
  // A halo whose picture lets the pointer through is not a control, whatever is on it.
  SceneObject& halo = Pressable(ui.canvasObject, "Halo", {300, 300}, {300, 200});
  halo.GetComponent<Image>()->raycastTarget = false;
  Pressable(ui.canvasObject, "OnHalo", {300, 300}, {200, 100});
  // Wholly inside a larger control drawn over it (a shrunk screen that is one way back).
  Pressable(ui.canvasObject, "Thumb", {-300, -250}, {100, 60});
  Pressable(ui.canvasObject, "Shrunk", {-300, -250}, {300, 200}).GetComponent<Image>()->color.a = 0;
  // Over a scrolled area: a control floating inside it is fine, one across its edge hides
  // part of it (an opener over the last lines of a text).
  SceneObject& area = Pressable(ui.canvasObject, "Area", {0, 850}, {1000, 200});
  area.AddComponent<ScrollRect>();
  Pressable(ui.canvasObject, "Floating", {0, 850}, {100, 100});
  SceneObject& edged = Pressable(ui.canvasObject, "AreaBelow", {0, -900}, {1000, 100});
  edged.AddComponent<ScrollRect>();
  Pressable(ui.canvasObject, "AcrossTheEdge", {300, -850}, {100, 100});
  const auto r = Check();
  EXPECT_EQ(Paths(r, Rule::Covered),
            (std::vector<std::string>{"Canvas/Tale", "Canvas/Under", "Canvas/AreaBelow"}));
}

// Under a dim over the whole screen lies the screen behind a dialog: dimmed and out of reach on
// purpose. Only the dialog on top is looked at.
TEST_F(ScreenCheckTest, OnlyTheScreenOnTopOfADimIsChecked) {
  ASSERT_TRUE(renderer);
  Label(ui.canvasObject, "Behind", {0, 600}, {900, 120}, "Сказки у лампы", 60, kNight);
  Pressable(ui.canvasObject, "Under", {300, 300}, {200, 120});
  Pressable(ui.canvasObject, "Over", {380, 300}, {200, 120});
  // The dim closes the dialog when pressed.
  Pressable(ui.canvasObject, "Dim", {0, 0}, {1080, 1920}).GetComponent<Image>()->color = {
      0, 0, 0, 0.5f};
  Image& dialog = Panel(ui.canvasObject, "Dialog", {0, -400}, {800, 500}, kPaper, true);
  Pressable(dialog.Owner(), "Choice", {0, -100}, {300, 140});
  Label(dialog.Owner(), "Caption", {0, 150}, {700, 100}, "Язык", 40, kGlow);
  const auto r = Check();
  ASSERT_EQ(r.findings.size(), 1u) << r.findings.front().message;
  EXPECT_EQ(r.findings[0].path, "Canvas/Dialog/Caption");
  EXPECT_EQ(r.findings[0].rule, Rule::Contrast);
}

TEST_F(ScreenCheckTest, AWidgetPartlyOffTheCanvasIsNamed) {
  ASSERT_TRUE(renderer);
  // A panel half below the edge (a dialog cut off), words past the right edge.
  Panel(ui.canvasObject, "Bottom", {0, -960}, {500, 200}, kPaper, true);
  Label(ui.canvasObject, "Right", {500, 0}, {300, 80}, "Язык", 40, kPaper);
  // A glow of the sky may run past the edge: it neither takes the pointer nor carries words.
  Panel(ui.canvasObject, "Glow", {-540, 400}, {500, 500}, kGlow);
  Panel(ui.canvasObject, "Away", {-1500, 0}, {500, 500}, kPaper);  // wholly off: not seen
  Panel(ui.canvasObject, "Clear", {0, 960}, {500, 200}, {1, 1, 1, 0});  // nothing drawn
  const auto r = Check();
  EXPECT_EQ(Paths(r, Rule::OffCanvas),
            (std::vector<std::string>{"Canvas/Bottom", "Canvas/Right"}));
}

}  // namespace
}  // namespace engine
