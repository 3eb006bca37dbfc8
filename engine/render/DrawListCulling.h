#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/DrawList.h"

namespace engine {

class Picture;

// Drops the items of a draw list that cannot show: wholly off the screen, wholly
// transparent, or wholly under an opaque axis-aligned rectangle drawn later (a plain colour,
// or the opaque inside of a picture laid straight, such as a panel with rounded corners, at
// full alpha). Rectangles are judged one by one,
// other shapes by their item; what is dropped loses its indices, items keep their place. The
// test is conservative: what is dropped lies a pixel inside the rectangle that covers it
// (sides of it at the screen's edge reach beyond, where no pixel is). Items that draw only
// opaque pixels are marked so.
class DrawListCulling {
 public:
  // How many rectangles and other items were dropped.
  int Cull(DrawList& list, const ClipRect& screen);

 private:
  struct Known {
    std::weak_ptr<const Picture> picture;
    std::uint64_t version = 0;
    std::vector<ClipRect> boxes;  // uv, y down: parts with only opaque pixels
  };
  const std::vector<ClipRect>& OpaqueBoxes(const std::shared_ptr<const Picture>& picture);
  bool Hidden(const DrawList& list, int clip, int first, int count, const ClipRect& screen) const;
  void AddCover(const DrawList& list, int clip, int first, const ClipRect& inner,
                const ClipRect& screen);

  std::unordered_map<const Picture*, Known> _opacity;
  std::vector<ClipRect> _covers;
  std::vector<bool> _keep;
};

}  // namespace engine
