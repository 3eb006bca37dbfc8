#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/tween/IAlphaTarget.h"

namespace engine {

template <class T>
class TypeBuilder;

// Base of what a canvas draws: a colour (tint and alpha) and whether it catches the pointer.
// The renderer draws color × tint, with the alpha further multiplied by
// CanvasGroup::EffectiveAlpha of the object (canvas groups and transition effects above it).
class Graphic : public Component, public IAlphaTarget {
 public:
  Color color{1, 1, 1, 1};
  bool raycastTarget = true;
  // Written by a selectable's colour transition (pressed, disabled); not scene data.
  Color tint{1, 1, 1, 1};

  Color DrawColor() const;
  float Alpha() const override { return color.a; }
  void SetAlpha(float alpha) override { color.a = alpha; }

  static void Describe(TypeBuilder<Graphic>& t);

 protected:
  Graphic() = default;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
