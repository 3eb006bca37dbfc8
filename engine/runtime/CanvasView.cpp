/*
 * Maps points between the canvas and an output, and computes the matching whole-pixel rectangle.
 * The constructor fixes one scale and offset that both conversions share, while Fit works
 * separately in integers.
 */
#include "engine/runtime/CanvasView.h"

#include <algorithm>
#include <cmath>

namespace engine {

CanvasView::CanvasView(int outputWidth, int outputHeight) {
  const float w = static_cast<float>(std::max(outputWidth, 1));
  const float h = static_cast<float>(std::max(outputHeight, 1));
  // The smaller ratio makes both sides fit: a 1080x1080 output gives min(1, 0.5625), leaving bars
  // 236.25 wide. Sizes are raised to at least 1, so ToCanvas never divides by zero.
  _scale = std::min(w / kWidth, h / kHeight);
  _offset = {(w - kWidth * _scale) / 2, (h - kHeight * _scale) / 2};
}

Vec2 CanvasView::ToOutput(Vec2 canvas) const {
  return {_offset.x + canvas.x * _scale, _offset.y + (kHeight - canvas.y) * _scale};
}

Vec2 CanvasView::ToCanvas(Vec2 output) const {
  return {(output.x - _offset.x) / _scale, kHeight - (output.y - _offset.y) / _scale};
}

}  // namespace engine

namespace engine {

CanvasView::PixelRect CanvasView::Fit(int outputWidth, int outputHeight) {
  const int w = std::max(outputWidth, 1), h = std::max(outputHeight, 1);
  PixelRect r;
  // Wider than the canvas: full height, bars left and right; else full width.
  if (static_cast<double>(w) * kHeight > static_cast<double>(h) * kWidth) {
    r.height = h;
    // For 1080x1080 this is 607.5, rounded to 608, and x becomes 236. The clamp keeps at least one
    // pixel in very thin outputs.
    r.width = std::clamp(static_cast<int>(std::lround(h * kWidth / kHeight)), 1, w);
  } else {
    r.width = w;
    r.height = std::clamp(static_cast<int>(std::lround(w * kHeight / kWidth)), 1, h);
  }
  r.x = (w - r.width) / 2;
  r.y = (h - r.height) / 2;
  return r;
}

}  // namespace engine
