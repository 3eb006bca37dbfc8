/*
 * Checks that the seeded generator repeats itself, reaches the ends it should and stays inside its
 * bounds. Random keeps one shared state, so a test whose result depends on the draws seeds it
 * first. Float ranges include both ends and may be given in reverse, while int ranges leave out
 * the top and give back min when empty or reversed.
 */
#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <map>
#include <vector>

namespace engine {
namespace {

// Draws a mix of every kind of value, as game code would.
std::vector<double> Draws(uint32_t seed) {
  // Seeding inside makes each call independent of earlier draws and of the order in which a
  // comparison evaluates its two calls.
  Random::Seed(seed);
  std::vector<double> out;
  for (int i = 0; i < 40; ++i) {
    out.push_back(Random::Value());
    out.push_back(Random::Range(-50, 50));
    out.push_back(Random::Range(-2.5f, 7.5f));
  }
  return out;
}

TEST(RandomTest, SameSeedGivesSameSequence) {
  EXPECT_EQ(Draws(1234), Draws(1234));
  EXPECT_NE(Draws(1234), Draws(1235));

  // Pinned values: a library whose distributions differ would change these.
  Random::Seed(42);
  std::vector<int> ints;
  for (int i = 0; i < 8; ++i) ints.push_back(Random::Range(0, 1000));
  EXPECT_EQ(ints, (std::vector<int>{542, 67, 876, 414, 26, 335, 620, 924}));
  Random::Seed(42);
  EXPECT_EQ(Random::Value(), 0.882263601f);
}

TEST(RandomTest, ValueIncludesBothEnds) {
  struct Case {
    uint32_t seed;
    int draw;  // index of the first draw that lands on the end
    float value;
  };
  // Found by search; each end has a 1 in 2^24 + 1 chance per draw.
  for (const Case& c : {Case{35441, 37, 1.0f}, Case{16593, 60, 0.0f}}) {
    SCOPED_TRACE(c.seed);
    Random::Seed(c.seed);
    // The index counts from zero: for 37, that many draws are thrown away and the 38th is checked.
    for (int i = 0; i < c.draw; ++i) Random::Value();
    EXPECT_EQ(Random::Value(), c.value);

    // The float range reaches its ends exactly, despite rounding in max - min.
    Random::Seed(c.seed);
    for (int i = 0; i < c.draw; ++i) Random::Value();
    // A float Range uses up one draw just as Value does, so skipping the same number lands on the
    // same end.
    EXPECT_EQ(Random::Range(0.1f, 0.7f), c.value == 1.0f ? 0.7f : 0.1f);
  }

  Random::Seed(7);
  double sum = 0;
  const int n = 100000;
  for (int i = 0; i < n; ++i) {
    const float v = Random::Value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    sum += v;
  }
  // The mean of 100000 uniform draws has a standard error of about 0.0009, so 0.01 leaves wide
  // room.
  EXPECT_NEAR(sum / n, 0.5, 0.01);
}

TEST(RandomTest, IntRangeExcludesTopAndCoversSmallRanges) {
  struct Case {
    int min, max;
  };
  const Case cases[] = {{0, 1},
                        {-3, 4},
                        {0, 10},
                        {INT_MIN, INT_MAX},
                        {INT_MIN, 0},
                        {INT_MAX - 1, INT_MAX},
                        {INT_MIN, INT_MIN + 3}};
  Random::Seed(99);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << ")");
    const int n = 20000;
    std::map<int, int> counts;
    for (int i = 0; i < n; ++i) {
      const int v = Random::Range(c.min, c.max);
      ASSERT_GE(v, c.min);
      ASSERT_LT(v, c.max);
      ++counts[v];
    }
    // Widened before subtracting, because INT_MAX - INT_MIN does not fit in an int.
    const int64_t span = int64_t{c.max} - c.min;
    // Wide ranges get the bounds check only; 20000 draws could not cover them.
    if (span > 16) continue;
    EXPECT_EQ(static_cast<int64_t>(counts.size()), span);
    // For {-3, 4} the span is 7, so each value is expected 2857 times, give or take 571. Values
    // never drawn are missing from the map and are caught by the size check above.
    for (const auto& [value, count] : counts) EXPECT_NEAR(count, n / span, n / span / 5) << value;
  }
}

TEST(RandomTest, FloatRangeStaysInsideInclusiveBounds) {
  struct Case {
    float min, max;
  };
  const Case cases[] = {{0, 1}, {-5, 5}, {5, -5}, {1e-30f, 1e30f}, {-FLT_MAX, FLT_MAX}};
  Random::Seed(3);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "[" << c.min << ", " << c.max << "]");
    const float lo = std::fmin(c.min, c.max);
    const float hi = std::fmax(c.min, c.max);
    for (int i = 0; i < 20000; ++i) {
      const float v = Random::Range(c.min, c.max);
      // For {-FLT_MAX, FLT_MAX} a plain max - min overflows to infinity.
      ASSERT_TRUE(std::isfinite(v));
      ASSERT_GE(v, lo);
      ASSERT_LE(v, hi);
    }
  }
}

TEST(RandomTest, EmptyRangesReturnMin) {
  const int intCases[][2] = {{5, 5}, {5, 4}, {INT_MAX, INT_MIN}, {0, -1}};
  for (const auto& c : intCases) EXPECT_EQ(Random::Range(c[0], c[1]), c[0]);
  EXPECT_EQ(Random::Range(2.5f, 2.5f), 2.5f);
}

}  // namespace
}  // namespace engine
