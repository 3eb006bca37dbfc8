/*
 * Maps progress to eased progress by a closed formula for each curve, and registers the curve
 * names so that they can be looked up as text. EaseValue settles the two ends first and then picks
 * the formula; the power and bounce families go through the helpers. In the InOut curves, each
 * half covers half the time and half the distance, and the halves meet at 0.5.
 */
#include "engine/tween/Ease.h"

#include <cmath>

#include "engine/core/Math.h"
#include "engine/core/TypeBuilder.h"

namespace engine {

// EaseByName in Animate.cpp searches these names after stripping "ease", so an entry that itself
// began with that prefix would not be found.
ENGINE_REGISTER_ENUM(Ease, {{"Linear", Ease::Linear},          {"InSine", Ease::InSine},
                            {"OutSine", Ease::OutSine},        {"InOutSine", Ease::InOutSine},
                            {"InQuad", Ease::InQuad},          {"OutQuad", Ease::OutQuad},
                            {"InOutQuad", Ease::InOutQuad},    {"InCubic", Ease::InCubic},
                            {"OutCubic", Ease::OutCubic},      {"InOutCubic", Ease::InOutCubic},
                            {"InQuart", Ease::InQuart},        {"OutQuart", Ease::OutQuart},
                            {"InOutQuart", Ease::InOutQuart},  {"InQuint", Ease::InQuint},
                            {"OutQuint", Ease::OutQuint},      {"InOutQuint", Ease::InOutQuint},
                            {"InExpo", Ease::InExpo},          {"OutExpo", Ease::OutExpo},
                            {"InOutExpo", Ease::InOutExpo},    {"InCirc", Ease::InCirc},
                            {"OutCirc", Ease::OutCirc},        {"InOutCirc", Ease::InOutCirc},
                            {"InBack", Ease::InBack},          {"OutBack", Ease::OutBack},
                            {"InOutBack", Ease::InOutBack},    {"InElastic", Ease::InElastic},
                            {"OutElastic", Ease::OutElastic},  {"InOutElastic", Ease::InOutElastic},
                            {"InBounce", Ease::InBounce},      {"OutBounce", Ease::OutBounce},
                            {"InOutBounce", Ease::InOutBounce}});

namespace {

// Needs n of at least 1; anything lower still returns t.
float Pow(float t, int n) {
  float r = t;
  for (int i = 1; i < n; ++i) r *= t;
  return r;
}
float InPow(float t, int n) { return Pow(t, n); }
float OutPow(float t, int n) { return 1 - Pow(1 - t, n); }
// The factor 2^(n-1) makes the halves meet: for n = 3, 4 * 0.125 is 0.5. For n = 2, t = 0.25 gives
// 0.125 and t = 0.75 gives 0.875.
float InOutPow(float t, int n) {
  return t < 0.5f ? Pow(2, n - 1) * Pow(t, n) : 1 - Pow(-2 * t + 2, n) / 2;
}

// Four parabolas that touch 1 where they join, because k is d squared. Subtracting the middle of a
// piece centres its dip, so the lows are 0.75, 0.9375 and 0.984375.
float OutBounce(float t) {
  constexpr float k = 7.5625f, d = 2.75f;
  if (t < 1 / d) return k * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return k * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return k * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return k * t * t + 0.984375f;
}

}  // namespace

float EaseValue(Ease ease, float t) {
  // The ends are returned exactly because some formulas miss them: OutExpo would give 1 - 2^-10,
  // about 0.999, at t = 1. Mix in AnimateRunner.cpp also relies on an exact 1. Between the ends,
  // the Back and Elastic curves may leave the range 0 to 1.
  if (t <= 0) return 0;
  if (t >= 1) return 1;
  constexpr float s = kBackOvershoot;
  constexpr float elastic = 2 * kPi / 3;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
      return std::sin(t * kPi / 2);
    case Ease::InOutSine:
      return (1 - std::cos(kPi * t)) / 2;
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2 - t);
    case Ease::InOutQuad:
      return InOutPow(t, 2);
    case Ease::InCubic:
      return InPow(t, 3);
    case Ease::OutCubic:
      return OutPow(t, 3);
    case Ease::InOutCubic:
      return InOutPow(t, 3);
    case Ease::InQuart:
      return InPow(t, 4);
    case Ease::OutQuart:
      return OutPow(t, 4);
    case Ease::InOutQuart:
      return InOutPow(t, 4);
    case Ease::InQuint:
      return InPow(t, 5);
    case Ease::OutQuint:
      return OutPow(t, 5);
    case Ease::InOutQuint:
      return InOutPow(t, 5);
    case Ease::InExpo:
      return std::exp2(10 * t - 10);
    case Ease::OutExpo:
      return 1 - std::exp2(-10 * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::exp2(20 * t - 10) / 2 : (2 - std::exp2(-20 * t + 10)) / 2;
    case Ease::InCirc:
      return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc:
      return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2
                      : (std::sqrt(1 - (2 * t - 2) * (2 * t - 2)) + 1) / 2;
    case Ease::InBack:
      return t * t * ((s + 1) * t - s);
    // InBack mirrored, 1 - InBack(1 - t), with u = t - 1 absorbing the signs.
    case Ease::OutBack: {
      const float u = t - 1;
      return 1 + u * u * ((s + 1) * u + s);
    }
    case Ease::InOutBack: {
      constexpr float s2 = s * 1.525f;
      const float u = 2 * t;
      return u < 1 ? u * u * ((s2 + 1) * u - s2) / 2
                   : ((u - 2) * (u - 2) * ((s2 + 1) * (u - 2) + s2) + 2) / 2;
    }
    case Ease::InElastic:
      return -std::exp2(10 * t - 10) * std::sin((10 * t - 10.75f) * elastic);
    // The shift of 0.75 puts the sine at -1 for t = 0, so the curve starts from 0.
    case Ease::OutElastic:
      return std::exp2(-10 * t) * std::sin((10 * t - 0.75f) * elastic) + 1;
    case Ease::InOutElastic: {
      // At t = 0.5 the angle is -1.125 * k, a quarter turn back, so the sine is -1 and both halves
      // give 0.5.
      constexpr float k = 2 * kPi / 4.5f;
      return t < 0.5f ? -(std::exp2(20 * t - 10) * std::sin((20 * t - 11.125f) * k)) / 2
                      : std::exp2(-20 * t + 10) * std::sin((20 * t - 11.125f) * k) / 2 + 1;
    }
    case Ease::InBounce:
      return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      // At t = 0.25, OutBounce(0.5) is 0.765625, so the result is about 0.117.
      return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (1 + OutBounce(2 * t - 1)) / 2;
  }
  // Reached only by a value outside the cases above, which then plays as linear.
  return t;
}

}  // namespace engine
