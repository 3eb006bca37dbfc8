/*
 * Keeps rectangles with their transforms and answers whether a point hits them. Add stores an
 * entry and its screen box at the same index of two parallel vectors, so both must grow together.
 * Hits tries the cheap box first, then the exact rectangle, then the masks above.
 */
#include "engine/ui/RaycastSnapshot.h"

#include <algorithm>

namespace engine {

void RaycastSnapshot::Clear() {
  entries.clear();
  boxes.clear();
  canvases.clear();
  built = false;
}

void RaycastSnapshot::Finish() {
  std::stable_sort(canvases.begin(), canvases.end(), [](const Range& a, const Range& b) {
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    // Ties compare sibling indices from the root down, so {0, 2} comes before {0, 1}.
    return a.hierarchy > b.hierarchy;
  });
  built = true;
}

int RaycastSnapshot::Add(Entry e) {
  const Affine2& m = e.world;
  const Vec2 corners[4] = {m.Apply({e.x0, e.y0}), m.Apply({e.x0 + e.width, e.y0}),
                           m.Apply({e.x0, e.y0 + e.height}),
                           m.Apply({e.x0 + e.width, e.y0 + e.height})};
  Box b{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (const Vec2& c : corners) {
    b.minX = std::min(b.minX, c.x), b.maxX = std::max(b.maxX, c.x);
    b.minY = std::min(b.minY, c.y), b.maxY = std::max(b.maxY, c.y);
  }
  e.turned = m.b != 0 || m.c != 0;
  entries.push_back(e);
  boxes.push_back(b);
  return static_cast<int>(entries.size()) - 1;
}

bool RaycastSnapshot::Inside(int entry, Vec2 p) const {
  if (!InBox(entry, p)) return false;
  const Entry& e = entries[entry];
  // Without rotation the box is the rectangle itself, and the inversion can be skipped.
  if (!e.turned) return true;
  const Affine2& m = e.world;
  Vec2 local;
  if (!m.Invert(p, &local)) return false;
  return local.x >= e.x0 && local.x <= e.x0 + e.width && local.y >= e.y0 &&
         local.y <= e.y0 + e.height;
}

bool RaycastSnapshot::Hits(int entry, Vec2 point) const {
  if (!Inside(entry, point)) return false;
  // Each mask entry names the next one above it; the walk ends at -1, so the links must not form a
  // loop.
  for (int m = entries[entry].mask; m >= 0; m = entries[m].mask)
    if (!Inside(m, point)) return false;
  return true;
}

}  // namespace engine
