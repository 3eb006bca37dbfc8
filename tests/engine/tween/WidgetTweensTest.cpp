/*
 * Runs the ready-made tweens for widget properties against real components, checking that each
 * property reaches its end and that a tween stops once its widget is destroyed.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/WidgetTweens.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"

using namespace engine;

namespace {

TEST(WidgetTweensTest, WidgetTweensReachTheirEndAndStopWithTheWidget) {
  World world;
  TweenManager& tweens = TweenManager::Of(world);
  SceneObject& panel = world.ActiveScene().CreateRoot("Panel");
  panel.EnsureRect().sizeDelta = {100, 40};
  auto& group = panel.AddComponent<CanvasGroup>();
  auto& image = panel.CreateChild("Icon").AddComponent<Image>();
  WidgetTweens::Fade(group, 0, 1);
  WidgetTweens::ColorTo(image, Color{1, 0, 0, 0.5f}, 1);
  WidgetTweens::FillAmount(image, 0.25f, 1);
  WidgetTweens::Height(panel, 80, 1);
  auto& label = panel.CreateChild("Label").AddComponent<Image>();
  // Twice as long as the others, so it is still halfway when they finish and its widget can be
  // destroyed under it.
  Tween fade = WidgetTweens::Fade(label, 0, 2);
  // A single update of the full second has to land the four shorter tweens on their ends.
  tweens.Update(1, 1);
  EXPECT_EQ(group.alpha, 0);
  EXPECT_EQ(image.color, (Color{1, 0, 0, 0.5f}));
  EXPECT_EQ(image.fillAmount, 0.25f);
  EXPECT_EQ(panel.Rect()->sizeDelta.y, 80);
  EXPECT_TRUE(fade.IsActive());
  World::DestroyImmediate(label);
  tweens.Update(1, 1);
  EXPECT_FALSE(fade.IsActive());
}

}  // namespace
