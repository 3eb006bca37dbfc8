/*
 * Runs a small particle simulation on the CPU. Simulate ages and moves the live particles, drops
 * the expired ones, then turns elapsed time into new ones through EmitOne, which Emit also uses.
 * Stop ends only the timed emission: Simulate still has to be called for the remaining particles
 * to run out, and Emit works without Play.
 */
#include "engine/ui/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/UiWorld.h"

namespace engine {

ENGINE_REGISTER_ENUM(ParticleSystem::SimulationSpace,
                     {{"Local", ParticleSystem::SimulationSpace::Local},
                      {"World", ParticleSystem::SimulationSpace::World}});

void ParticleSystem::Describe(TypeBuilder<ParticleSystem>& t) {
  t.Field("emissionRate", &ParticleSystem::emissionRate);
  t.Field("lifetime", &ParticleSystem::lifetime);
  t.Field("startSpeed", &ParticleSystem::startSpeed);
  t.Field("direction", &ParticleSystem::direction);
  t.Field("spreadAngle", &ParticleSystem::spreadAngle);
  t.Field("gravity", &ParticleSystem::gravity);
  t.Field("startSize", &ParticleSystem::startSize);
  t.Field("startColor", &ParticleSystem::startColor);
  t.Field("fadeOut", &ParticleSystem::fadeOut);
  t.Field("shapeWidth", &ParticleSystem::shapeWidth);
  t.Field("playOnAwake", &ParticleSystem::playOnAwake);
  t.Field("maxParticles", &ParticleSystem::maxParticles);
  t.Field("simulationSpace", &ParticleSystem::simulationSpace);
  t.Field("randomSeed", &ParticleSystem::randomSeed);
  t.Operation("Play", &ParticleSystem::Play);
  t.Operation("Stop", &ParticleSystem::Stop);
  t.Operation("Clear", &ParticleSystem::Clear);
  t.Operation("Emit", &ParticleSystem::Emit);
}
ENGINE_REGISTER_TYPE(ParticleSystem);

void ParticleSystem::OnEnable() {
  UiWorld::Current().Add(*this);
  if (playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
  UiWorld::Remove(*this);
  // Hidden with its object: nothing lingers to show up when it returns.
  _playing = false;
  _pending = 0;
  particles.clear();
}

void ParticleSystem::Play() { _playing = true; }

void ParticleSystem::Stop() {
  _playing = false;
  _pending = 0;
}

void ParticleSystem::Emit(int count) {
  for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
  // At the cap the particle is dropped, not postponed: Simulate has already taken it off _pending,
  // so no burst follows when room appears.
  if (static_cast<int>(particles.size()) >= maxParticles) return;
  // Seeding waits for the first particle, so a randomSeed set before then counts and a later
  // change does not.
  if (!_seeded) {
    _random.seed(static_cast<std::uint32_t>(randomSeed) + 1);  // minstd refuses seed 0
    _seeded = true;
  }
  std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
  Particle p;
  // A shapeWidth of 200 gives x from -100 to 100.
  p.position = {shapeWidth * 0.5f * unit(_random), 0, 0};
  const float angle = spreadAngle * kDeg2Rad * unit(_random);
  const float c = std::cos(angle), s = std::sin(angle);
  const Vec3 d{direction.x * c - direction.y * s, direction.x * s + direction.y * c, direction.z};
  const float len = d.Length();
  // A zero direction has no length to divide by, so the particle starts at rest.
  p.velocity = len > 0 ? d * (startSpeed / len) : Vec3{};
  if (simulationSpace == SimulationSpace::World) {
    const SceneObject& o = Owner();
    const Vec3 origin = o.TransformPoint({0, 0, 0});
    p.position = o.TransformPoint(p.position);
    // TransformPoint also adds the object's position; subtracting the transformed origin leaves
    // only rotation and scale in the velocity.
    p.velocity = o.TransformPoint(p.velocity) - origin;
  }
  p.size = startSize;
  p.color = startColor;
  p.lifetime = lifetime;
  particles.push_back(p);
}

void ParticleSystem::Simulate(float deltaTime) {
  if (deltaTime <= 0) return;
  for (Particle& p : particles) {
    p.age += deltaTime;
    p.velocity += gravity * deltaTime;
    p.position += p.velocity * deltaTime;
    // At age 1 of lifetime 4 the alpha is 0.75 of startColor.a, read afresh each step.
    if (fadeOut && p.lifetime > 0) p.color.a = startColor.a * Clamp01(1 - p.age / p.lifetime);
  }
  std::erase_if(particles, [](const Particle& p) { return p.age >= p.lifetime; });
  if (!_playing || emissionRate <= 0) return;
  // The fraction carries over between frames: rate 10 over 0.25 s adds 2.5, so two particles start
  // and 0.5 waits.
  _pending += emissionRate * deltaTime;
  while (_pending >= 1) {
    _pending -= 1;
    EmitOne();
  }
}

}  // namespace engine
