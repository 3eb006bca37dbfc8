#pragma once
#include <memory>

#include "engine/render/DrawList.h"

namespace engine {

class DrawListBuilder;
class FontCache;
class Renderer;
class World;

// Draws the loaded scenes through a renderer, once per frame (the world's Draw phase). What
// is outside every canvas is placed by the renderer's reference-canvas view; rectangles there
// without a graphic show as stand-in boxes until they get widgets.
//
// On demand (headless runs, where nobody watches) every frame's list is still built, but it
// is rasterised only when the frame is read (Flush): drawing frames no one sees was most of a
// headless run's time, and the driver queued them faster than it drew them.
class SceneDrawer {
 public:
  explicit SceneDrawer(FontCache& fonts);
  SceneDrawer();  // the shared fonts
  ~SceneDrawer();
  SceneDrawer(const SceneDrawer&) = delete;
  SceneDrawer& operator=(const SceneDrawer&) = delete;

  void Draw(World& world, Renderer& renderer);
  // Rasterises the last built list if it has not been yet. Call before reading the frame.
  void Flush(Renderer& renderer);
  void SetOnDemand(bool onDemand) { _onDemand = onDemand; }
  const DrawList& LastList() const { return _list; }
  const DrawListBuilder& Builder() const { return *_builder; }

 private:
  std::unique_ptr<DrawListBuilder> _builder;
  DrawList _list;
  bool _onDemand = false;
  bool _pending = false;  // _list is built but not rasterised
};

}  // namespace engine
