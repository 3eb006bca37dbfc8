/*
 * Scales a user interface from reference units to the screen. ScaleFactor works out the scale, and
 * Refresh gives a root canvas a rectangle of screen size divided by that scale, so scaling brings
 * it back to the full screen. Nested canvases are left alone.
 */
#include "engine/ui/Canvas.h"

#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiRegistry.h"
#include "engine/ui/UiWorld.h"

namespace engine {
namespace {

// Before the runtime knows the screen, the canvas is drawn at its reference size.
Vec2 ScreenSize(Vec2 reference) {
  if (Screen::Width() <= 0 || Screen::Height() <= 0) return reference;
  return {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
}

}  // namespace

void Canvas::Describe(TypeBuilder<Canvas>& t) {
  t.Field("referenceResolution", &Canvas::referenceResolution);
  t.Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
  t.Field("sortingOrder", &Canvas::sortingOrder);
}
ENGINE_REGISTER_TYPE(Canvas);

float Canvas::ScaleFactor() const {
  const Vec2 screen = ScreenSize(referenceResolution);
  // Both sides are divisors below, so a reference without area gives scale 1.
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
  // Matching in log space keeps a 2× wider and 2× shorter screen at scale 1 for match 0.5.
  const float w = std::log2(screen.x / referenceResolution.x);
  // A 2160 × 1920 screen against 1080 × 1920 gives w = 1 and h = 0: match 0 scales by 2, match 1
  // by 1, and 0.5 by about 1.41.
  const float h = std::log2(screen.y / referenceResolution.y);
  return std::exp2(Lerp(w, h, Clamp01(matchWidthOrHeight)));
}

bool Canvas::IsRootCanvas() const {
  // A canvas above counts while the registry holds it; OnDisable takes it out.
  for (const SceneObject* p = Owner().Parent(); p; p = p->Parent()) {
    const UiNode* n = UiRegistry::Find(*p);
    if (n && n->canvas) return false;
  }
  return true;
}

void Canvas::Refresh() {
  if (!IsRootCanvas()) return;
  const Vec2 screen = ScreenSize(referenceResolution);
  const float s = ScaleFactor();
  LayoutRect& r = Owner().EnsureRect();
  r.anchorMin = r.anchorMax = r.pivot = {0.5f, 0.5f};
  r.anchoredPosition = {};
  r.sizeDelta = screen / s;
  Owner().SetLocalScale({s, s, 1});
  Owner().SetPosition({screen.x * 0.5f, screen.y * 0.5f, Owner().Position().z});
}

void Canvas::OnEnable() {
  UiRegistry::Track(&UiNode::canvas, *this, true);
  UiWorld::Current().Add(*this);
  // Code starting with the scene reads laid-out positions.
  Refresh();
  // The children are laid out against the rectangle Refresh has just set, so this comes second.
  if (IsRootCanvas()) Layout::Refresh(Owner());
}

void Canvas::OnDisable() {
  UiRegistry::Track(&UiNode::canvas, *this, false);
  UiWorld::Remove(*this);
}

}  // namespace engine
