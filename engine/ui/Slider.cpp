/*
 * Maps a pointer position to a value in the slider's range and shows that value through the
 * anchors of the fill and handle. Presses and drags go through FollowPointer and
 * SetNormalizedValue to SetValue, which clamps, stores, redraws and then notifies. _notified is
 * the last value announced or silently accepted, and OnFrame compares the field against it.
 */
#include "engine/ui/Slider.h"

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

ENGINE_REGISTER_ENUM(SliderDirection, {{"LeftToRight", SliderDirection::LeftToRight},
                                       {"RightToLeft", SliderDirection::RightToLeft},
                                       {"BottomToTop", SliderDirection::BottomToTop},
                                       {"TopToBottom", SliderDirection::TopToBottom}});

void Slider::Describe(TypeBuilder<Slider>& t) {
  t.Base<Selectable>();
  t.Field("minValue", &Slider::minValue);
  t.Field("maxValue", &Slider::maxValue);
  t.Field("wholeNumbers", &Slider::wholeNumbers);
  t.Field("value", &Slider::value);
  t.Field("direction", &Slider::direction);
  t.Field("fillRect", &Slider::fillRect);
  t.Field("handleRect", &Slider::handleRect);
  t.Field("onValueChanged", &Slider::onValueChanged);
  t.Operation("SetValue", &Slider::SetValue);
  t.Operation("SetValueWithoutNotify", &Slider::SetValueWithoutNotify);
}
ENGINE_REGISTER_TYPE(Slider);

float Slider::Clamped(float v) const {
  // The ends are sorted because minValue may be the larger one, which makes the slider run
  // downwards.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = Clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
  v = Clamped(v);
  value = v;
  UpdateVisuals();
  // A repeat of the last announced value redraws but raises no event. A listener that sets the
  // same value again also stops here, as _notified is updated first.
  if (v == _notified) return;
  _notified = v;
  onValueChanged.Invoke(v);
}

void Slider::SetValueWithoutNotify(float v) {
  // Moving _notified along keeps OnFrame from announcing this value later.
  value = _notified = Clamped(v);
  UpdateVisuals();
}

float Slider::NormalizedValue() const {
  // Equal ends would divide zero by zero below.
  if (maxValue == minValue) return 0;
  // Uses the unsorted ends, so a range of 10 to 0 puts 7.5 at -2.5 / -10 = 0.25.
  return Clamp01((value - minValue) / (maxValue - minValue));
}

void Slider::SetNormalizedValue(float n) { SetValue(Lerp(minValue, maxValue, Clamp01(n))); }

bool Slider::HandlesPointerEvent(PointerEventType type) const {
  // Taking the drag keeps a scroll view around the slider still while it slides.
  return type == PointerEventType::BeginDrag || type == PointerEventType::Drag ||
         Selectable::HandlesPointerEvent(type);
}

void Slider::OnPointerDown(const PointerEvent& e) {
  // The base goes first to record the press for the tint.
  Selectable::OnPointerDown(e);
  if (IsInteractable()) FollowPointer(e.position);
}

void Slider::OnDrag(const PointerEvent& e) {
  if (IsInteractable()) FollowPointer(e.position);
}

void Slider::FollowPointer(Vec2 screenPoint) {
  // The handle (or fill) moves within its parent: that is the slide area.
  const SceneObject* area = &Owner();
  // The handle's parent is preferred, then the fill's, then the slider's own rectangle.
  if (SceneObject* h = handleRect.Get(); h && h->Parent())
    area = h->Parent();
  else if (SceneObject* f = fillRect.Get(); f && f->Parent())
    area = f->Parent();
  const Vec2 at = Layout::NormalizedPoint(*area, screenPoint);
  // Clamped, so a pointer dragged past either end holds the value at that end.
  float n = Clamp01(Horizontal(direction) ? at.x : at.y);
  if (Reversed(direction)) n = 1 - n;
  SetNormalizedValue(n);
}

void Slider::UpdateVisuals() {
  const float n = NormalizedValue();
  const int axis = Horizontal(direction) ? 0 : 1;
  auto set = [axis](Vec2& v, float x) { (axis == 0 ? v.x : v.y) = x; };
  if (SceneObject* f = fillRect.Get()) {
    LayoutRect& r = f->EnsureRect();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    // The fill grows from the value-0 end: at n = 0.3 it spans 0 to 0.3, or 0.7 to 1 when
    // reversed.
    if (Reversed(direction))
      set(r.anchorMin, 1 - n);
    else
      set(r.anchorMax, n);
  }
  if (SceneObject* h = handleRect.Get()) {
    LayoutRect& r = h->EnsureRect();
    r.anchorMin = {0, 0};
    r.anchorMax = {1, 1};
    // Both anchors meet at this point along the axis, so the handle is placed there and not
    // stretched like the fill.
    const float at = Reversed(direction) ? 1 - n : n;
    set(r.anchorMin, at);
    set(r.anchorMax, at);
  }
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  // Enabling accepts the current value silently.
  value = _notified = Clamped(value);
  UpdateVisuals();
}

void Slider::OnFrame() {
  // The visuals are refreshed below even when the value is unchanged, which picks up edits to the
  // range, direction or rectangles.
  Selectable::OnFrame();
  // A value written straight into the field is announced here.
  if (value != _notified)
    SetValue(value);
  else
    UpdateVisuals();
}

}  // namespace engine
