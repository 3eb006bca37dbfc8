#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/TextCache.h"
#include "engine/ui/Affine2.h"

namespace engine {

class FontCache;
class Graphic;
class Image;
class InputField;
class ParticleSystem;
class Picture;
class SceneObject;
class World;
struct TextStyle;

// Turns the loaded scenes into one frame's draw list. What lies outside every canvas comes
// first, in hierarchy order; then each root canvas by sortingOrder (ties in hierarchy order).
// Within a subtree parents come before children and siblings in order. A graphic's colour
// is its colour times its tint, with the alpha multiplied by the canvas groups and transition
// effects above it. A live mask clips what is below it to its rectangle's screen bounding
// box (rotated masks clip to that box). Texts are drawn from cached bitmaps.
class DrawListBuilder {
 public:
  struct Options {
    Color background{0.13f, 0.08f, 0.06f, 1};
    Vec2 screenSize{1080, 1920};
    // World to screen for what is outside every canvas (below a canvas, world positions are
    // screen pixels already).
    Affine2 outside;
    // Rectangles outside canvases with no graphic drawn as boxes, so scenes without
    // widgets yet still show their layout.
    bool standIns = false;
  };

  explicit DrawListBuilder(FontCache& fonts);
  ~DrawListBuilder();

  void Build(World& world, const Options& options, DrawList& out);
  const TextCache& Texts() const { return _texts; }

 private:
  struct Walk;
  void Visit(const SceneObject& o, const Affine2& parent, int clip, bool inCanvas, int depth,
             Walk& w);
  void DrawImage(const Image& image, const SceneObject& o, const Affine2& m, float alpha, int clip,
                 Walk& w);
  void DrawText(const Graphic& g, const std::string& text, const TextStyle& style,
                const SceneObject& o, const Affine2& m, float alpha, int clip, Walk& w);
  void DrawParticles(const ParticleSystem& ps, const Affine2& m, bool inCanvas, float alpha,
                     int clip, Walk& w);
  void DrawLamp(Walk& w);
  bool Usable(const std::shared_ptr<const Picture>& picture);

  FontCache* _fonts;
  TextCache _texts;
  std::shared_ptr<Picture> _dot;   // particles
  std::shared_ptr<Picture> _glow;  // the lamp
  std::unordered_set<std::string> _warned;
  std::vector<DrawVertex> _verts;
  std::vector<int> _indices;
};

}  // namespace engine
