#pragma once
#include "engine/core/Math.h"

namespace engine {

// The layout rectangle of a user-interface object, in the canvas's reference units.
struct LayoutRect {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition;
  Vec2 sizeDelta{100, 100};
};

}  // namespace engine
