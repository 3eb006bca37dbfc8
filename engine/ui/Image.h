#pragma once
#include <memory>

#include "engine/assets/Picture.h"
#include "engine/ui/Graphic.h"

namespace engine {

// A picture stretched over the object's rectangle, tinted by color. Without a picture it is
// a plain rectangle of its colour.
//
// Filled images show a part of the picture by fillAmount (0..1):
//   Horizontal: fillOrigin 0 fills from the left, 1 from the right.
//   Vertical:   0 from the bottom, 1 from the top.
//   Radial360:  a sweep around the centre starting at 0 bottom, 1 right, 2 top, 3 left,
//               clockwise or not by fillClockwise.
// preserveAspect keeps the picture's proportions inside the rectangle (centred).
class Image : public Graphic {
 public:
  enum class Type { Simple, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };

  std::shared_ptr<const Picture> sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;
  float fillAmount = 1;
  bool preserveAspect = false;

  // Pictures made at run time (video frames) are shown this way; a picture that changes
  // bumps its version.
  void SetPicture(std::shared_ptr<const Picture> picture) { sprite = std::move(picture); }
  // The picture's size in pixels; zero without one.
  Vec2 NativeSize() const;
  // Resizes the rectangle to the picture's pixel size.
  void SetNativeSize();

  static void Describe(TypeBuilder<Image>& t);
};

}  // namespace engine
