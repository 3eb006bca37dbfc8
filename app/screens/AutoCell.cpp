/*
 * Sizes a grid's square cells from the shorter side of its container, with spacing in proportion
 * to the cell. Recalculate uses a fixed divisor and Recount one taken from the child count; both
 * write the same grid settings, so the later call wins.
 */
#include "app/screens/AutoCell.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Layout.h"

bool AutoCell::Measure(float& shorter) const {
  const char* missing = !rect ? "rect" : (!glg ? "glg" : nullptr);
  // The rectangle is asked for only once both references are known to be set, since a null rect
  // must not be dereferenced.
  if (!missing && !rect->Rect()) missing = "rect (no layout rectangle)";
  if (missing) {
    engine::Log::Warning(fmt::format("AutoCell on {}: {} is not set", Owner().Path(), missing));
    return false;
  }
  const engine::Vec2 size = engine::Layout::Size(*rect);
  shorter = std::min(size.x, size.y);
  return true;
}

void AutoCell::Recalculate() {
  float m = 0;
  if (!Measure(m)) return;
  // A side of 352 gives cells of 100 with gaps of 10, so three cells and two gaps take 320.
  const float cell = m / 3.52f;
  glg->SetCellSize({cell, cell});
  glg->SetSpacing({0.1f * cell, 0.1f * cell});
}

void AutoCell::Recount() {
  float m = 0;
  if (!Measure(m)) return;
  // One child is left out of the count: 10 children give a root of 9 and 3 cells per row, 11 give
  // 4.
  const int n = Owner().ChildCount();
  // With fewer than two children the grid holds one cell per row rather than dividing by zero.
  const int k = n < 2 ? 1 : static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n - 1))));
  const float cell = m / static_cast<float>(k);
  glg->SetCellSize({cell, cell});
  glg->SetSpacing({0.1f * cell, 0.3f * cell});
}

void AutoCell::Describe(engine::TypeBuilder<AutoCell>& t) {
  t.Field("rect", &AutoCell::rect);
  t.Field("glg", &AutoCell::glg);
  t.Operation("Recount", &AutoCell::Recount);
  // The registered name is spelled differently from the method, and bindings have to use this
  // spelling.
  t.Operation("recaclulate", &AutoCell::Recalculate);
}

ENGINE_REGISTER_TYPE(AutoCell);
