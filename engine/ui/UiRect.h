/*
 * A plain value type for UI geometry that stores a corner and a size and works out the far edges,
 * the centre and the hit test from them on each call.
 */
#pragma once
#include "engine/core/Math.h"

namespace engine {

// An axis-aligned rectangle: the lower-left corner and the size.
struct UiRect {
  float x = 0, y = 0, width = 0, height = 0;

  float XMin() const { return x; }
  float YMin() const { return y; }
  float XMax() const { return x + width; }
  float YMax() const { return y + height; }
  Vec2 Min() const { return {x, y}; }
  Vec2 Max() const { return {x + width, y + height}; }
  Vec2 Size() const { return {width, height}; }
  Vec2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Edges included.
  bool Contains(Vec2 p) const {
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
  // Compares the four floats exactly, so a rounding difference makes two rectangles unequal.
  friend constexpr bool operator==(const UiRect&, const UiRect&) = default;
};

}  // namespace engine
