/*
 * Checks the figures of a character card: the jump that scatters them and brings them home, the
 * idle turns, tilts and hops of their pictures, and the generator that copies a template per name.
 * Most tests build a FigureGroup, which lays figures out under a canvas and advances the world in
 * fixed frames, so tweens can be sampled at known moments. Random start positions and delays are
 * checked by range and by the final resting place, not by exact values on the way.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/screens/CharacterFigure.h"
#include "app/screens/FigureGenerator.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"

using namespace engine;
using engine::test::UiTestScene;

namespace {

// A 300-wide group holding figures laid out as a template would, wired up through Init.
struct FigureGroup {
  UiTestScene ui;
  SceneObject& group = UiTestScene::Box(ui.canvasObject, "Characters", {0, 0}, {300, 200});
  std::vector<CharacterFigure*> figures;

  // The two children have to exist before Init, which is what fills charIamge and charName; no
  // test sets them by hand.
  CharacterFigure& Add(Vec3 place) {
    SceneObject& o = group.CreateChild("Figure");
    o.SetLocalPosition(place);
    o.CreateChild("CharImage").AddComponent<Image>();
    o.CreateChild("CharName").AddComponent<RichText>();
    auto& f = o.AddComponent<CharacterFigure>();
    f.Init();
    figures.push_back(&f);
    return f;
  }
  // Runs whole frames, rounding up: 1.45 s becomes 93 frames, or about 1.453 s. The small
  // tolerance keeps a time that is an exact number of frames from gaining one more. A frame of
  // 1/64 s is exact in binary, so t gathers no rounding error.
  void Run(float seconds) {
    for (float t = 0; t < seconds - 1e-4f; t += 1 / 64.0f) ui.world.Step(1 / 64.0f);
  }
};

TEST(CharacterFigureTest, JumpOutScattersHidesTheNameAndLandsExactlyHome) {
  const std::vector<Vec3> places = {{-120, 15, 0}, {0, -30, 0}, {95.5f, 4, 0}, {140, 0, 0}};
  // Several seeds, since the checks below must hold for whatever positions and delays are drawn.
  for (uint32_t seed : {1u, 7u, 42u}) {
    SCOPED_TRACE(seed);
    Random::Seed(seed);
    FigureGroup g;
    for (Vec3 p : places) g.Add(p);
    ASSERT_TRUE(g.figures[0]->charIamge);
    ASSERT_TRUE(g.figures[0]->charName);
    for (CharacterFigure* f : g.figures) {
      f->JumpOut();
      const Vec3 p = f->Owner().LocalPosition();
      // The scattered x lies within the group's width of 300, and the height is flattened to 0
      // whatever the figure's own y was.
      EXPECT_GE(p.x, 0);
      EXPECT_LE(p.x, 300);
      EXPECT_EQ(p.y, 0);
      EXPECT_EQ(p.z, 0);
      EXPECT_FALSE(f->charName->Owner().ActiveSelf());
    }
    g.Run(1.45f);  // the earliest landing is 0.5 s delay + 1 s jump
    for (CharacterFigure* f : g.figures) EXPECT_FALSE(f->charName->Owner().ActiveSelf());
    // By now about 2.56 s have passed in total, enough for the longest delay and the jump after
    // it.
    g.Run(1.1f);
    for (size_t i = 0; i < places.size(); ++i) {
      // Compared exactly: the landing must restore the laid-out position itself, without drift
      // from the tween.
      EXPECT_EQ(g.figures[i]->startPos, places[i]);
      EXPECT_EQ(g.figures[i]->Owner().LocalPosition(), places[i]);
      EXPECT_TRUE(g.figures[i]->charName->Owner().ActiveSelf());
    }
  }
}

// A card reopened quickly calls the jump again while the last one is under way: home stays
// where the figure was laid out, not wherever the first jump had got to.
TEST(CharacterFigureTest, JumpOutAgainMidJumpStillLandsOnTheFirstHome) {
  const std::vector<Vec3> places = {{-120, 15, 0}, {0, -30, 0}, {95.5f, 4, 0}};
  // No figure can land before 1.5 s, so all three moments fall before the first landing: at once,
  // after 0.8 s and after 1.3 s.
  for (float again : {0.0f, 0.8f, 1.3f}) {
    SCOPED_TRACE(again);
    Random::Seed(5);
    FigureGroup g;
    for (Vec3 p : places) g.Add(p);
    for (CharacterFigure* f : g.figures) f->JumpOut();
    g.Run(again);
    for (CharacterFigure* f : g.figures) f->JumpOut();
    g.Run(3.0f);
    for (size_t i = 0; i < places.size(); ++i) {
      EXPECT_EQ(g.figures[i]->startPos, places[i]) << i;
      EXPECT_EQ(g.figures[i]->Owner().LocalPosition(), places[i]) << i;
      EXPECT_TRUE(g.figures[i]->charName->Owner().ActiveSelf()) << i;
    }
  }
}

TEST(CharacterFigureTest, RotateAnimationDrawsAngleAndDelayFromTheFixedTable) {
  const float table[10] = {0.732585f,  0.4568742f, 0.7178031f, 0.3147726f, 0.4665375f,
                           0.6709852f, 0.8129108f, 0.3507016f, 0.8733932f, 0.1895418f};
  FigureGroup g;
  CharacterFigure& f = g.Add({});
  SceneObject& picture = f.charIamge->Owner();
  // Six calls draw twelve values: the table wraps after its tenth (element 0).
  for (int call = 0; call < 6; ++call) {
    SCOPED_TRACE(call);
    // Each call takes the angle first and then the delay. The first call reads elements 1 and 2,
    // and the fifth reads 9 and then 0.
    const float a = table[(2 * call + 1) % 10];
    const float b = table[(2 * call + 2) % 10];
    Tween t = f.PlayRotateAnimation();
    // Rounding up to whole frames adds at most 1/64 s, about 0.016, so stopping 0.03 s early still
    // falls inside the delay.
    g.Run(b - 0.03f);
    EXPECT_EQ(t.Elapsed(), 0);
    EXPECT_NEAR(picture.EulerAngles().y, 0, 1e-3);
    g.Run(0.03f + 0.25f);  // about half of the 0.5 s linear turn
    EXPECT_NEAR(t.Elapsed(), 0.25f, 0.03f);
    // Uses the tween's own elapsed time, so frame rounding does not matter. In the first call the
    // full turn is 30 * 0.4569, about 13.7 degrees, and about half of it is done here.
    EXPECT_NEAR(picture.EulerAngles().y, 30 * a * t.Elapsed() / 0.5f, 0.02);
    // The turn is only half done; without killing it and clearing the angle, the next call would
    // not start from 0.
    Tweens::Kill(picture);
    picture.SetLocalEulerAngles({});
  }
}

TEST(CharacterFigureTest, IdleAnimationsEndWhereTheyBegan) {
  FigureGroup g;
  CharacterFigure& f = g.Add({});
  SceneObject& picture = f.charIamge->Owner();
  // A place other than the origin, so that returning to it cannot be confused with being reset to
  // zero.
  picture.SetLocalPosition({3, 4, 0});
  f.PlayTiltAnimation();
  g.Run(0.125f);  // halfway to 5 degrees, linearly
  EXPECT_NEAR(picture.EulerAngles().z, 2.5f, 0.02);
  g.Run(1.0f);  // four loops at most
  f.PlayLittleJumAnimation();
  g.Run(0.125f);
  EXPECT_GT(picture.LocalPosition().y, 2);  // halfway to y ≈ 0.03, lifted by the hop
  g.Run(1.0f);
  EXPECT_NEAR(picture.EulerAngles().z, 0, 1e-3);
  EXPECT_NEAR(picture.LocalPosition().x, 3, 1e-4);
  EXPECT_NEAR(picture.LocalPosition().y, 4, 1e-4);
}

// The figure has no children and Init was not called, so the logging must work without either. Ten
// line breaks with one at the very end mean that the last value is closed by a break too.
TEST(CharacterFigureTest, SdfsdfLogsTenValuesInOneEntry) {
  LogCapture log;
  World world;
  auto& f = world.ActiveScene().CreateRoot("Figure").AddComponent<CharacterFigure>();
  f.sdfsdf();
  ASSERT_EQ(log.Lines().size(), 1u);
  const std::string text = log.Lines()[0].text;
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 10);
  EXPECT_EQ(text.back(), '\n');
}

TEST(CharacterFigureTest, GenerateMakesAFigurePerNameWithTheFirstOccurrencesSprite) {
  World world;
  SceneObject& root = world.ActiveScene().CreateRoot("Generator");
  SceneObject& figure = world.ActiveScene().CreateRoot("FigureTemplate");
  figure.CreateChild("Image").AddComponent<Image>();
  figure.CreateChild("Label").AddComponent<Text>();
  auto& gen = root.AddComponent<FigureGenerator>();
  gen.figureTemplate = &figure;
  gen.names = {"Fox", "Bun", "Fox"};
  // Three separate objects, because the sprites are compared by pointer; the pictures themselves
  // are equally empty.
  gen.sprites = {std::make_shared<Picture>(), std::make_shared<Picture>(),
                 std::make_shared<Picture>()};
  gen.Generate();
  ASSERT_EQ(root.Children().size(), 3u);
  // The second Fox takes picture 0 although the list holds a picture of its own at index 2.
  const std::vector<size_t> spriteOf = {0, 1, 0};
  for (size_t k = 0; k < 3; ++k) {
    SceneObject& copy = *root.Children()[k];
    EXPECT_EQ(copy.FindChild("Image")->GetComponent<Image>()->sprite, gen.sprites[spriteOf[k]]);
    EXPECT_EQ(copy.GetComponentInChildren<Text>()->text, gen.names[k]);
  }
}

}  // namespace
