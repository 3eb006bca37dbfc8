/*
 * Turns presses and drags into a stepped 0..1 value and keeps the handle's anchors in line with
 * it. A pointer event goes through GrabOffset and ValueAt, both measuring with Along, and ends in
 * SetValue, which stores, redraws and then notifies. _grab is taken at the press or drag start and
 * has to be set before OnDrag uses it. _notified holds the last value announced or silently
 * accepted.
 */
#include "engine/ui/Scrollbar.h"

#include <cmath>

#include "engine/core/TypeBuilder.h"
#include "engine/ui/Layout.h"

namespace engine {
namespace {

bool Horizontal(SliderDirection d) {
  return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft;
}
bool Reversed(SliderDirection d) {
  return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom;
}

}  // namespace

void Scrollbar::Describe(TypeBuilder<Scrollbar>& t) {
  t.Base<Selectable>();
  t.Field("value", &Scrollbar::value);
  t.Field("size", &Scrollbar::size);
  t.Field("numberOfSteps", &Scrollbar::numberOfSteps);
  t.Field("direction", &Scrollbar::direction);
  t.Field("handleRect", &Scrollbar::handleRect);
  t.Field("onValueChanged", &Scrollbar::onValueChanged);
  t.Operation("SetValue", &Scrollbar::SetValue);
  t.Operation("SetValueWithoutNotify", &Scrollbar::SetValueWithoutNotify);
}
ENGINE_REGISTER_TYPE(Scrollbar);

float Scrollbar::Stepped(float v) const {
  v = Clamp01(v);
  // N steps leave N - 1 gaps: with 5 steps, 0.6 becomes round(2.4) / 4 = 0.5. A count of 1 or less
  // stays continuous, which also avoids dividing by zero.
  if (numberOfSteps > 1) {
    const float steps = static_cast<float>(numberOfSteps - 1);
    v = std::round(v * steps) / steps;
  }
  return v;
}

void Scrollbar::SetValue(float v) {
  v = Stepped(v);
  value = v;
  UpdateVisuals();
  // Compared with _notified, not the old value, because OnFrame calls in with the field already
  // changed. _notified is updated before the event, so a listener setting the same value again
  // stops here.
  if (v == _notified) return;
  _notified = v;
  onValueChanged.Invoke(v);
}

void Scrollbar::SetValueWithoutNotify(float v) {
  value = _notified = Stepped(v);
  UpdateVisuals();
}

bool Scrollbar::HandlesPointerEvent(PointerEventType type) const {
  return type == PointerEventType::BeginDrag || type == PointerEventType::Drag ||
         Selectable::HandlesPointerEvent(type);
}

// The bar's position of a screen point, 0 at the value-0 end, 1 at the other.
static float Along(const Scrollbar& bar, Vec2 screenPoint) {
  const SceneObject* area = &bar.Owner();
  // Measured in the handle's parent, since the handle's anchors are fractions of that rectangle.
  if (SceneObject* h = bar.handleRect.Get(); h && h->Parent()) area = h->Parent();
  const Vec2 at = Layout::NormalizedPoint(*area, screenPoint);
  const float t = Horizontal(bar.direction) ? at.x : at.y;
  return Reversed(bar.direction) ? 1 - t : t;
}

float Scrollbar::GrabOffset(Vec2 screenPoint) const {
  const float s = Clamp01(size);
  // The handle covers start to start + s: value 0.5 and size 0.2 give 0.4 to 0.6, so a press at
  // 0.45 holds it at 0.05.
  const float start = Clamp01(value) * (1 - s);
  const float t = Along(*this, screenPoint);
  // Taken beside the handle: it is held by its middle.
  return t >= start && t <= start + s ? t - start : s * 0.5f;
}

float Scrollbar::ValueAt(Vec2 screenPoint, float grabOffset) const {
  const float s = Clamp01(size);
  // A handle filling the bar has no travel, and the division below would be by zero.
  if (s >= 1) return value;
  return (Along(*this, screenPoint) - grabOffset) / (1 - s);
}

void Scrollbar::OnPointerDown(const PointerEvent& e) {
  Selectable::OnPointerDown(e);
  if (!IsInteractable()) return;
  // Taken before SetValue moves the handle.
  _grab = GrabOffset(e.position);
  const float s = Clamp01(size);
  const float start = Clamp01(value) * (1 - s);
  const float t = Along(*this, e.position);
  if (t < start || t > start + s) SetValue(ValueAt(e.position, _grab));
}

void Scrollbar::OnBeginDrag(const PointerEvent& e) {
  if (IsInteractable()) _grab = GrabOffset(e.pressPosition);
}

void Scrollbar::OnDrag(const PointerEvent& e) {
  if (IsInteractable()) SetValue(ValueAt(e.position, _grab));
}

void Scrollbar::UpdateVisuals() {
  SceneObject* h = handleRect.Get();
  if (!h) return;
  const float s = Clamp01(size);
  float lo = Clamp01(value) * (1 - s), hi = lo + s;
  // Mirrors the span for reversed directions: 0.2 to 0.4 becomes 0.6 to 0.8.
  if (Reversed(direction)) {
    const float l = 1 - hi;
    hi = 1 - lo;
    lo = l;
  }
  LayoutRect& r = h->EnsureRect();
  if (Horizontal(direction)) {
    r.anchorMin = {lo, 0};
    r.anchorMax = {hi, 1};
  } else {
    r.anchorMin = {0, lo};
    r.anchorMax = {1, hi};
  }
}

void Scrollbar::OnEnable() {
  Selectable::OnEnable();
  // Brings both into range together, so enabling raises no event.
  value = _notified = Stepped(value);
  UpdateVisuals();
}

void Scrollbar::OnFrame() {
  Selectable::OnFrame();
  if (value != _notified)
    SetValue(value);
  else
    UpdateVisuals();
}

}  // namespace engine
