/*
 * Sizes a rectangle to its text. Fit takes the string and style from an enabled Text or RichText,
 * measures them with TextLayout and writes the preferred size to the chosen axes. The last
 * measurement is kept in _last with the inputs it came from, so a repeated Fit with equal inputs
 * skips the measuring.
 */
#include "engine/ui/ContentSizeFitter.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/FontCache.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRegistry.h"

namespace engine {

ENGINE_REGISTER_ENUM(ContentSizeFitter::FitMode,
                     {{"Unconstrained", ContentSizeFitter::FitMode::Unconstrained},
                      {"PreferredSize", ContentSizeFitter::FitMode::PreferredSize}});

void ContentSizeFitter::Describe(TypeBuilder<ContentSizeFitter>& t) {
  t.Field("horizontalFit", &ContentSizeFitter::horizontalFit);
  t.Field("verticalFit", &ContentSizeFitter::verticalFit);
  t.Operation("Fit", &ContentSizeFitter::Fit);
}
ENGINE_REGISTER_TYPE(ContentSizeFitter);

void ContentSizeFitter::OnEnable() {
  // Clearing sets the width to -1, which matches no ordinary width, so the next Fit measures
  // afresh.
  _last = {};
  UiRegistry::Track(&UiNode::sizer, *this, true);
}

void ContentSizeFitter::OnDisable() { UiRegistry::Track(&UiNode::sizer, *this, false); }

void ContentSizeFitter::Fit() {
  SceneObject& o = Owner();
  const bool fitWidth = horizontalFit == FitMode::PreferredSize;
  const bool fitHeight = verticalFit == FitMode::PreferredSize;
  if (!o.Rect() || (!fitWidth && !fitHeight)) return;
  const std::string* text = nullptr;
  TextStyle style;
  // An enabled Text wins over a RichText on the same object.
  if (const auto* t = o.GetComponent<Text>(); t && t->IsActiveAndEnabled()) {
    text = &t->text;
    style = t->Style();
  } else if (const auto* r = o.GetComponent<RichText>(); r && r->IsActiveAndEnabled()) {
    text = &r->text;
    style = r->Style();
  }
  if (!text) return;
  // A width set by the fit itself lets the text run on one line.
  const float width = fitWidth ? 1e9f : Layout::Size(o).x;
  // Packs the switches into one number to compare: fitting the width of wrapped text gives 1 | 4 =
  // 5, and the font style sits above these four bits.
  const int flags = (fitWidth ? 1 : 0) | (fitHeight ? 2 : 0) | (style.wrap ? 4 : 0) |
                    (style.richText ? 8 : 0) | (static_cast<int>(style.fontStyle) << 4);
  if (_last.width != width || _last.text != *text || _last.fontSize != style.fontSize ||
      _last.lineSpacing != style.lineSpacing || _last.flags != flags) {
    const TextLayout layout(*text, style, {width, 1e9f}, FontCache::Shared());
    _last = {*text, style.fontSize, style.lineSpacing,
             width, flags,          {layout.PreferredWidth(), layout.PreferredHeight()}};
  }
  // Written even when nothing was measured, so a side changed elsewhere since gets its fitted
  // length back.
  if (fitWidth) Layout::SetWidth(o, _last.size.x);
  if (fitHeight) Layout::SetHeight(o, _last.size.y);
}

}  // namespace engine
