#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/PointerHandler.h"

namespace engine {

template <class T>
class TypeBuilder;

// A horizontal pager. Dragging (finger or mouse) anywhere on the object moves `content`
// sideways; on release it snaps to a whole page: a quick release (a flick, at least
// flingSpeed) turns one page its way, a slow one goes to the nearest page, so a drag past
// half a page turns it and a shorter one springs back. Page k puts the content at its starting x minus
// k page widths, so content that starts at world x 0 sits at −k × page width on page k. The
// pages are the content's active children; the page width is pageWidth when set, else the
// distance between the first two pages, else the own rectangle's width (local units of the
// content's parent).
class ScrollSnap : public Component, public PointerHandler {
 public:
  Ref<SceneObject> content;  // none: the first child
  float pageWidth = 0;
  int startingPage = 0;
  float snapSpeed = 10;  // 1/s: share of the remaining way closed per second
  bool inertia = true;        // false: flicks count as slow releases
  float flingSpeed = 400;     // screen pixels per second that count as a fling
  Event<int> onPageChanged;   // the nearest page changed (while dragging or moving)
  Event<int> onPageSelected;  // came to rest on a page

  int PageCount() const;
  float PageWidth() const;
  // The page nearest to the content's position now.
  int CurrentPage() const;
  // The content's position in pages: 0 on the first, 2.5 half-way from the third to the fourth.
  float PagePosition() const;
  bool IsDragging() const { return _dragging; }
  bool IsMoving() const { return _snapping; }

  // Moves there (snapping at snapSpeed); pages beyond the ends are clamped.
  void GoToPage(int page);
  void NextPage();
  void PreviousPage();
  // Puts the content on the page at once.
  void SetPage(int page);

  bool HandlesPointerEvent(PointerEventType type) const override;
  void OnBeginDrag(const PointerEvent& e) override;
  void OnDrag(const PointerEvent& e) override;
  void OnEndDrag(const PointerEvent& e) override;

  static void Describe(TypeBuilder<ScrollSnap>& t);

 protected:
  void OnSceneStart() override;
  void OnFrame() override;

 private:
  SceneObject* Content() const;
  void EnsureOrigin();
  float ContentX() const;
  void SetContentX(float x);
  float ParentScale() const;
  int ClampPage(int page) const;
  void SnapTo(int page);
  void NotePage();
  void SettleIfDone();

  bool _dragging = false;
  bool _hasOrigin = false;
  float _origin = 0;  // content x on page 0
  float _dragStartX = 0;
  Vec2 _dragStartPointer;
  int _dragStartPage = 0;
  bool _snapping = false;
  int _target = 0;
  int _notedPage = -1;
  struct Sample {
    double time;
    float x;
  };
  std::vector<Sample> _samples;
};

}  // namespace engine
