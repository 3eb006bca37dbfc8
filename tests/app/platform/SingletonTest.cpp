/*
 * Covers the lookup, forced creation and loss of a singleton component. Instance returns one
 * already placed in the active scene or else creates an object for it with a warning, so the tests
 * count that warning to tell the two apart. The instance belongs to a scene and goes with it,
 * while the isApplicationQuitting flag is static per type and outlives the world.
 */
#include "app/platform/Singleton.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"

using namespace engine;

namespace {

class AudioManagerr : public Singleton::Singleton<AudioManagerr> {
 public:
  bool created = false;

 protected:
  void OnCreate() override { created = true; }
};

// A second type, there to show that the quitting flag is not shared between singletons.
class OtherSingleton : public Singleton::Singleton<OtherSingleton> {};

const std::string kWarning =
    "В сцене не найдено синглтонаAudioManagerr, поэтому он был создан принудительно";

class SingletonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Destroying an instance sets this flag, and it would carry over into the next test.
    AudioManagerr::isApplicationQuitting = false;
    OtherSingleton::isApplicationQuitting = false;
  }
  LogCapture log;
  World world;
};

TEST_F(SingletonTest, MissingInstanceIsCreatedOnceWithAWarning) {
  AudioManagerr& a = AudioManagerr::Instance();
  EXPECT_TRUE(a.created);
  EXPECT_EQ(a.Owner().Name(), "[SINGLETON] AudioManagerr");
  EXPECT_EQ(a.Owner().Parent(), nullptr);
  EXPECT_EQ(a.Owner().GetScene(), &world.ActiveScene());
  EXPECT_EQ(log.Count(kWarning), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, kWarning));

  EXPECT_EQ(&AudioManagerr::Instance(), &a);
  EXPECT_EQ(log.Count(kWarning), 1);
  // Still a single root: the second call returned the same instance and created nothing.
  EXPECT_EQ(world.ActiveScene().Roots().size(), 1u);
}

TEST_F(SingletonTest, InstanceOnAnInactiveObjectIsNotFound) {
  SceneObject& off = world.ActiveScene().CreateRoot("Off");
  off.SetActive(false);
  AudioManagerr& placed = off.AddComponent<AudioManagerr>();
  AudioManagerr& a = AudioManagerr::Instance();
  EXPECT_NE(&a, &placed);
  EXPECT_EQ(a.Owner().Name(), "[SINGLETON] AudioManagerr");
  EXPECT_EQ(log.Count(kWarning), 1);
}

TEST_F(SingletonTest, FirstInHierarchyOrderWinsAndStays) {
  SceneObject& first = world.ActiveScene().CreateRoot("A");
  // A1 lies deeper than B but under the first root, so the search reaches it before B.
  AudioManagerr& nested = first.CreateChild("A1").AddComponent<AudioManagerr>();
  SceneObject& second = world.ActiveScene().CreateRoot("B");
  second.AddComponent<AudioManagerr>();
  EXPECT_EQ(&AudioManagerr::Instance(), &nested);
  second.SetSiblingIndex(0);  // B now comes first, but the instance is settled
  EXPECT_EQ(&AudioManagerr::Instance(), &nested);
  EXPECT_EQ(log.Count(kWarning), 0);
}

TEST_F(SingletonTest, UnloadingTheSceneDropsTheInstance) {
  AudioManagerr& forced = AudioManagerr::Instance();
  // Turns false once its target is destroyed, which lets the test see the loss without touching
  // the old object.
  Ref<AudioManagerr> old = &forced;

  auto next = std::make_unique<Scene>("Next");
  AudioManagerr& placed = next->CreateRoot("Audio").AddComponent<AudioManagerr>();
  world.SetActiveScene(std::move(next));
  EXPECT_FALSE(old);
  EXPECT_EQ(&AudioManagerr::Instance(), &placed);
  // The count has not moved, because the new scene brought its own instance. The empty scene below
  // has none, so creation is forced again and the count becomes 2.
  EXPECT_EQ(log.Count(kWarning), 1);

  world.SetActiveScene(std::make_unique<Scene>("Empty"));
  AudioManagerr& again = AudioManagerr::Instance();
  EXPECT_EQ(again.Owner().Name(), "[SINGLETON] AudioManagerr");
  EXPECT_EQ(again.Owner().GetScene(), &world.ActiveScene());
  EXPECT_EQ(log.Count(kWarning), 2);
}

TEST_F(SingletonTest, DestroyingAnInstanceMarksOnlyItsOwnTypeAsQuitting) {
  AudioManagerr& a = AudioManagerr::Instance();
  OtherSingleton::Instance();
  EXPECT_FALSE(AudioManagerr::isApplicationQuitting);
  World::Destroy(a.Owner());
  // The flag is read only after a step, so that the requested destruction has been carried out.
  world.Step(0.02f);
  EXPECT_TRUE(AudioManagerr::isApplicationQuitting);
  EXPECT_FALSE(OtherSingleton::isApplicationQuitting);
}

TEST(SingletonNoWorldTest, FailedCreationReachesTheCallerAndReleasesTheLock) {
  // With no World there is no scene to hold the object, so creation throws. The test stays outside
  // the fixture because that would supply a world.
  EXPECT_THROW(AudioManagerr::Instance(), std::logic_error);
  World world;  // would hang here if the lock had been kept
  EXPECT_TRUE(AudioManagerr::Instance().created);
}

}  // namespace
