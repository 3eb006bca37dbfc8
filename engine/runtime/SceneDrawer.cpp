#include "engine/runtime/SceneDrawer.h"

#include "engine/render/DrawListBuilder.h"
#include "engine/render/FontCache.h"
#include "engine/runtime/Renderer.h"

namespace engine {

SceneDrawer::SceneDrawer(FontCache& fonts) : _builder(std::make_unique<DrawListBuilder>(fonts)) {}

SceneDrawer::SceneDrawer() : SceneDrawer(FontCache::Shared()) {}

SceneDrawer::~SceneDrawer() = default;

void SceneDrawer::Draw(World& world, Renderer& renderer) {
  DrawListBuilder::Options options;
  const float h = static_cast<float>(renderer.Height());
  options.screenSize = {static_cast<float>(renderer.Width()), h};
  // Reference-canvas units to screen pixels (y up), as the view fits the canvas.
  const CanvasView& view = renderer.View();
  const Vec2 origin = view.ToOutput({0, 0});
  options.outside = {view.Scale(), 0, 0, view.Scale(), origin.x, h - origin.y};
  options.standIns = true;
  _builder->Build(world, options, _list);
  _pending = true;
  if (!_onDemand) Flush(renderer);
}

void SceneDrawer::Flush(Renderer& renderer) {
  if (!_pending) return;
  _pending = false;
  renderer.BeginFrame(_list.background);
  renderer.Draw(_list);
  renderer.EndFrame();
}

}  // namespace engine
