/*
 * Finds links in marked-up text, by screen point or by index. Nothing is cached: each query parses
 * or lays out the current text again, so results follow text changes at once, but calls in a tight
 * loop cost accordingly.
 */
#include "engine/ui/RichText.h"

#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/FontCache.h"
#include "engine/render/TextLayout.h"
#include "engine/render/TextMarkup.h"
#include "engine/ui/Layout.h"

namespace engine {

void RichText::Describe(TypeBuilder<RichText>& t) { t.Base<TextGraphic>(); }
ENGINE_REGISTER_TYPE(RichText);

int RichText::FindIntersectingLink(Vec2 screenPoint) const {
  const SceneObject& o = Owner();
  if (!o.Rect() || text.empty()) return -1;
  const Vec2 local = Layout::ScreenToLocal(o, screenPoint);
  const UiRect r = Layout::LocalRect(o);
  // Set as it is drawn: the same style in the same box.
  const TextLayout layout(text, Style(), r.Size(), FontCache::Shared());
  // The layout's box runs down from its top-left corner.
  return layout.LinkAt({local.x - r.x, r.YMax() - local.y});
}

std::string RichText::LinkId(int index) const {
  // A default style will do, since only the link list is read from the result.
  TextStyle style;
  style.richText = true;
  const MarkedText marked = TextMarkup::Parse(text, style);
  if (index < 0 || index >= static_cast<int>(marked.links.size())) return {};
  return marked.links[index];
}

int RichText::LinkCount() const {
  TextStyle style;
  style.richText = true;
  return static_cast<int>(TextMarkup::Parse(text, style).links.size());
}

}  // namespace engine
