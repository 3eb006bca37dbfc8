#include "engine/render/DrawListCulling.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Picture.h"

namespace engine {
namespace {

// Rasterisers differ in how they round rectangle edges; a pixel's margin covers all of them.
constexpr float kMargin = 1.0f;
// Enough covers for a screen's panels; the latest drawn are kept, as they cover the most.
constexpr std::size_t kMaxCovers = 64;

bool Inside(const ClipRect& inner, const ClipRect& outer) {
  return inner.left >= outer.left && inner.right <= outer.right && inner.bottom >= outer.bottom &&
         inner.top <= outer.top;
}

// What the renderer lets a clip touch: whole pixels, rounded outwards.
ClipRect PixelClip(const ClipRect& c) {
  return {std::floor(c.left), std::floor(c.bottom), std::ceil(c.right), std::ceil(c.top)};
}

// Two triangles fanned over four corners in order, as quads and plain images are drawn.
bool IsQuad(const DrawList& list, int k) {
  const int* idx = list.indices.data() + k;
  const int b = idx[0];
  return idx[1] == b + 1 && idx[2] == b + 2 && idx[3] == b && idx[4] == b + 2 && idx[5] == b + 3;
}

// The quad at index k, if its corners make an axis-aligned rectangle at full alpha.
bool OpaqueRectangle(const DrawList& list, int k, ClipRect* out) {
  const DrawVertex* v = list.vertices.data() + list.indices[k];
  for (int i = 0; i < 4; ++i)
    if (!(v[i].color.a >= 1.0f)) return false;
  // Bottom-left, top-left, top-right, bottom-right, or the same turned by quarter turns.
  const bool upright = v[0].position.x == v[1].position.x && v[2].position.x == v[3].position.x &&
                       v[0].position.y == v[3].position.y && v[1].position.y == v[2].position.y;
  const bool turned = v[0].position.y == v[1].position.y && v[2].position.y == v[3].position.y &&
                      v[0].position.x == v[3].position.x && v[1].position.x == v[2].position.x;
  if (!upright && !turned) return false;
  ClipRect r{v[0].position.x, v[0].position.y, v[0].position.x, v[0].position.y};
  for (int i = 1; i < 4; ++i) {
    r.left = std::min(r.left, v[i].position.x);
    r.right = std::max(r.right, v[i].position.x);
    r.bottom = std::min(r.bottom, v[i].position.y);
    r.top = std::max(r.top, v[i].position.y);
  }
  *out = r;
  return true;
}

}  // namespace

bool DrawListCulling::Opaque(const std::shared_ptr<const Picture>& picture) {
  if (!picture) return true;
  auto [it, fresh] = _opacity.try_emplace(picture.get());
  Known& k = it->second;
  if (fresh || k.picture.lock() != picture || k.version != picture->version) {
    k.picture = picture;
    k.version = picture->version;
    const std::size_t bytes = static_cast<std::size_t>(picture->width) * picture->height * 4;
    k.opaque = picture->width > 0 && picture->height > 0 && picture->rgba.size() >= bytes;
    for (std::size_t i = 3; k.opaque && i < bytes; i += 4) k.opaque = picture->rgba[i] == 255;
  }
  return k.opaque;
}

bool DrawListCulling::Hidden(const DrawList& list, int clip, int first, int count,
                             const ClipRect& screen) const {
  // Where the triangles can touch pixels, and whether any of them shows at all.
  ClipRect box{1e30f, 1e30f, -1e30f, -1e30f};
  bool visible = false;
  for (int k = first; k < first + count; ++k) {
    const DrawVertex& v = list.vertices[list.indices[k]];
    box.left = std::min(box.left, v.position.x);
    box.right = std::max(box.right, v.position.x);
    box.bottom = std::min(box.bottom, v.position.y);
    box.top = std::max(box.top, v.position.y);
    visible = visible || v.color.a > 0.0f;
  }
  if (clip >= 0) box = box.Intersect(PixelClip(list.clips[clip]));
  if (!visible || box.Intersect(screen).Empty()) return true;
  for (const ClipRect& cover : _covers)
    if (Inside(box, cover)) return true;
  return false;
}

void DrawListCulling::AddCover(const DrawList& list, int clip, int first) {
  ClipRect r;
  if (_covers.size() >= kMaxCovers || !OpaqueRectangle(list, first, &r)) return;
  if (clip >= 0) r = r.Intersect(list.clips[clip]);
  r = {r.left + kMargin, r.bottom + kMargin, r.right - kMargin, r.top - kMargin};
  if (!r.Empty()) _covers.push_back(r);
}

int DrawListCulling::Cull(DrawList& list, const ClipRect& screen) {
  if (_opacity.size() > 512)
    std::erase_if(_opacity, [](const auto& e) { return e.second.picture.expired(); });
  _covers.clear();
  int dropped = 0;
  for (auto item = list.items.rbegin(); item != list.items.rend(); ++item) {
    if (item->indexCount <= 0) continue;
    const int first = item->firstIndex, count = item->indexCount;
    bool quads = count % 6 == 0;
    for (int k = first; quads && k < first + count; k += 6) quads = IsQuad(list, k);
    const bool opaque = Opaque(item->picture);
    if (!quads) {
      // Triangles of any shape: kept or dropped whole.
      if (Hidden(list, item->clip, first, count, screen)) {
        item->indexCount = 0;
        ++dropped;
      }
      continue;
    }
    // Panels of one colour share an item: each rectangle is judged, the last drawn first.
    _keep.assign(static_cast<std::size_t>(count / 6), false);
    for (int q = count / 6 - 1; q >= 0; --q) {
      const int k = first + q * 6;
      if (Hidden(list, item->clip, k, 6, screen)) {
        ++dropped;
        continue;
      }
      _keep[q] = true;
      if (opaque) AddCover(list, item->clip, k);
    }
    int out = first;
    for (int q = 0; q < count / 6; ++q) {
      if (!_keep[q]) continue;
      if (out != first + q * 6)
        std::copy_n(list.indices.begin() + first + q * 6, 6, list.indices.begin() + out);
      out += 6;
    }
    item->indexCount = out - first;
  }
  return dropped;
}

}  // namespace engine
