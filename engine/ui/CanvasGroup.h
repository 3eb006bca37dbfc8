#pragma once
#include "engine/ui/Graphic.h"

namespace engine {

class SceneObject;
template <class T>
class TypeBuilder;

// Settings for a whole subtree: alpha multiplies into everything drawn below; interactable
// false switches off the selectables (buttons, sliders...) below; blocksRaycasts false lets
// the pointer pass through the subtree. ignoreParentGroups stops the groups above from
// reaching further down.
class CanvasGroup : public Component, public IAlphaTarget {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  float Alpha() const override { return alpha; }
  void SetAlpha(float a) override { alpha = a; }

  // The alpha the renderer multiplies into an object's graphics: every enabled group and
  // transition effect on the object and its parents (up to a group that ignores its
  // parents).
  static float EffectiveAlpha(const SceneObject& o);
  // Whether the groups on the object and above allow interaction / raycasts.
  static bool AllowsInteraction(const SceneObject& o);
  static bool AllowsRaycasts(const SceneObject& o);

  static void Describe(TypeBuilder<CanvasGroup>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
