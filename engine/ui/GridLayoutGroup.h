#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/TextAnchor.h"

namespace engine {

template <class T>
class TypeBuilder;

// Places the object's active children with rectangles in a grid of cellSize cells with
// spacing between them, inside the padding, filling rows (or columns) from startCorner;
// the block of cells sits in the rectangle by childAlignment. With Flexible the row holds as
// many cells as fit; FixedColumnCount / FixedRowCount use constraintCount. Children get
// top-left anchors and the cell size. Runs in the layout pass.
class GridLayoutGroup : public Component {
 public:
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class Axis { Horizontal, Vertical };
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

  Vec2 cellSize{100, 100};
  Vec2 spacing;
  float paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
  Corner startCorner = Corner::UpperLeft;
  Axis startAxis = Axis::Horizontal;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;

  void SetCellSize(Vec2 size) { cellSize = size; }
  void SetSpacing(Vec2 s) { spacing = s; }
  // Arranges the children now (the layout pass does it every frame).
  void Arrange();

  static void Describe(TypeBuilder<GridLayoutGroup>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
