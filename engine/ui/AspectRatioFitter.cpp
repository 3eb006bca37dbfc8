/*
 * Resizes a rectangle so that its sides keep aspectRatio. While enabled, the fitter is noted in
 * UiRegistry under its object's node. Fit either derives one side from the other or takes both
 * from the parent's size.
 */
#include "engine/ui/AspectRatioFitter.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Layout.h"
#include "engine/ui/UiRegistry.h"

namespace engine {

ENGINE_REGISTER_ENUM(AspectRatioFitter::AspectMode,
                     {{"None", AspectRatioFitter::AspectMode::None},
                      {"WidthControlsHeight", AspectRatioFitter::AspectMode::WidthControlsHeight},
                      {"HeightControlsWidth", AspectRatioFitter::AspectMode::HeightControlsWidth},
                      {"FitInParent", AspectRatioFitter::AspectMode::FitInParent},
                      {"EnvelopeParent", AspectRatioFitter::AspectMode::EnvelopeParent}});

void AspectRatioFitter::Describe(TypeBuilder<AspectRatioFitter>& t) {
  t.Field("aspectMode", &AspectRatioFitter::aspectMode);
  t.Field("aspectRatio", &AspectRatioFitter::aspectRatio);
  t.Operation("SetAspectRatio", &AspectRatioFitter::SetAspectRatio);
}
ENGINE_REGISTER_TYPE(AspectRatioFitter);

void AspectRatioFitter::OnEnable() { UiRegistry::Track(&UiNode::fitter, *this, true); }

void AspectRatioFitter::OnDisable() { UiRegistry::Track(&UiNode::fitter, *this, false); }

void AspectRatioFitter::Fit() {
  SceneObject& o = Owner();
  // Written as !(ratio > 0) so that NaN is turned away along with zero and negative ratios, before
  // the divisions below.
  if (!o.Rect() || aspectMode == AspectMode::None || !(aspectRatio > 0)) return;
  const Vec2 size = Layout::Size(o);
  switch (aspectMode) {
    case AspectMode::WidthControlsHeight:
      Layout::SetHeight(o, size.x / aspectRatio);
      break;
    case AspectMode::HeightControlsWidth:
      Layout::SetWidth(o, size.y * aspectRatio);
      break;
    case AspectMode::FitInParent:
    case AspectMode::EnvelopeParent: {
      const SceneObject* parent = o.Parent();
      const Vec2 p = parent ? Layout::Size(*parent) : Vec2{};
      if (p.x <= 0 || p.y <= 0) return;
      // Parent 200 × 100, ratio 1: the parent is wider than the ratio, so FitInParent takes its
      // height (100 × 100) and EnvelopeParent its width (200 × 200).
      const bool widthLimits =
          (p.x / p.y > aspectRatio) == (aspectMode == AspectMode::EnvelopeParent);
      const Vec2 want = widthLimits ? Vec2{p.x, p.x / aspectRatio} : Vec2{p.y * aspectRatio, p.y};
      LayoutRect& r = *o.Rect();
      // With both anchors at one point, sizeDelta alone gives the size.
      r.anchorMin = r.anchorMax = {0.5f, 0.5f};
      r.anchoredPosition = {};
      r.sizeDelta = want;
      break;
    }
    case AspectMode::None:
      break;
  }
}

}  // namespace engine
