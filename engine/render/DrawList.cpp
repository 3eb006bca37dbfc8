/*
 * Collects triangles in shared vertex and index arrays and cuts the indices into runs, one per
 * item. Both Add methods call ItemFor before appending indices, since a new item starts at the
 * current index count. Indices count from the start of the whole vertex array, so moving vertices
 * means rewriting them, as Compact does.
 */
#include "engine/render/DrawList.h"

#include <algorithm>

namespace engine {

// Rectangles that do not overlap give crossed sides: 0..10 with 20..30 gives left 20, right 10,
// which Empty() reports.
ClipRect ClipRect::Intersect(const ClipRect& o) const {
  return {std::max(left, o.left), std::max(bottom, o.bottom), std::min(right, o.right),
          std::min(top, o.top)};
}

void DrawList::Clear() {
  vertices.clear();
  indices.clear();
  items.clear();
  clips.clear();
}

void DrawList::Compact() {
  // Old vertex number to new one, -1 until first used, so a vertex shared by triangles is copied
  // once. Indices 4,5,6,4,6,7 become 0,1,2,0,2,3 if vertices 0 to 3 are unused.
  std::vector<int> moved(vertices.size(), -1);
  std::vector<DrawVertex> keptVertices;
  std::vector<int> keptIndices;
  keptVertices.reserve(vertices.size());
  keptIndices.reserve(indices.size());
  std::size_t out = 0;
  for (DrawItem& item : items) {
    if (item.indexCount <= 0) continue;
    const int first = static_cast<int>(keptIndices.size());
    for (int k = item.firstIndex; k < item.firstIndex + item.indexCount; ++k) {
      int& to = moved[static_cast<std::size_t>(indices[k])];
      if (to < 0) {
        to = static_cast<int>(keptVertices.size());
        keptVertices.push_back(vertices[static_cast<std::size_t>(indices[k])]);
      }
      keptIndices.push_back(to);
    }
    item.firstIndex = first;
    if (&items[out] != &item) items[out] = std::move(item);
    ++out;
  }
  items.resize(out);
  vertices.swap(keptVertices);
  indices.swap(keptIndices);
}

int DrawList::AddClip(const ClipRect& clip) {
  // Only the latest clip is compared; ItemFor compares rectangles by value, so equal ones under
  // different numbers can still share an item.
  if (!clips.empty() && clips.back() == clip) return static_cast<int>(clips.size()) - 1;
  clips.push_back(clip);
  return static_cast<int>(clips.size()) - 1;
}

DrawItem& DrawList::ItemFor(const std::shared_ptr<const Picture>& picture, int clip) {
  if (!items.empty()) {
    DrawItem& last = items.back();
    const bool sameClip =
        last.clip == clip || (last.clip >= 0 && clip >= 0 && clips[last.clip] == clips[clip]);
    // Only the last item may grow: its indices end the array, so its run stays unbroken and the
    // drawing order holds.
    if (last.picture == picture && sameClip) return last;
  }
  DrawItem& item = items.emplace_back();
  item.picture = picture;
  item.clip = clip;
  item.firstIndex = static_cast<int>(indices.size());
  return item;
}

void DrawList::AddQuad(const std::shared_ptr<const Picture>& picture,
                       const std::array<Vec2, 4>& corners, Vec2 uvTopLeft, Vec2 uvBottomRight,
                       Color color, int clip) {
  DrawItem& item = ItemFor(picture, clip);
  const int base = static_cast<int>(vertices.size());
  // The bottom corners take the lower edge's v, because v grows downwards while y grows upwards.
  vertices.push_back({corners[0], {uvTopLeft.x, uvBottomRight.y}, color});
  vertices.push_back({corners[1], {uvTopLeft.x, uvTopLeft.y}, color});
  vertices.push_back({corners[2], {uvBottomRight.x, uvTopLeft.y}, color});
  vertices.push_back({corners[3], {uvBottomRight.x, uvBottomRight.y}, color});
  for (int i : {0, 1, 2, 0, 2, 3}) indices.push_back(base + i);
  item.indexCount += 6;
}

void DrawList::AddTriangles(const std::shared_ptr<const Picture>& picture,
                            std::span<const DrawVertex> verts, std::span<const int> triangleIndices,
                            int clip) {
  // Leaves before ItemFor, so no item without indices is made.
  if (triangleIndices.empty()) return;
  DrawItem& item = ItemFor(picture, clip);
  const int base = static_cast<int>(vertices.size());
  vertices.insert(vertices.end(), verts.begin(), verts.end());
  for (int i : triangleIndices) indices.push_back(base + i);
  item.indexCount += static_cast<int>(triangleIndices.size());
}

}  // namespace engine
