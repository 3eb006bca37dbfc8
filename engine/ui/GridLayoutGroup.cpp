/*
 * Lays child rectangles out in a grid, writing their LayoutRect values and leaving the transforms
 * to the layout pass. Arrange collects the usable children, settles how many columns and rows they
 * need, aligns that block inside the padding and then gives each child a slot by its index. In the
 * layout pass it runs after the owner has been placed and before the children are, so they take up
 * the new places in the same pass. The enable and disable hooks keep UiNode::grid up to date,
 * which is how the pass finds the component.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiRegistry.h"

namespace engine {

ENGINE_REGISTER_ENUM(GridLayoutGroup::Corner,
                     {{"UpperLeft", GridLayoutGroup::Corner::UpperLeft},
                      {"UpperRight", GridLayoutGroup::Corner::UpperRight},
                      {"LowerLeft", GridLayoutGroup::Corner::LowerLeft},
                      {"LowerRight", GridLayoutGroup::Corner::LowerRight}});
ENGINE_REGISTER_ENUM(GridLayoutGroup::Axis, {{"Horizontal", GridLayoutGroup::Axis::Horizontal},
                                             {"Vertical", GridLayoutGroup::Axis::Vertical}});
ENGINE_REGISTER_ENUM(GridLayoutGroup::Constraint,
                     {{"Flexible", GridLayoutGroup::Constraint::Flexible},
                      {"FixedColumnCount", GridLayoutGroup::Constraint::FixedColumnCount},
                      {"FixedRowCount", GridLayoutGroup::Constraint::FixedRowCount}});

void GridLayoutGroup::Describe(TypeBuilder<GridLayoutGroup>& t) {
  t.Field("cellSize", &GridLayoutGroup::cellSize);
  t.Field("spacing", &GridLayoutGroup::spacing);
  t.Field("paddingLeft", &GridLayoutGroup::paddingLeft);
  t.Field("paddingRight", &GridLayoutGroup::paddingRight);
  t.Field("paddingTop", &GridLayoutGroup::paddingTop);
  t.Field("paddingBottom", &GridLayoutGroup::paddingBottom);
  t.Field("startCorner", &GridLayoutGroup::startCorner);
  t.Field("startAxis", &GridLayoutGroup::startAxis);
  t.Field("childAlignment", &GridLayoutGroup::childAlignment);
  t.Field("constraint", &GridLayoutGroup::constraint);
  t.Field("constraintCount", &GridLayoutGroup::constraintCount);
  t.Operation("Arrange", &GridLayoutGroup::Arrange);
}
ENGINE_REGISTER_TYPE(GridLayoutGroup);

void GridLayoutGroup::OnEnable() { UiRegistry::Track(&UiNode::grid, *this, true); }

void GridLayoutGroup::OnDisable() { UiRegistry::Track(&UiNode::grid, *this, false); }

void GridLayoutGroup::Arrange() {
  SceneObject& o = Owner();
  std::vector<SceneObject*> cells;
  for (const auto& child : o.Children())
    if (child->ActiveSelf() && !child->IsDestroyQueued() && child->Rect())
      cells.push_back(child.get());
  if (cells.empty()) return;
  const int n = static_cast<int>(cells.size());
  const Vec2 size = Layout::Size(o);
  const Vec2 inner{size.x - paddingLeft - paddingRight, size.y - paddingTop - paddingBottom};
  const Vec2 step = cellSize + spacing;

  // Cells per row and per column.
  int columns, rows;
  // n cells take n * cell + (n - 1) * gap, so one gap is added to the room before dividing. With
  // room 320, cell 100 and gap 10, 330 / 110 gives 3; the 0.001 keeps rounding from turning such
  // an exact fit into 2. At least one cell is reported even when none fits.
  auto fit = [](float room, float cell, float gap) {
    return std::max(1, static_cast<int>(std::floor((room + gap + 0.001f) / (cell + gap))));
  };
  if (constraint == Constraint::FixedColumnCount) {
    columns = std::max(1, constraintCount);
    // Division rounded up: 7 cells in 3 columns give (7 + 2) / 3 = 3 rows, the last one partly
    // filled.
    rows = (n + columns - 1) / columns;
  } else if (constraint == Constraint::FixedRowCount) {
    rows = std::max(1, constraintCount);
    columns = (n + rows - 1) / rows;
  } else if (startAxis == Axis::Horizontal) {
    // Capped at n so the block is no wider than the cells present and alignment acts on those.
    columns = std::min(n, fit(inner.x, cellSize.x, spacing.x));
    rows = (n + columns - 1) / columns;
  } else {
    rows = std::min(n, fit(inner.y, cellSize.y, spacing.y));
    columns = (n + rows - 1) / rows;
  }
  // The block of cells, placed in the inner area by the alignment.
  const Vec2 block{columns * cellSize.x + (columns - 1) * spacing.x,
                   rows * cellSize.y + (rows - 1) * spacing.y};
  const float left = paddingLeft + (inner.x - block.x) * AnchorX(childAlignment);
  const float top = paddingTop + (inner.y - block.y) * (1 - AnchorY(childAlignment));
  const bool fromRight = startCorner == Corner::UpperRight || startCorner == Corner::LowerRight;
  const bool fromBottom = startCorner == Corner::LowerLeft || startCorner == Corner::LowerRight;
  for (int i = 0; i < n; ++i) {
    int col, row;
    if (startAxis == Axis::Horizontal)
      col = i % columns, row = i / columns;
    else
      col = i / rows, row = i % rows;
    // Mirrors the slot: with 3 columns, column 0 becomes 2, so a short last row gathers at the
    // right.
    if (fromRight) col = columns - 1 - col;
    if (fromBottom) row = rows - 1 - row;
    LayoutRect& r = *cells[i]->Rect();
    // Both anchors on one point make the parent's size drop out: sizeDelta is then the whole cell
    // size, and y is negative going down from the top edge.
    r.anchorMin = r.anchorMax = {0, 1};
    r.sizeDelta = cellSize;
    // From the parent's top-left corner to the cell's pivot.
    r.anchoredPosition = {left + col * step.x + cellSize.x * r.pivot.x,
                          -(top + row * step.y + cellSize.y * (1 - r.pivot.y))};
    // The grid owns the cell's place: a move made elsewhere is not carried over.
    UiRegistry::Ensure(*cells[i]).hasWritten = false;
  }
}

}  // namespace engine
