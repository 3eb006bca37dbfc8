#include "engine/runtime/CanvasView.h"

#include <algorithm>

namespace engine {

CanvasView::CanvasView(int outputWidth, int outputHeight) {
  const float w = static_cast<float>(std::max(outputWidth, 1));
  const float h = static_cast<float>(std::max(outputHeight, 1));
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
