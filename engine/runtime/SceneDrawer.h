#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/DrawListCulling.h"
#include "engine/render/PicturePrefetch.h"

namespace engine {

class DrawListBuilder;
class FontCache;
class Renderer;
class Window;
class World;

// Draws the loaded scenes through a renderer, once per frame (the world's Draw phase). What
// is outside every canvas is placed by the renderer's reference-canvas view; rectangles there
// without a graphic show as stand-in boxes until they get widgets.
//
// On demand (headless runs, where nobody watches) every frame's list is still built, but it
// is rasterised only when the frame is read (Flush): drawing frames no one sees was most of a
// headless run's time, and the driver queued them faster than it drew them.
//
// Only what can be seen is drawn: items hidden under opaque rectangles are culled, a frame
// whose list is the same as the last one drawn on that renderer is not drawn again (the
// renderer keeps showing it), and while not shown (a minimised window) nothing is built.
// On screen, a frame that differs from the one showing by less than any pixel can show
// (under half a pixel, half a colour step) waits until the change adds up or stops.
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
  // False while nobody can see the output: frames are neither built nor drawn.
  void SetShown(bool shown);
  // Shown while the window is; drawn again once its contents may have been lost.
  void FollowWindow(Window& window);
  // The next frame is drawn even if unchanged (the window's contents were lost).
  void Invalidate() { _drawnValid = false; }
  void SetCulling(bool culling) { _culling = culling; }
  const DrawList& LastList() const { return _list; }
  const DrawListBuilder& Builder() const { return *_builder; }
  // Frames rasterised so far.
  std::uint64_t DrawnFrames() const { return _drawnFrames; }

 private:
  bool SameAsDrawn(const Renderer& renderer);
  std::uint64_t ListHash() const;
  void Remember(const Renderer& renderer);

  std::unique_ptr<DrawListBuilder> _builder;
  DrawListCulling _culler;
  PicturePrefetch _prefetch;
  DrawList _list;
  bool _onDemand = false;
  bool _pending = false;  // _list is built but not rasterised
  bool _shown = true;
  bool _culling = true;
  std::uint64_t _drawnFrames = 0;
  // The last list drawn, and where, to tell an unchanged frame.
  DrawList _drawn;
  std::vector<std::uint64_t> _drawnVersions;
  bool _drawnValid = false;
  const Renderer* _drawnOn = nullptr;
  std::uint64_t _drawnFrame = 0;
  int _drawnWidth = 0, _drawnHeight = 0;
  std::uint64_t _builtHash = 0;  // the last frame left undrawn while it moved
};

}  // namespace engine
