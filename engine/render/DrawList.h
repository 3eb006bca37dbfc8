#pragma once
#include <array>
#include <memory>
#include <span>
#include <vector>

#include "engine/assets/Picture.h"
#include "engine/core/Math.h"

namespace engine {

// Positions are screen pixels, origin bottom-left, y up (as world positions under a canvas).
// Texture coordinates are 0..1 from the picture's top-left. Colours are straight (not
// premultiplied) and multiply the picture.
struct DrawVertex {
  Vec2 position;
  Vec2 uv;
  Color color;
};

// An axis-aligned clip in screen pixels, y up.
struct ClipRect {
  float left = 0, bottom = 0, right = 0, top = 0;
  bool Empty() const { return right <= left || top <= bottom; }
  ClipRect Intersect(const ClipRect& o) const;
  friend bool operator==(const ClipRect&, const ClipRect&) = default;
};

// Triangles that share one picture (none: plain colour) and one clip.
struct DrawItem {
  std::shared_ptr<const Picture> picture;
  int clip = -1;  // index into DrawList::clips, -1 for none
  int firstIndex = 0, indexCount = 0;
  // Every pixel it draws is opaque (set by culling): it may be drawn without blending, which a
  // software rasteriser does several times faster.
  bool opaque = false;
};

// One frame's drawing, in order: what the scene walk produces and the renderer executes.
// Consecutive triangles with the same picture and clip share an item.
class DrawList {
 public:
  Color background{0, 0, 0, 1};
  std::vector<DrawVertex> vertices;
  std::vector<int> indices;
  std::vector<DrawItem> items;
  std::vector<ClipRect> clips;

  void Clear();
  // Keeps only what items draw: empty items go, and vertices and indices nobody uses, so two
  // lists that draw the same compare the same.
  void Compact();
  int AddClip(const ClipRect& clip);
  // Corners in order bottom-left, top-left, top-right, bottom-right (Layout::WorldCorners'
  // order); uv the picture's part from its top-left and bottom-right.
  void AddQuad(const std::shared_ptr<const Picture>& picture, const std::array<Vec2, 4>& corners,
               Vec2 uvTopLeft, Vec2 uvBottomRight, Color color, int clip);
  // A triangle list over `verts`, indices into it.
  void AddTriangles(const std::shared_ptr<const Picture>& picture,
                    std::span<const DrawVertex> verts, std::span<const int> triangleIndices,
                    int clip);

 private:
  DrawItem& ItemFor(const std::shared_ptr<const Picture>& picture, int clip);
};

}  // namespace engine
