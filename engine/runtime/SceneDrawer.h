#pragma once

namespace engine {

class Renderer;
class World;

// Stand-in drawing until widgets draw themselves: every active object with a layout
// rectangle as a filled box of its size at its world position, every other one as a small
// square, in hierarchy order so children cover their parents.
class SceneDrawer {
 public:
  static constexpr float kMarkerSize = 24;
  static void Draw(World& world, Renderer& renderer);
};

}  // namespace engine
