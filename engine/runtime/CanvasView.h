#pragma once
#include "engine/core/Math.h"

namespace engine {

// Where the reference canvas (kWidth x kHeight canvas pixels, origin bottom-left, y up) sits
// in an output of some size (pixels, origin top-left, y down): scaled to fit whole, centred,
// with bars on the spare sides.
class CanvasView {
 public:
  // Whole output pixels (origin top-left, y down).
  struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PixelRect&) const = default;
  };

  static constexpr float kWidth = 1080;
  static constexpr float kHeight = 1920;

  CanvasView(int outputWidth, int outputHeight);

  float Scale() const { return _scale; }
  // Output pixels of a canvas point, and back.
  Vec2 ToOutput(Vec2 canvas) const;
  Vec2 ToCanvas(Vec2 output) const;

  // The largest whole-pixel rectangle of the canvas's shape inside an output, centred: what a
  // window shows the game in, the rest being bars.
  static PixelRect Fit(int outputWidth, int outputHeight);

 private:
  float _scale;
  Vec2 _offset;  // output position of the canvas's top-left corner
};

}  // namespace engine
