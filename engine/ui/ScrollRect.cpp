/*
 * Moves a content object inside a view by drag, wheel, inertia, spring and scrollbars. Positions
 * and bounds are compared in the space of the content's parent, and Offset gives the correction
 * that the other paths build on. Pointer handlers move the content directly, while OnFrame takes
 * in scrollbar changes, coasts or springs, samples the drag speed and finally writes the bars.
 * _syncing and _lastSynced keep content and bars from driving each other in a circle.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Affine2.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Scrollbar.h"

namespace engine {
namespace {

float& Axis(Vec2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(Vec2 v, int axis) { return axis == 0 ? v.x : v.y; }

// Pulling past an edge moves the content less and less, never more than the view's size.
float RubberDelta(float overStretching, float viewSize) {
  // Without a view size the division below would have no meaning.
  if (viewSize <= 0) return 0;
  // With a view of 100, an overstretch of 100 gives (1 - 1/1.55) * 100, about 35, and the sign
  // follows the overstretch.
  return (1 - 1 / (std::abs(overStretching) * 0.55f / viewSize + 1)) * viewSize *
         (overStretching < 0 ? -1.0f : 1.0f);
}

// A critically damped spring towards `target` that arrives in about `smoothTime` seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // The floor keeps omega finite when the smoothing time is 0.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2 / smoothTime;
  const float x = omega * dt;
  const float exp = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * exp;
  float out = target + (change + temp) * exp;
  // True when the step went past the target, or when there was nothing left to cover. The value
  // then lands on the target and the velocity becomes 0.
  if ((target - current > 0) == (out > target)) {
    out = target;
    velocity = dt > 0 ? (out - target) / dt : 0;
  }
  return out;
}

}  // namespace

ENGINE_REGISTER_ENUM(ScrollRect::MovementType,
                     {{"Unrestricted", ScrollRect::MovementType::Unrestricted},
                      {"Elastic", ScrollRect::MovementType::Elastic},
                      {"Clamped", ScrollRect::MovementType::Clamped}});

void ScrollRect::Describe(TypeBuilder<ScrollRect>& t) {
  t.Field("content", &ScrollRect::content);
  t.Field("viewport", &ScrollRect::viewport);
  t.Field("horizontal", &ScrollRect::horizontal);
  t.Field("vertical", &ScrollRect::vertical);
  t.Field("movementType", &ScrollRect::movementType);
  t.Field("elasticity", &ScrollRect::elasticity);
  t.Field("inertia", &ScrollRect::inertia);
  t.Field("scrollSensitivity", &ScrollRect::scrollSensitivity);
  t.Field("decelerationRate", &ScrollRect::decelerationRate);
  t.Field("horizontalScrollbar", &ScrollRect::horizontalScrollbar);
  t.Field("verticalScrollbar", &ScrollRect::verticalScrollbar);
  t.Field("onValueChanged", &ScrollRect::onValueChanged);
  t.Operation("SetVerticalNormalizedPosition", &ScrollRect::SetVerticalNormalizedPosition);
  t.Operation("SetHorizontalNormalizedPosition", &ScrollRect::SetHorizontalNormalizedPosition);
  t.Operation("StopMovement", &ScrollRect::StopMovement);
}
ENGINE_REGISTER_TYPE(ScrollRect);

SceneObject* ScrollRect::Viewport() const {
  if (SceneObject* v = viewport.Get()) return v;
  return &Owner();
}

Vec2 ScrollRect::ContentPosition() const {
  const SceneObject* c = content.Get();
  return c ? Layout::LocalXY(*c) : Vec2{};
}

void ScrollRect::SetContentPosition(Vec2 p) {
  SceneObject* c = content.Get();
  // OnFrame comes through here even when nothing moved; the comparison keeps onValueChanged from
  // firing each frame.
  if (!c || p == ContentPosition()) return;
  Layout::MoveTo(*c, p);
  onValueChanged.Invoke();
}

bool ScrollRect::ScreenToParent(Vec2 screenPoint, Vec2* out) const {
  const SceneObject* c = content.Get();
  if (!c) return false;
  // A content without a parent is placed in screen space directly, so the point needs no
  // conversion.
  if (!c->Parent()) {
    *out = screenPoint;
    return true;
  }
  return Affine2::World(*c->Parent()).Invert(screenPoint, out);
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
  const SceneObject* view = Viewport();
  const SceneObject* c = content.Get();
  const UiRect r = Layout::LocalRect(*view);
  // When the view is the content's parent, its local rectangle is already in the right space.
  if (c && c->Parent() == view) return {r.Min(), r.Max()};
  // The view's corners, seen from the content's parent.
  const Affine2 toScreen = Affine2::World(*view);
  // Starts inside out so that the first corner sets both ends. All four corners count, because
  // under rotation any of them can be the extreme one.
  Bounds b{{INFINITY, INFINITY}, {-INFINITY, -INFINITY}};
  for (Vec2 corner : {r.Min(), r.Max(), Vec2{r.x, r.YMax()}, Vec2{r.XMax(), r.y}}) {
    Vec2 p = toScreen.Apply(corner);
    if (c) ScreenToParent(p, &p);
    b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
    b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
  }
  return b;
}

ScrollRect::Bounds ScrollRect::ContentBounds(Vec2 position) const {
  const SceneObject* c = content.Get();
  if (!c) return {};
  const UiRect r = Layout::LocalRect(*c);
  const Vec3 s = c->LocalScale();
  const Vec2 a = position + Vec2{r.x * s.x, r.y * s.y};
  const Vec2 b = position + Vec2{r.XMax() * s.x, r.YMax() * s.y};
  // A negative scale swaps the corners, so the smaller and larger values are picked again here.
  return {{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
}

// Stays 0 for Unrestricted movement and on axes that are switched off.
Vec2 ScrollRect::Offset(Vec2 position) const {
  Vec2 offset;
  if (movementType == MovementType::Unrestricted) return offset;
  const Bounds view = ViewBounds();
  const Bounds cont = ContentBounds(position);
  for (int axis = 0; axis < 2; ++axis) {
    if (!(axis == 0 ? horizontal : vertical)) continue;
    const float viewSize = At(view.Size(), axis), contSize = At(cont.Size(), axis);
    float lo = At(cont.min, axis), hi = At(cont.max, axis);
    // Content smaller than the view rests against the view's top (or left) edge.
    if (contSize < viewSize) {
      if (axis == 1) {
        const float d = At(view.max, axis) - hi;
        Axis(offset, axis) = d;
      } else {
        Axis(offset, axis) = At(view.min, axis) - lo;
      }
      continue;
    }
    // Content at least as large as the view is corrected only when a gap shows. With a view of
    // 0..100 and content of 20..300, the offset is -20.
    if (lo > At(view.min, axis))
      Axis(offset, axis) = At(view.min, axis) - lo;
    else if (hi < At(view.max, axis))
      Axis(offset, axis) = At(view.max, axis) - hi;
  }
  return offset;
}

float ScrollRect::NormalizedPosition(int axis) const {
  const Bounds view = ViewBounds();
  const Bounds cont = ContentBounds(ContentPosition());
  const float hidden = At(cont.Size(), axis) - At(view.Size(), axis);
  if (hidden <= 0) return At(view.min, axis) > At(cont.min, axis) ? 1.0f : 0.0f;
  // With a view of 0..100 and content of -150..150, 200 units are hidden and the position is 150 /
  // 200 = 0.75.
  return (At(view.min, axis) - At(cont.min, axis)) / hidden;
}

void ScrollRect::SetNormalizedPosition(int axis, float value) {
  const Bounds view = ViewBounds();
  Vec2 pos = ContentPosition();
  const Bounds cont = ContentBounds(pos);
  const float hidden = At(cont.Size(), axis) - At(view.Size(), axis);
  // The inverse of NormalizedPosition: 0.75 with 200 hidden units puts the content's lower edge
  // 150 below the view's. The value is not clamped, so one outside 0..1 places the content past an
  // edge.
  const float wantMin = At(view.min, axis) - value * std::max(hidden, 0.0f);
  Axis(pos, axis) += wantMin - At(cont.min, axis);
  SetContentPosition(pos);
  // Ends coasting, which would carry the content away from the place just set. During a drag the
  // velocity is still being sampled and is left alone.
  if (!_dragging) Axis(velocity, axis) = 0;
}

float ScrollRect::VerticalNormalizedPosition() const { return NormalizedPosition(1); }
void ScrollRect::SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(1, v); }
float ScrollRect::HorizontalNormalizedPosition() const { return NormalizedPosition(0); }
void ScrollRect::SetHorizontalNormalizedPosition(float h) { SetNormalizedPosition(0, h); }

bool ScrollRect::IsSettled() const {
  if (_dragging) return false;
  // Less than half a unit from the edge counts as back: the spring only nears it.
  constexpr float kBack = 0.5f;
  // Only Elastic movement springs back, so an offset in the other modes does not count as motion.
  const Vec2 offset = movementType == MovementType::Elastic ? Offset(ContentPosition()) : Vec2{};
  for (int axis = 0; axis < 2; ++axis) {
    if (!(axis == 0 ? horizontal : vertical)) continue;
    if (At(velocity, axis) != 0 || std::abs(At(offset, axis)) >= kBack) return false;
  }
  return true;
}

bool ScrollRect::HandlesPointerEvent(PointerEventType type) const {
  return type == PointerEventType::PointerDown || type == PointerEventType::BeginDrag ||
         type == PointerEventType::Drag || type == PointerEventType::EndDrag ||
         type == PointerEventType::Scroll;
}

void ScrollRect::OnScroll(const PointerEvent& e) {
  if (!IsActiveAndEnabled() || !content || _dragging) return;
  // Turned away from the user the wheel shows what is above: the content goes down (and, on
  // a horizontal list, right to left as the wheel tilts right).
  Vec2 pos = ContentPosition();
  if (vertical) pos.y -= e.scrollDelta.y * scrollSensitivity;
  if (horizontal) pos.x -= e.scrollDelta.x * scrollSensitivity;
  // The whole offset is applied, so the wheel stops at the edge even with Elastic movement,
  // without any overstretch.
  pos += Offset(pos);
  velocity = {};
  SetContentPosition(pos);
}

void ScrollRect::OnPointerDown(const PointerEvent&) {
  // A touch catches a coasting list.
  if (IsActiveAndEnabled()) velocity = {};
}

void ScrollRect::OnBeginDrag(const PointerEvent& e) {
  if (!IsActiveAndEnabled() || !content) return;
  // From where the finger went down, so the content stays under it past the drag threshold.
  if (!ScreenToParent(e.pressPosition, &_dragStartPointer)) return;
  _dragStartContent = ContentPosition();
  _dragging = true;
}

void ScrollRect::OnDrag(const PointerEvent& e) {
  if (!_dragging || !IsActiveAndEnabled()) return;
  Vec2 pointer;
  if (!ScreenToParent(e.position, &pointer)) return;
  // Measured from the start of the drag, not summed from deltas, so a pointer that returns to its
  // starting point brings the content back with it.
  Vec2 pos = _dragStartContent + (pointer - _dragStartPointer);
  if (!horizontal) pos.x = ContentPosition().x;
  if (!vertical) pos.y = ContentPosition().y;
  const Vec2 offset = Offset(pos);
  // Puts the content at the edge; Elastic movement then gives back a damped part of the pull.
  // Pulled 100 past the edge of a view of 100, the content ends about 35 past it. Clamped stays at
  // the edge.
  pos += offset;
  if (movementType == MovementType::Elastic) {
    const Vec2 view = ViewBounds().Size();
    if (offset.x != 0) pos.x -= RubberDelta(offset.x, view.x);
    if (offset.y != 0) pos.y -= RubberDelta(offset.y, view.y);
  }
  SetContentPosition(pos);
}

// The velocity sampled by OnFrame during the drag is kept, and coasting starts from it.
void ScrollRect::OnEndDrag(const PointerEvent&) { _dragging = false; }

void ScrollRect::PullScrollbars() {
  // A bar's listener may call this while PushScrollbars is writing that bar; the flag stops such a
  // call from moving the content.
  if (_syncing) return;
  _syncing = true;
  // Comparing with the last synced value also catches a value written straight to the field, and
  // ignores the one this class wrote itself.
  if (Scrollbar* h = _hBar.Get(); h && horizontal && h->value != _lastSynced.x) {
    SetNormalizedPosition(0, h->value);
    _lastSynced.x = h->value;
  }
  if (Scrollbar* v = _vBar.Get(); v && vertical && v->value != _lastSynced.y) {
    SetNormalizedPosition(1, v->value);
    _lastSynced.y = v->value;
  }
  _syncing = false;
}

void ScrollRect::PushScrollbars() {
  if (_syncing) return;
  _syncing = true;
  const Bounds view = ViewBounds();
  const Bounds cont = ContentBounds(ContentPosition());
  for (int axis = 0; axis < 2; ++axis) {
    Scrollbar* bar = (axis == 0 ? _hBar : _vBar).Get();
    if (!bar) continue;
    const float contSize = At(cont.Size(), axis);
    // A view of 100 over content of 400 gives a handle size of 0.25.
    bar->size = contSize > 0 ? Clamp01(At(view.Size(), axis) / contSize) : 1;
    // An overstretched content has a position outside 0..1, which the bar must not show.
    const float n = Clamp01(NormalizedPosition(axis));
    bar->SetValue(n);
    // Reads back what the bar kept instead of n, so a value the bar adjusted is not taken for an
    // outside change.
    Axis(_lastSynced, axis) = bar->value;
  }
  _syncing = false;
}

void ScrollRect::Listen() {
  // Drops the old listeners first. The bars are then remembered in _hBar and _vBar, so Unlisten
  // reaches the ones that were listened to even after the public fields change.
  Unlisten();
  _hBar = horizontalScrollbar;
  _vBar = verticalScrollbar;
  if (Scrollbar* h = _hBar.Get())
    _hListener = h->onValueChanged.AddListener([this](float) { PullScrollbars(); });
  if (Scrollbar* v = _vBar.Get())
    _vListener = v->onValueChanged.AddListener([this](float) { PullScrollbars(); });
  // The content's place is the truth to begin with; the bars are set from it.
  _lastSynced = {_hBar ? _hBar->value : -1, _vBar ? _vBar->value : -1};
}

// The listeners capture this, so they have to be removed before the component goes away; OnDisable
// sees to it.
void ScrollRect::Unlisten() {
  if (Scrollbar* h = _hBar.Get()) h->onValueChanged.RemoveListener(_hListener);
  if (Scrollbar* v = _vBar.Get()) v->onValueChanged.RemoveListener(_vListener);
  _hBar.Reset();
  _vBar.Reset();
}

void ScrollRect::OnEnable() {
  Listen();
  // A position remembered from before would show up as a jump in the first drag sample.
  _hasPrevious = false;
}

void ScrollRect::OnDisable() {
  Unlisten();
  _dragging = false;
  velocity = {};
}

void ScrollRect::OnFrame() {
  if (!content) return;
  // The scrollbar fields can be reassigned at any time, so the swap is noticed here.
  if (_hBar != horizontalScrollbar || _vBar != verticalScrollbar) Listen();
  // A scrollbar value written elsewhere moves the content.
  PullScrollbars();
  const float dt = Time::UnscaledDeltaTime();
  Vec2 pos = ContentPosition();
  if (!_dragging && dt > 0) {
    const Vec2 offset = Offset(pos);
    for (int axis = 0; axis < 2; ++axis) {
      if (!(axis == 0 ? horizontal : vertical)) {
        Axis(velocity, axis) = 0;
        continue;
      }
      float& v = Axis(velocity, axis);
      if (movementType == MovementType::Elastic && At(offset, axis) != 0) {
        Axis(pos, axis) =
            SmoothDamp(At(pos, axis), At(pos, axis) + At(offset, axis), v, elasticity, dt);
        // Decay alone never reaches 0; the cutoff at 1 unit per second lets IsSettled become true.
        if (std::abs(v) < 1) v = 0;
      } else if (inertia) {
        // Raising the rate to dt makes the decay independent of frame rate: at 0.135, a speed of
        // 1000 is 135 after one second.
        v *= std::pow(decelerationRate, dt);
        if (std::abs(v) < 1) v = 0;
        Axis(pos, axis) += v * dt;
      } else {
        v = 0;
      }
    }
    if (movementType == MovementType::Clamped) pos += Offset(pos);
    SetContentPosition(pos);
  }
  if (_dragging && inertia && dt > 0 && _hasPrevious) {
    const Vec2 now = (pos - _previousPosition) / dt;
    // Blends the newest speed in by dt * 10, so a 0.02 s frame counts for a fifth and one uneven
    // frame does not decide the release speed.
    velocity = velocity + (now - velocity) * Clamp01(dt * 10);
  }
  _previousPosition = ContentPosition();
  _hasPrevious = true;
  // Has to come after PullScrollbars and the movement: earlier, it would overwrite a bar value not
  // yet taken in.
  PushScrollbars();
}

}  // namespace engine
