/*
 * Turns anchors, pivots and size deltas into sizes and local positions, and runs the layout pass
 * over an object tree. Place handles one object and then its children, handing each level's frame
 * down in a Context, so a parent is settled before anything that depends on it. When a
 * RaycastSnapshot is supplied, Record also adds the masks and graphics met on the way. The
 * position last written is kept in UiNode, which lets the pass, LocalXY and MoveTo recognise a
 * move made through the transform.
 */
#include "engine/ui/Layout.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/Affine2.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RaycastSnapshot.h"
#include "engine/ui/UiRegistry.h"

namespace engine {
namespace {

Vec2 Mul(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }

bool IsRootCanvasObject(const SceneObject& o) {
  const UiNode* n = UiRegistry::Find(o);
  return n && n->canvas && n->canvas->IsRootCanvas();
}

// For a parent 800 wide, anchors 0 to 1 and sizeDelta -20 give 780.
Vec2 SizeIn(const LayoutRect& r, Vec2 parentSize) {
  return Mul(parentSize, r.anchorMax - r.anchorMin) + r.sizeDelta;
}

// A parent without a rectangle has size zero, so anchors collapse to its origin.
Vec2 PositionIn(const LayoutRect& r, Vec2 parentSize, Vec2 parentPivot) {
  // The parent's space has its origin at its pivot: 800 wide with pivot 0.5 starts at -400.
  // Anchors 0 to 1 then span -400 to 400, and a pivot of 0.5 with anchored x 10 lands at 10.
  const Vec2 parentMin = -Mul(parentPivot, parentSize);
  const Vec2 lo = parentMin + Mul(r.anchorMin, parentSize);
  const Vec2 hi = parentMin + Mul(r.anchorMax, parentSize);
  return lo + Mul(hi - lo, r.pivot) + r.anchoredPosition;
}

struct ParentFrame {
  Vec2 size;
  Vec2 pivot;
};

ParentFrame FrameOf(const SceneObject* parent) {
  if (!parent || !parent->Rect()) return {};
  return {Layout::Size(*parent), parent->Rect()->pivot};
}

// The pass's view of a parent: its frame for the layout and, when a raycast snapshot is made
// on the way, its screen transform and what it passes on to the pointer.
struct Context {
  ParentFrame frame;
  RaycastSnapshot* snapshot = nullptr;
  Affine2 world;
  int mask = -1;
  bool blocked = false;
};

void LayOutChildren(SceneObject& o, const Context& c);

// Notes the object for the pointer (once it is placed) and sets what its children inherit.
void Record(SceneObject& o, const Context& parent, Context& next) {
  next.world = parent.world * Affine2::Local(o);
  const UiNode* n = UiRegistry::Find(o);
  const LayoutRect* r = o.Rect();
  if (!n) return;
  // A group that ignores its parents drops an inherited block, but its own blocksRaycasts set to
  // false still blocks.
  if (const CanvasGroup* g = n->group)
    next.blocked = (g->ignoreParentGroups ? false : parent.blocked) || !g->blocksRaycasts;
  const bool clips = n->mask && r;
  const bool graphic = n->graphic && r;
  if (!clips && !graphic) return;
  RaycastSnapshot::Entry e;
  e.world = next.world;
  e.x0 = -r->pivot.x * next.frame.size.x;
  e.y0 = -r->pivot.y * next.frame.size.y;
  e.width = next.frame.size.x;
  e.height = next.frame.size.y;
  e.object = o.Handle();
  // An object is clipped by the masks above it, not by its own; its own index goes to the children
  // through next.mask.
  e.mask = parent.mask;
  e.graphic = graphic;
  e.clips = clips;
  e.blocked = next.blocked;
  const int at = parent.snapshot->Add(e);
  if (clips) next.mask = at;
}

void Place(SceneObject& o, const Context& c) {
  Context next = c;
  next.frame = {};
  if (LayoutRect* r = o.Rect()) {
    UiNode& n = UiRegistry::Ensure(o);
    const Vec3 local = o.LocalPosition();
    // Moved through its transform since the last pass: keep the move.
    if (n.hasWritten && (local.x != n.written.x || local.y != n.written.y))
      r->anchoredPosition += local.XY() - n.written;
    // The fitters come first, so changes they make to the rectangle count in the position and size
    // worked out below.
    if (n.sizer) n.sizer->Fit();
    if (n.fitter) n.fitter->Fit();
    const Vec2 at = PositionIn(*r, c.frame.size, c.frame.pivot);
    o.SetLocalPosition({at.x, at.y, local.z});
    // The next pass measures outside moves from here: written x 50 and a transform now at 70 add
    // 20 to anchoredPosition.
    n.written = at;
    n.hasWritten = true;
    // Must come before the children are placed, as it sets the anchors and positions they are
    // placed by.
    if (n.grid) n.grid->Arrange();
    next.frame = {SizeIn(*r, c.frame.size), r->pivot};
  }
  // Inactive parts are laid out all the same, but the pointer never meets them.
  if (c.snapshot && !o.ActiveInHierarchy()) next.snapshot = nullptr;
  if (next.snapshot) Record(o, c, next);
  LayOutChildren(o, next);
}

void LayOutChildren(SceneObject& o, const Context& c) {
  for (const auto& child : o.Children())
    if (!child->IsDestroyQueued()) Place(*child, c);
}

}  // namespace

Vec2 Layout::Size(const SceneObject& o) {
  const LayoutRect* r = o.Rect();
  if (!r) return {};
  const SceneObject* parent = o.Parent();
  // A root canvas takes its size from sizeDelta alone, which also ends the walk up the parents.
  if (!parent || !parent->Rect() || IsRootCanvasObject(o)) return r->sizeDelta;
  return SizeIn(*r, Size(*parent));
}

UiRect Layout::LocalRect(const SceneObject& o) {
  const LayoutRect* r = o.Rect();
  if (!r) return {};
  const Vec2 size = Size(o);
  return {-r->pivot.x * size.x, -r->pivot.y * size.y, size.x, size.y};
}

Vec2 Layout::AnchoredLocalPosition(const SceneObject& o) {
  const LayoutRect* r = o.Rect();
  if (!r) return o.LocalPosition().XY();
  const ParentFrame f = FrameOf(o.Parent());
  return PositionIn(*r, f.size, f.pivot);
}

std::array<Vec3, 4> Layout::WorldCorners(const SceneObject& o) {
  const UiRect r = LocalRect(o);
  return {o.TransformPoint({r.XMin(), r.YMin(), 0}), o.TransformPoint({r.XMin(), r.YMax(), 0}),
          o.TransformPoint({r.XMax(), r.YMax(), 0}), o.TransformPoint({r.XMax(), r.YMin(), 0})};
}

UiRect Layout::WorldRect(const SceneObject& o) {
  const auto corners = WorldCorners(o);
  Vec2 lo = corners[0].XY(), hi = lo;
  for (const Vec3& c : corners) {
    lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
    hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
  }
  return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Vec2 Layout::WorldCenter(const SceneObject& o) {
  const auto c = WorldCorners(o);
  return (c[0].XY() + c[2].XY()) * 0.5f;
}

Vec2 Layout::ScreenToLocal(const SceneObject& o, Vec2 screenPoint) {
  Vec2 local;
  if (!Affine2::World(o).Invert(screenPoint, &local)) return {NAN, NAN};
  return local;
}

Vec2 Layout::NormalizedPoint(const SceneObject& o, Vec2 screenPoint) {
  const Vec2 local = ScreenToLocal(o, screenPoint);
  const UiRect r = LocalRect(o);
  return {r.width != 0 ? (local.x - r.x) / r.width : 0,
          r.height != 0 ? (local.y - r.y) / r.height : 0};
}

bool Layout::Contains(const SceneObject& o, Vec2 screenPoint) {
  if (!o.Rect()) return false;
  Vec2 local;
  return Affine2::World(o).Invert(screenPoint, &local) && LocalRect(o).Contains(local);
}

void Layout::SetSize(SceneObject& o, Vec2 size) {
  LayoutRect& r = o.EnsureRect();
  const SceneObject* parent = o.Parent();
  const Vec2 parentSize = parent && parent->Rect() ? Size(*parent) : Vec2{};
  // SizeIn solved for sizeDelta: width 300 in a parent 800 wide with anchors 0 to 1 gives -500.
  // The local position is left to the next pass.
  r.sizeDelta = size - Mul(parentSize, r.anchorMax - r.anchorMin);
}

void Layout::SetWidth(SceneObject& o, float width) { SetSize(o, {width, Size(o).y}); }

void Layout::SetHeight(SceneObject& o, float height) { SetSize(o, {Size(o).x, height}); }

Vec2 Layout::LocalXY(const SceneObject& o) {
  const Vec2 local = o.LocalPosition().XY();
  if (!o.Rect()) return local;
  const UiNode* n = UiRegistry::Find(o);
  // A transform that differs from the last written value was moved since, and that move stands;
  // otherwise the anchors decide, as they may have changed.
  if (n && n->hasWritten && !(local == n->written)) return local;
  return AnchoredLocalPosition(o);
}

void Layout::MoveTo(SceneObject& o, Vec2 localXY) {
  LayoutRect* r = o.Rect();
  const Vec3 local = o.LocalPosition();
  if (r) {
    UiNode& n = UiRegistry::Ensure(o);
    // The pending move is folded in first, so the next line adds just the remaining distance.
    // Storing localXY as written keeps the next pass from adding the move again.
    if (n.hasWritten && !(local.XY() == n.written)) r->anchoredPosition += local.XY() - n.written;
    r->anchoredPosition += localXY - AnchoredLocalPosition(o);
    n.written = localXY;
    n.hasWritten = true;
  }
  o.SetLocalPosition({localXY.x, localXY.y, local.z});
}

void Layout::Refresh(SceneObject& o) {
  // A root canvas keeps its own position; only what is below it is placed, in a frame of its
  // sizeDelta and pivot.
  if (IsRootCanvasObject(o)) {
    const LayoutRect* r = o.Rect();
    Context c;
    c.frame = {r ? r->sizeDelta : Vec2{}, r ? r->pivot : Vec2{}};
    LayOutChildren(o, c);
    return;
  }
  Context c;
  c.frame = FrameOf(o.Parent());
  Place(o, c);
}

void Layout::RefreshCanvas(SceneObject& canvas, RaycastSnapshot& snapshot) {
  const LayoutRect* r = canvas.Rect();
  Context top;
  top.snapshot = canvas.ActiveInHierarchy() ? &snapshot : nullptr;
  // Record multiplies by the canvas's own local transform, so this starts from its parent.
  if (canvas.Parent()) top.world = Affine2::World(*canvas.Parent());
  Context next = top;
  next.frame = {r ? r->sizeDelta : Vec2{}, r ? r->pivot : Vec2{}};
  if (next.snapshot) Record(canvas, top, next);
  LayOutChildren(canvas, next);
}

}  // namespace engine
