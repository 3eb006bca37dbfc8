#include "engine/core/Random.h"

#include <algorithm>
#include <random>

namespace engine {
namespace {

// std::mt19937 itself is fully specified by the standard; only the distributions are not.
std::mt19937& Engine() {
  static std::mt19937 engine(Random::kDefaultSeed);
  return engine;
}

// Uniform in [0, n) for 1 <= n <= 2^32, by rejection so no value is favoured.
uint32_t Below(uint64_t n) {
  constexpr uint64_t kSpan = uint64_t{1} << 32;
  if (n >= kSpan) return static_cast<uint32_t>(Engine()());
  const uint64_t limit = kSpan - kSpan % n;
  uint64_t r;
  do {
    r = Engine()();
  } while (r >= limit);
  return static_cast<uint32_t>(r % n);
}

}  // namespace

void Random::Seed(uint32_t seed) { Engine().seed(seed); }

float Random::Value() {
  // Every integer up to 2^24 is exact in a float, and so is the division by a power of two.
  constexpr uint32_t kSteps = uint32_t{1} << 24;
  return static_cast<float>(Below(uint64_t{kSteps} + 1)) / static_cast<float>(kSteps);
}

int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  const int64_t span = int64_t{maxExclusive} - min;
  return static_cast<int>(min + int64_t{Below(static_cast<uint64_t>(span))});
}

float Random::Range(float min, float max) {
  // Double keeps max - min finite for any pair of floats; the clamp absorbs its last rounding.
  const double v = min + (static_cast<double>(max) - min) * Value();
  const float lo = std::min(min, max);
  const float hi = std::max(min, max);
  return std::clamp(static_cast<float>(v), lo, hi);
}

}  // namespace engine
