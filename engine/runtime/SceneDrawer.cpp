#include "engine/runtime/SceneDrawer.h"

#include <cmath>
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
  renderer.Tick();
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
  _prefetch.Ahead(_list, {w, h});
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
  if (SameAsDrawn(renderer)) {
    renderer.KeepShown(_list);
    return;
  }
  renderer.BeginFrame(_list.background);
  renderer.Draw(_list);
  renderer.EndFrame();
  ++_drawnFrames;
  Remember(renderer);
}

namespace {

// FNV-1a over bytes.
std::uint64_t Hash(const void* data, std::size_t size, std::uint64_t h) {
  const auto* p = static_cast<const unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

bool Near(const DrawVertex& a, const DrawVertex& b) {
  // Less than half a pixel, or half a step of an 8-bit channel: no pixel shows it.
  constexpr float kPixel = 0.5f, kChannel = 0.5f / 255;
  return std::abs(a.position.x - b.position.x) < kPixel &&
         std::abs(a.position.y - b.position.y) < kPixel && a.uv.x == b.uv.x && a.uv.y == b.uv.y &&
         std::abs(a.color.r - b.color.r) < kChannel && std::abs(a.color.g - b.color.g) < kChannel &&
         std::abs(a.color.b - b.color.b) < kChannel && std::abs(a.color.a - b.color.a) < kChannel;
}

}  // namespace

std::uint64_t SceneDrawer::ListHash() const {
  std::uint64_t h = 14695981039346656037ull;
  h = Hash(_list.vertices.data(), _list.vertices.size() * sizeof(DrawVertex), h);
  h = Hash(_list.indices.data(), _list.indices.size() * sizeof(int), h);
  for (const DrawItem& item : _list.items) {
    const Picture* p = item.picture.get();
    const std::uint64_t version = p ? p->version : 0;
    h = Hash(&p, sizeof p, h);
    h = Hash(&version, sizeof version, h);
  }
  return h;
}

bool SceneDrawer::SameAsDrawn(const Renderer& renderer) {
  if (!_drawnValid || _drawnOn != &renderer || _drawnFrame != renderer.Frames() ||
      _drawnWidth != renderer.Width() || _drawnHeight != renderer.Height())
    return false;
  const DrawList& a = _list;
  const DrawList& b = _drawn;
  if (a.vertices.size() != b.vertices.size() || a.indices != b.indices || a.clips != b.clips ||
      a.items.size() != b.items.size() ||
      std::memcmp(&a.background, &b.background, sizeof a.background) != 0)
    return false;
  if (!a.vertices.empty() &&
      std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(DrawVertex)) !=
          0) {
    // A frame read back is drawn exactly. On screen, slow motion is drawn once it shows (a
    // sky drifting a third of a pixel a frame is drawn every other frame), and where it
    // stops it is drawn exactly.
    if (_onDemand) return false;
    const std::uint64_t hash = ListHash();
    const bool stopped = hash == _builtHash;
    _builtHash = hash;
    if (stopped) return false;
    for (std::size_t i = 0; i < a.vertices.size(); ++i)
      if (!Near(a.vertices[i], b.vertices[i])) return false;
  }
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
