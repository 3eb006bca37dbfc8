#pragma once
#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class AspectRatioFitter;
class Canvas;
class CanvasGroup;
class ContentSizeFitter;
class Graphic;
class GridLayoutGroup;
class Mask;
class UiTransitionEffect;

// What the layout and pointer passes need to know of one scene object, kept beside it so they
// find it without searching its components. Pointers name live components only.
struct UiNode {
  // What the pointer's walk reads comes first, to share cache lines.
  std::uint32_t generation = 0;  // of the object's handle; a stale node reads as empty
  Graphic* graphic = nullptr;
  CanvasGroup* group = nullptr;
  Mask* mask = nullptr;
  Canvas* canvas = nullptr;
  UiTransitionEffect* effect = nullptr;
  AspectRatioFitter* fitter = nullptr;
  ContentSizeFitter* sizer = nullptr;
  GridLayoutGroup* grid = nullptr;
  // The local x, y the layout pass last wrote, to tell a move made elsewhere.
  Vec2 written;
  bool hasWritten = false;
};

}  // namespace engine
