/*
 * Runs a particle system frame by frame at 60 frames a second and checks how many particles live
 * and where they are. Snow emits one particle per frame with a lifetime of 600 frames, so counts
 * equal frames run.
 */
#include "engine/ui/ParticleSystem.h"

#include <gtest/gtest.h>

#include "tests/engine/ui/UiTestScene.h"

namespace engine {
namespace {

using test::UiTestScene;

struct Snow {
  Snow() {
    system = &parent.CreateChild("Flakes").AddComponent<ParticleSystem>();
    system->emissionRate = 60;
    system->lifetime = 10;
    system->shapeWidth = 200;
  }
  UiTestScene ui;
  SceneObject& parent = ui.world.ActiveScene().CreateRoot("Snow");
  ParticleSystem* system;
};

TEST(ParticleSystemTest, ParticlesStopAndVanishWithTheirParentAndComeBackWithIt) {
  Snow s;
  s.ui.Frames(30);
  EXPECT_TRUE(s.system->IsPlaying());
  EXPECT_EQ(s.system->particles.size(), 30u);
  for (const auto& p : s.system->particles) EXPECT_LE(std::abs(p.position.x), 100);
  // Takes effect at once, without a frame, and the count later restarts from zero.
  s.parent.SetActive(false);
  EXPECT_FALSE(s.system->IsPlaying());
  EXPECT_TRUE(s.system->particles.empty());
  s.ui.Frames(30);
  EXPECT_TRUE(s.system->particles.empty());
  s.parent.SetActive(true);
  s.ui.Frames(10);
  EXPECT_TRUE(s.system->IsPlaying());
  EXPECT_EQ(s.system->particles.size(), 10u);
  // Stopped, it emits no more; what is there lives on.
  s.system->Stop();
  // Lowering the cap below the ten alive removes none of them.
  s.system->maxParticles = 5;
  s.ui.Frames(10);
  EXPECT_EQ(s.system->particles.size(), 10u);
}

TEST(ParticleSystemTest, ParticlesMoveFallAndDie) {
  Snow s;
  s.system->playOnAwake = false;
  // Off and on again makes the system heed playOnAwake; otherwise steady emission would add to the
  // single particle.
  s.system->SetEnabled(false);
  s.system->SetEnabled(true);
  s.system->shapeWidth = 0;
  s.system->startSpeed = 100;
  s.system->gravity = {0, -20, 0};
  s.system->lifetime = 1.5f;
  s.system->Emit(1);
  s.ui.Frames(60);
  ASSERT_EQ(s.system->particles.size(), 1u);
  // After one second: -100 from speed and -10 from gravity. Stepping shifts this by about 0.17,
  // within the tolerance.
  EXPECT_NEAR(s.system->particles[0].position.y, -110, 0.5f);
  EXPECT_NEAR(s.system->particles[0].position.x, 0, 1e-4f);
  // Frame 91 is just past 1.5 seconds.
  s.ui.Frames(31);
  EXPECT_TRUE(s.system->particles.empty());
}

}  // namespace
}  // namespace engine
