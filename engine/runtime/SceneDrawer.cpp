#include "engine/runtime/SceneDrawer.h"

#include <cstring>

#include "engine/assets/Picture.h"
#include "engine/render/DrawListBuilder.h"
#include "engine/render/FontCache.h"
#include "engine/runtime/Renderer.h"
#include "engine/runtime/Window.h"

namespace engine {

SceneDrawer::SceneDrawer(FontCache& fonts) : _builder(std::make_unique<DrawListBuilder>(fonts)) {}

SceneDrawer::SceneDrawer() : SceneDrawer(FontCache::Shared()) {}

SceneDrawer::~SceneDrawer() = default;

void SceneDrawer::SetShown(bool shown) {
  if (!shown) _drawnValid = false;  // what the window showed may be gone when it comes back
  _shown = shown;
}

void SceneDrawer::FollowWindow(Window& window) {
  SetShown(window.Shown());
  if (window.TakeExposed()) Invalidate();
}

void SceneDrawer::Draw(World& world, Renderer& renderer) {
  if (!_shown) {
    _pending = false;
    return;
  }
  renderer.FitWindow();
  DrawListBuilder::Options options;
  const float w = static_cast<float>(renderer.Width());
  const float h = static_cast<float>(renderer.Height());
  options.screenSize = {w, h};
  // Reference-canvas units to screen pixels (y up), as the view fits the canvas.
  const CanvasView& view = renderer.View();
  const Vec2 origin = view.ToOutput({0, 0});
  options.outside = {view.Scale(), 0, 0, view.Scale(), origin.x, h - origin.y};
  options.standIns = true;
  _builder->Build(world, options, _list);
  if (_culling) {
    _culler.Cull(_list, {0, 0, w, h});
    _list.Compact();  // what is hidden changing under a cover is no change
  }
  _pending = true;
  if (!_onDemand) Flush(renderer);
}

void SceneDrawer::Flush(Renderer& renderer) {
  if (!_pending) return;
  _pending = false;
  if (SameAsDrawn(renderer)) return;
  renderer.BeginFrame(_list.background);
  renderer.Draw(_list);
  renderer.EndFrame();
  ++_drawnFrames;
  Remember(renderer);
}

bool SceneDrawer::SameAsDrawn(const Renderer& renderer) const {
  if (!_drawnValid || _drawnOn != &renderer || _drawnFrame != renderer.Frames() ||
      _drawnWidth != renderer.Width() || _drawnHeight != renderer.Height())
    return false;
  const DrawList& a = _list;
  const DrawList& b = _drawn;
  if (a.vertices.size() != b.vertices.size() || a.indices != b.indices || a.clips != b.clips ||
      a.items.size() != b.items.size() ||
      std::memcmp(&a.background, &b.background, sizeof a.background) != 0 ||
      (!a.vertices.empty() &&
       std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(DrawVertex)) !=
           0))
    return false;
  for (std::size_t i = 0; i < a.items.size(); ++i) {
    const DrawItem& x = a.items[i];
    const DrawItem& y = b.items[i];
    // A picture written in place (video, text) bumps its version.
    if (x.picture != y.picture || x.clip != y.clip || x.firstIndex != y.firstIndex ||
        x.indexCount != y.indexCount || (x.picture && x.picture->version != _drawnVersions[i]))
      return false;
  }
  return true;
}

void SceneDrawer::Remember(const Renderer& renderer) {
  _drawn.background = _list.background;
  _drawn.vertices = _list.vertices;
  _drawn.indices = _list.indices;
  _drawn.items = _list.items;
  _drawn.clips = _list.clips;
  _drawnVersions.resize(_list.items.size());
  for (std::size_t i = 0; i < _list.items.size(); ++i)
    _drawnVersions[i] = _list.items[i].picture ? _list.items[i].picture->version : 0;
  _drawnValid = true;
  _drawnOn = &renderer;
  _drawnFrame = renderer.Frames();
  _drawnWidth = renderer.Width();
  _drawnHeight = renderer.Height();
}

}  // namespace engine
