#include "app/platform/ScreenShot.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/World.h"

using namespace engine;

namespace {

TEST(ScreenShotTest, RemovesItsObjectWithinAFrame) {
  World world;
  SceneObject& shot = world.ActiveScene().CreateRoot("Shot");
  shot.AddComponent<ScreenShot>();
  Ref<SceneObject> ref = &shot;
  world.Step(0.02f);
  EXPECT_FALSE(ref);
  EXPECT_TRUE(world.PersistentScene().Roots().empty());
}

// Enable once World::SetActiveScene stops skipping the root after one that leaves the scene
// while the scene goes live.
TEST(ScreenShotTest, LeavesTheRestOfALoadedSceneRunning) {
  World world;
  auto scene = std::make_unique<Scene>("Tale");
  scene->CreateRoot("Shot").AddComponent<ScreenShot>();
  SceneObject& stage = scene->CreateRoot("Stage");
  Ref<SceneObject> shot = scene->Roots().front().get();
  world.SetActiveScene(std::move(scene));
  EXPECT_TRUE(stage.ActiveInHierarchy());
  world.Step(0.02f);
  EXPECT_FALSE(shot);
  EXPECT_EQ(World::Find("Stage"), &stage);
}

}  // namespace
