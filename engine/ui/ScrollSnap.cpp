#include "engine/ui/ScrollSnap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/core/TypeBuilder.h"
#include "engine/ui/Affine2.h"
#include "engine/ui/Layout.h"

namespace engine {
namespace {

constexpr double kVelocityWindow = 0.1;  // seconds of drag the release speed is taken over
constexpr float kArrived = 0.5f;         // content units from the page that count as there

}  // namespace

void ScrollSnap::Describe(TypeBuilder<ScrollSnap>& t) {
  t.Field("content", &ScrollSnap::content);
  t.Field("pageWidth", &ScrollSnap::pageWidth);
  t.Field("startingPage", &ScrollSnap::startingPage);
  t.Field("snapSpeed", &ScrollSnap::snapSpeed);
  t.Field("inertia", &ScrollSnap::inertia);
  t.Field("flingSpeed", &ScrollSnap::flingSpeed);
  t.Field("onPageChanged", &ScrollSnap::onPageChanged);
  t.Field("onPageSelected", &ScrollSnap::onPageSelected);
  t.Operation("GoToPage", &ScrollSnap::GoToPage);
  t.Operation("NextPage", &ScrollSnap::NextPage);
  t.Operation("PreviousPage", &ScrollSnap::PreviousPage);
  t.Operation("SetPage", &ScrollSnap::SetPage);
}
ENGINE_REGISTER_TYPE(ScrollSnap);

SceneObject* ScrollSnap::Content() const {
  if (SceneObject* c = content.Get()) return c;
  return Owner().ChildCount() > 0 ? Owner().Child(0) : nullptr;
}

int ScrollSnap::PageCount() const {
  const SceneObject* c = Content();
  if (!c) return 0;
  int n = 0;
  for (const auto& page : c->Children())
    if (page->ActiveSelf() && !page->IsDestroyQueued()) ++n;
  return n;
}

float ScrollSnap::PageWidth() const {
  if (pageWidth > 0) return pageWidth;
  if (const SceneObject* c = Content()) {
    const SceneObject* pages[2] = {nullptr, nullptr};
    int found = 0;
    for (const auto& page : c->Children())
      if (page->ActiveSelf() && found < 2) pages[found++] = page.get();
    if (found == 2) {
      const float step =
          std::abs(Layout::LocalXY(*pages[1]).x - Layout::LocalXY(*pages[0]).x) * c->LocalScale().x;
      if (step > 0) return step;
    }
  }
  return Layout::Size(Owner()).x;
}

float ScrollSnap::ContentX() const {
  const SceneObject* c = Content();
  return c ? Layout::LocalXY(*c).x : 0;
}

void ScrollSnap::SetContentX(float x) {
  SceneObject* c = Content();
  if (!c) return;
  Vec2 at = Layout::LocalXY(*c);
  at.x = x;
  Layout::MoveTo(*c, at);
}

// Screen pixels per content unit, along x.
float ScrollSnap::ParentScale() const {
  const SceneObject* c = Content();
  if (!c || !c->Parent()) return 1;
  const Affine2 m = Affine2::World(*c->Parent());
  const float s = std::sqrt(m.a * m.a + m.b * m.b);
  return s > 0 ? s : 1;
}

float ScrollSnap::PagePosition() const {
  const float w = PageWidth();
  if (w <= 0 || !_hasOrigin) return 0;
  return (_origin - ContentX()) / w;
}

int ScrollSnap::CurrentPage() const {
  return ClampPage(static_cast<int>(std::lround(PagePosition())));
}

int ScrollSnap::ClampPage(int page) const {
  return std::clamp(page, 0, std::max(PageCount() - 1, 0));
}

void ScrollSnap::SnapTo(int page) {
  _target = ClampPage(page);
  _snapping = true;
}

void ScrollSnap::GoToPage(int page) {
  EnsureOrigin();
  _dragging = false;
  SnapTo(page);
}

void ScrollSnap::NextPage() { GoToPage(CurrentPage() + 1); }

void ScrollSnap::PreviousPage() { GoToPage(CurrentPage() - 1); }

void ScrollSnap::SetPage(int page) {
  EnsureOrigin();
  _target = ClampPage(page);
  SetContentX(_origin - static_cast<float>(_target) * PageWidth());
  _snapping = false;
  NotePage();
}

void ScrollSnap::NotePage() {
  const int page = CurrentPage();
  if (page == _notedPage) return;
  _notedPage = page;
  onPageChanged.Invoke(page);
}

bool ScrollSnap::HandlesPointerEvent(PointerEventType type) const {
  return type == PointerEventType::BeginDrag || type == PointerEventType::Drag ||
         type == PointerEventType::EndDrag;
}

void ScrollSnap::OnBeginDrag(const PointerEvent& e) {
  if (!IsActiveAndEnabled() || !Content()) return;
  EnsureOrigin();
  // A drag that catches the pages on their way counts from the page they were going to, so
  // two quick flicks turn two pages.
  _dragStartPage = _snapping ? _target : CurrentPage();
  _dragging = true;
  _snapping = false;
  _dragStartX = ContentX();
  // From where the finger went down, so the pages stay under it past the drag threshold.
  _dragStartPointer = e.pressPosition;
  _samples.clear();
  _samples.push_back({Time::UnscaledTime(), _dragStartX});
}

void ScrollSnap::OnDrag(const PointerEvent& e) {
  if (!_dragging) return;
  SetContentX(_dragStartX + (e.position.x - _dragStartPointer.x) / ParentScale());
  NotePage();
}

void ScrollSnap::OnEndDrag(const PointerEvent&) {
  if (!_dragging) return;
  _dragging = false;
  // The speed of the last moment of the drag: a finger that stopped before lifting has none.
  const double now = Time::UnscaledTime();
  _samples.push_back({now, ContentX()});
  const Sample* from = &_samples.back();
  for (const Sample& s : _samples)
    if (now - s.time <= kVelocityWindow + 1e-6) {
      from = &s;
      break;
    }
  const double span = now - from->time;
  const float velocity = span > 0 ? static_cast<float>((ContentX() - from->x) / span) : 0;
  _samples.clear();
  if (!inertia || std::abs(velocity) * ParentScale() < flingSpeed) {
    SnapTo(CurrentPage());
    return;
  }
  // A flick turns one page from where the drag began, or on to the next page ahead when the
  // drag itself went further; one against the drag's way brings back the page it began on.
  constexpr float kEps = 1e-3f;
  const float pos = PagePosition();
  const int start = _dragStartPage;
  if (velocity < 0)  // content left: pages forward
    SnapTo(pos < start ? start
                       : std::max(start + 1, static_cast<int>(std::ceil(pos - kEps))));
  else
    SnapTo(pos > start ? start
                       : std::min(start - 1, static_cast<int>(std::floor(pos + kEps))));
}

void ScrollSnap::EnsureOrigin() {
  if (_hasOrigin) return;
  // Where the scene put the content is the first page.
  _origin = ContentX();
  _hasOrigin = true;
}

void ScrollSnap::OnSceneStart() {
  EnsureOrigin();
  SetPage(startingPage);
}

void ScrollSnap::SettleIfDone() {
  const float targetX = _origin - static_cast<float>(_target) * PageWidth();
  if (std::abs(ContentX() - targetX) > kArrived) return;
  SetContentX(targetX);
  _snapping = false;
  NotePage();
  onPageSelected.Invoke(_target);
}

void ScrollSnap::OnFrame() {
  if (!_hasOrigin) return;
  const float dt = Time::UnscaledDeltaTime();
  if (_dragging) {
    _samples.push_back({Time::UnscaledTime(), ContentX()});
    const double now = Time::UnscaledTime();
    while (_samples.size() > 2 && now - _samples[1].time > kVelocityWindow)
      _samples.erase(_samples.begin());
    return;
  }
  if (_snapping) {
    const float targetX = _origin - static_cast<float>(_target) * PageWidth();
    const float x = ContentX();
    SetContentX(x + (targetX - x) * Clamp01(snapSpeed * dt));
    NotePage();
    SettleIfDone();
  }
}

}  // namespace engine
