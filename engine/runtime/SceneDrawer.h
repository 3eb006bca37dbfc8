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
class SceneDrawer {
 public:
  explicit SceneDrawer(FontCache& fonts);
  SceneDrawer();  // the shared fonts
  ~SceneDrawer();
  SceneDrawer(const SceneDrawer&) = delete;
  SceneDrawer& operator=(const SceneDrawer&) = delete;

  void Draw(World& world, Renderer& renderer);
  const DrawList& LastList() const { return _list; }
  const DrawListBuilder& Builder() const { return *_builder; }

 private:
  std::unique_ptr<DrawListBuilder> _builder;
  DrawList _list;
};

}  // namespace engine
