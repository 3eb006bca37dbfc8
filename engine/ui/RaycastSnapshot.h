#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Affine2.h"

namespace engine {

// What the pointer can hit, as the layout pass left it: every active graphic and clipping
// mask under the root canvases in drawing order, with its screen transform and rectangle.
// Raycasts read it instead of walking the objects; the event system checks what it finds
// against the live objects and has the pass run again when the copy turns out old.
class RaycastSnapshot {
 public:
  // The screen box around an entry's rectangle, kept apart so a raycast's scan reads little.
  struct Box {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
  };
  struct Entry {
    bool turned = false;  // rotated: the box is larger than the rectangle
    Affine2 world;
    float x0 = 0, y0 = 0, width = 0, height = 0;  // the rectangle in the object's space
    ObjectHandle object;
    int mask = -1;  // the entry of the nearest clipping mask above, or −1
    bool graphic = false;
    bool clips = false;
    bool blocked = false;  // under a canvas group that lets raycasts through
  };
  // One root canvas's entries, [begin, end).
  struct Range {
    int begin = 0, end = 0;
    int sortingOrder = 0;
    std::vector<int> hierarchy;  // sibling indices from the scene down, for ties
  };

  std::vector<Entry> entries;
  std::vector<Box> boxes;       // one per entry
  std::vector<Range> canvases;  // the one drawn last first
  std::uint64_t registryVersion = 0;
  bool built = false;

  void Clear();
  // Adds an entry, its screen box taken from its transform and rectangle.
  int Add(Entry e);
  // After the pass: canvases in the order the pointer meets them.
  void Finish();
  // Whether the point falls in the entry's screen box (a quick test), on its rectangle, and
  // on the rectangle of every mask above it.
  bool InBox(int entry, Vec2 p) const {
    const Box& b = boxes[entry];
    return p.x >= b.minX && p.x <= b.maxX && p.y >= b.minY && p.y <= b.maxY;
  }
  bool Inside(int entry, Vec2 point) const;
  bool Hits(int entry, Vec2 point) const;
};

}  // namespace engine
