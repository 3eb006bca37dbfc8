#pragma once
#include "engine/core/Math.h"

namespace engine {

// Where the reference canvas (kWidth x kHeight canvas pixels, origin bottom-left, y up) sits
// in an output of some size (pixels, origin top-left, y down): scaled to fit whole, centred,
// with bars on the spare sides.
class CanvasView {
 public:
  static constexpr float kWidth = 1080;
  static constexpr float kHeight = 1920;

  CanvasView(int outputWidth, int outputHeight);

  float Scale() const { return _scale; }
  // Output pixels of a canvas point, and back.
  Vec2 ToOutput(Vec2 canvas) const;
  Vec2 ToCanvas(Vec2 output) const;

 private:
  float _scale;
  Vec2 _offset;  // output position of the canvas's top-left corner
};

}  // namespace engine
