#pragma once
#include "engine/core/Component.h"

namespace engine {

template <class T>
class TypeBuilder;

// A show/hide effect over the object and everything below it: effectFactor 1 shows them
// untouched, 0 is fully hidden. It is drawn as a fade: the factor multiplies into the alpha
// (CanvasGroup::EffectiveAlpha includes it).
class UiTransitionEffect : public Component {
 public:
  float effectFactor = 1;

  float EffectFactor() const { return effectFactor; }
  void SetEffectFactor(float f) { effectFactor = f; }

  static void Describe(TypeBuilder<UiTransitionEffect>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
