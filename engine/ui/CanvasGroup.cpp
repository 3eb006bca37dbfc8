/*
 * Lets a group rule the subtree below it. Nothing is stored on the children: each query climbs
 * from the object to the root through UiRegistry, so changed settings count at the next query.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/UiRegistry.h"
#include "engine/ui/UiTransitionEffect.h"

namespace engine {

void CanvasGroup::Describe(TypeBuilder<CanvasGroup>& t) {
  t.Field("alpha", &CanvasGroup::alpha);
  t.Field("interactable", &CanvasGroup::interactable);
  t.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
  t.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
  t.Operation("SetAlpha", &CanvasGroup::SetAlpha);
}
ENGINE_REGISTER_TYPE(CanvasGroup);

void CanvasGroup::OnEnable() { UiRegistry::Track(&UiNode::group, *this, true); }

void CanvasGroup::OnDisable() { UiRegistry::Track(&UiNode::group, *this, false); }

float CanvasGroup::EffectiveAlpha(const SceneObject& o) {
  float a = 1;
  for (const SceneObject* p = &o; p; p = p->Parent()) {
    const UiNode* n = UiRegistry::Find(*p);
    if (!n) continue;
    if (n->effect) a *= Clamp01(n->effect->effectFactor);
    if (n->group) {
      // The group's own alpha counts before the climb may stop. A group at 0.5 under one at 0.8
      // gives 0.4, or 0.5 if the inner one ignores its parents.
      a *= Clamp01(n->group->alpha);
      if (n->group->ignoreParentGroups) break;
    }
  }
  return a;
}

bool CanvasGroup::AllowsInteraction(const SceneObject& o) {
  for (const SceneObject* p = &o; p; p = p->Parent()) {
    const UiNode* n = UiRegistry::Find(*p);
    if (!n || !n->group) continue;
    // Tested before ignoreParentGroups, so a group that ignores its parents can still refuse for
    // itself.
    if (!n->group->interactable) return false;
    if (n->group->ignoreParentGroups) break;
  }
  return true;
}

bool CanvasGroup::AllowsRaycasts(const SceneObject& o) {
  for (const SceneObject* p = &o; p; p = p->Parent()) {
    const UiNode* n = UiRegistry::Find(*p);
    if (!n || !n->group) continue;
    if (!n->group->blocksRaycasts) return false;
    if (n->group->ignoreParentGroups) break;
  }
  return true;
}

}  // namespace engine
