#pragma once
#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

template <class T>
class TypeBuilder;

// Emits particles from the object: emissionRate per second (up to maxParticles alive), each
// living `lifetime` seconds, starting at a random spot on a horizontal line shapeWidth wide
// through the object, moving at startSpeed along `direction` (spread by up to spreadAngle
// degrees either way) and accelerated by gravity (units/s²). Particles live in the object's
// space (Local: they move with it) or in world space. An object leaving the active hierarchy
// stops emitting and loses its particles; it plays again on return when playOnAwake.
class ParticleSystem : public Component {
 public:
  enum class SimulationSpace { Local, World };
  struct Particle {
    Vec3 position;  // in the simulation space
    float size = 0;
    Color color;
    Vec3 velocity;
    float age = 0;
    float lifetime = 0;
  };

  float emissionRate = 10;
  float lifetime = 5;
  float startSpeed = 100;
  Vec3 direction{0, -1, 0};
  float spreadAngle = 0;
  Vec3 gravity;
  float startSize = 10;
  Color startColor{1, 1, 1, 1};
  bool fadeOut = false;  // alpha falls to 0 over each particle's life
  float shapeWidth = 0;
  bool playOnAwake = true;
  int maxParticles = 1000;
  SimulationSpace simulationSpace = SimulationSpace::Local;
  int randomSeed = 0;

  // What the renderer draws: centre, size (a square side) and colour of each live particle.
  std::vector<Particle> particles;

  void Play();
  // Stops emitting; live particles run out.
  void Stop();
  void Clear() { particles.clear(); }
  bool IsPlaying() const { return _playing; }
  void Emit(int count);
  // Moves the simulation on; the world's system calls it with the frame time.
  void Simulate(float deltaTime);

  static void Describe(TypeBuilder<ParticleSystem>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void EmitOne();
  bool _playing = false;
  float _pending = 0;
  std::minstd_rand _random;
  bool _seeded = false;
};

}  // namespace engine
