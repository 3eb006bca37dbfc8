#pragma once
#include <cstdint>

namespace engine {

// Easing curves, named as scene data names them ("OutQuad"). Tweens that name none use
// OutQuad; the older table-driven animations (Animate) default to OutExpo.
enum class Ease : std::uint8_t {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InBack,
  OutBack,
  InOutBack,
  InElastic,
  OutElastic,
  InOutElastic,
  InBounce,
  OutBounce,
  InOutBounce,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;
inline constexpr float kBackOvershoot = 1.70158f;

// The eased fraction for a time fraction t in [0, 1]; exactly 0 at 0 and 1 at 1.
float EaseValue(Ease ease, float t);

}  // namespace engine
