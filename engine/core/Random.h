#pragma once
#include <cstdint>

namespace engine {

// One seedable generator for gameplay randomness. Values are derived from the raw Mersenne
// Twister output by hand, so a seed replays the same sequence with every standard library.
// Not thread-safe: meant for the main thread.
class Random {
 public:
  static constexpr uint32_t kDefaultSeed = 0;

  static void Seed(uint32_t seed);

  // Uniform in [0, 1], both ends included.
  static float Value();
  // Uniform in [min, maxExclusive); min when the range is empty.
  static int Range(int min, int maxExclusive);
  // Uniform in [min, max], both ends included.
  static float Range(float min, float max);
};

}  // namespace engine
