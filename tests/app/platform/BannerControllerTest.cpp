/*
 * Checks that the banner is revealed once per run, across scene changes, and that a controller
 * with nothing to show does not use up that one chance. The memory between scenes is the static
 * BannerController::isShown, which the fixture resets around each test so that their order does
 * not matter.
 */
#include "app/platform/BannerController.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

class BannerControllerTest : public ::testing::Test {
 protected:
  void SetUp() override { BannerController::isShown = false; }
  void TearDown() override { BannerController::isShown = false; }

  // A scene holding a hidden banner and its controller.
  static std::unique_ptr<Scene> SceneWithBanner(SceneObject*& banner) {
    // The pointer handed back through banner refers into the scene and is usable only while that
    // scene lives.
    auto scene = std::make_unique<Scene>("Tale");
    banner = &scene->CreateRoot("Banner");
    banner->SetActive(false);
    scene->CreateRoot("Ads").AddComponent<BannerController>().banner = banner;
    return scene;
  }
  World world;
};

TEST_F(BannerControllerTest, ShownAtTheFirstSceneStartOfTheRunOnly) {
  SceneObject* first = nullptr;
  world.SetActiveScene(SceneWithBanner(first));
  EXPECT_FALSE(first->ActiveSelf());  // waits for the scene start
  world.Step(0.02f);
  EXPECT_TRUE(first->ActiveSelf());
  EXPECT_TRUE(BannerController::isShown);

  SceneObject* second = nullptr;
  // The new scene brings a new controller, so only the static flag can keep this banner hidden.
  world.SetActiveScene(SceneWithBanner(second));
  world.Step(0.02f);
  EXPECT_FALSE(second->ActiveSelf());
}

TEST_F(BannerControllerTest, ControllerWithoutABannerLeavesItForTheNextOne) {
  LogCapture log;
  world.ActiveScene().CreateRoot("Broken").AddComponent<BannerController>();
  world.Step(0.02f);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "BannerController on Broken: banner is not set"));
  EXPECT_FALSE(BannerController::isShown);

  SceneObject* banner = nullptr;
  world.SetActiveScene(SceneWithBanner(banner));
  world.Step(0.02f);
  EXPECT_TRUE(banner->ActiveSelf());
}

}  // namespace
