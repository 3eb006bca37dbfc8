#pragma once
#include "engine/core/Component.h"

namespace engine {

template <class T>
class TypeBuilder;

// Clips everything below the object to its rectangle, for drawing and for the pointer (a
// point outside the rectangle misses the children). Switched on and off with the component's
// enabled flag. showMaskGraphic false hides the object's own graphic while it still clips.
class Mask : public Component {
 public:
  bool showMaskGraphic = true;

  // Whether this mask clips now (live and enabled).
  bool IsClipping() const { return IsActiveAndEnabled(); }

  static void Describe(TypeBuilder<Mask>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
