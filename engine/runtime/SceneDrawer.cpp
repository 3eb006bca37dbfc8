#include "engine/runtime/SceneDrawer.h"

#include <array>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/runtime/Renderer.h"

namespace engine {
namespace {

// Night sky behind paper cut-outs lit by lanterns.
constexpr Color kBackground{0.13f, 0.08f, 0.06f, 1};
// The screen deepest, then paper figures, then lit details.
constexpr std::array<Color, 4> kBoxes{{{0.30f, 0.16f, 0.16f, 1.0f},
                                       {0.85f, 0.55f, 0.20f, 0.9f},
                                       {0.93f, 0.80f, 0.55f, 0.9f},
                                       {0.62f, 0.30f, 0.18f, 0.9f}}};
constexpr Color kMarker{1.0f, 0.86f, 0.40f, 1};

void DrawObject(const SceneObject& o, int depth, Renderer& renderer) {
  if (!o.ActiveInHierarchy() || o.IsDestroyQueued()) return;
  const Vec2 at = o.Position().XY();
  if (const LayoutRect* rect = o.Rect()) {
    renderer.DrawRect(at, rect->sizeDelta, kBoxes[depth % kBoxes.size()]);
  } else {
    renderer.DrawRect(at, {SceneDrawer::kMarkerSize, SceneDrawer::kMarkerSize}, kMarker);
  }
  for (const auto& child : o.Children()) DrawObject(*child, depth + 1, renderer);
}

}  // namespace

void SceneDrawer::Draw(World& world, Renderer& renderer) {
  renderer.BeginFrame(kBackground);
  for (Scene* scene : world.LoadedScenes())
    for (const auto& root : scene->Roots()) DrawObject(*root, 0, renderer);
  renderer.EndFrame();
}

}  // namespace engine
