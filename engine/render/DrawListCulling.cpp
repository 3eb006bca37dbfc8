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

// The part of the quad at index k that shows the picture's opaque box `inner` (uv, y down),
// if its corners make an axis-aligned rectangle at full alpha with the picture laid straight.
bool OpaqueRectangle(const DrawList& list, int k, const ClipRect& inner, ClipRect* out) {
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
  // Screen x must follow u and screen y follow v (each affine), to map the box across.
  const DrawVertex &a = v[0], &c = v[2];
  if (a.uv.x == c.uv.x || a.uv.y == c.uv.y) return false;
  const float ku = (c.position.x - a.position.x) / (c.uv.x - a.uv.x);
  const float kv = (c.position.y - a.position.y) / (c.uv.y - a.uv.y);
  for (int i = 0; i < 4; ++i)
    if (std::abs(a.position.x + ku * (v[i].uv.x - a.uv.x) - v[i].position.x) > 0.01f ||
        std::abs(a.position.y + kv * (v[i].uv.y - a.uv.y) - v[i].position.y) > 0.01f)
      return false;
  const float x0 = a.position.x + ku * (inner.left - a.uv.x),
              x1 = a.position.x + ku * (inner.right - a.uv.x);
  const float y0 = a.position.y + kv * (inner.bottom - a.uv.y),
              y1 = a.position.y + kv * (inner.top - a.uv.y);
  *out = r.Intersect({std::min(x0, x1), std::min(y0, y1), std::max(x0, x1), std::max(y0, y1)});
  return true;
}

}  // namespace

const std::vector<ClipRect>& DrawListCulling::OpaqueBoxes(
    const std::shared_ptr<const Picture>& picture) {
  static const std::vector<ClipRect> kWhole{{0, 0, 1, 1}};
  if (!picture) return kWhole;
  auto [it, fresh] = _opacity.try_emplace(picture.get());
  Known& k = it->second;
  if (fresh || k.picture.lock() != picture || k.version != picture->version) {
    k.picture = picture;
    k.version = picture->version;
    k.boxes.clear();
    const PixelView pixels = picture->Pixels();
    const int w = pixels.width, h = pixels.height;
    if (pixels) {
      // For each distance from the left or right edge, the farthest from the top or bottom
      // that a see-through pixel lies (and the other way round): a panel with rounded corners
      // is opaque in a cross of two bands.
      std::vector<int> deepestAtX((w + 1) / 2, -1), deepestAtY((h + 1) / 2, -1);
      const std::uint8_t* px = pixels.rgba;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          if (px[(static_cast<std::size_t>(y) * w + x) * 4 + 3] != 255) {
            const int dx = std::min(x, w - 1 - x), dy = std::min(y, h - 1 - y);
            deepestAtX[dx] = std::max(deepestAtX[dx], dy);
            deepestAtY[dy] = std::max(deepestAtY[dy], dx);
          }
      // Insets (ia, ib) leave only opaque pixels if every see-through pixel at distance
      // ia or more along one axis lies nearer than ib along the other. A band takes the
      // thinnest inset across that any inset along allows, with the least inset along.
      auto band = [](const std::vector<int>& deepest, int* along, int* across) {
        const int n = static_cast<int>(deepest.size());
        std::vector<int> beyond(n, -1);  // the deepest at this distance or farther
        for (int d = n - 1; d >= 0; --d)
          beyond[d] = std::max(d + 1 < n ? beyond[d + 1] : -1, deepest[d]);
        *along = 0;
        while (*along < n - 1 && beyond[*along] > beyond[n - 1]) ++*along;
        *across = beyond[*along] + 1;
      };
      int hx = 0, hy = 0, vy = 0, vx = 0;
      band(deepestAtX, &hx, &hy);  // tall
      band(deepestAtY, &vy, &vx);  // wide
      // One texel more, as smooth scaling blends a texel with its neighbours.
      auto add = [&](int ix, int iy) {
        if (ix > 0) ++ix;
        if (iy > 0) ++iy;
        if (2 * ix >= w || 2 * iy >= h) return;
        const float du = static_cast<float>(ix) / w, dv = static_cast<float>(iy) / h;
        k.boxes.push_back({du, dv, 1 - du, 1 - dv});
      };
      add(hx, hy);
      if (vx != hx || vy != hy) add(vx, vy);
    }
  }
  return k.boxes;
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

void DrawListCulling::AddCover(const DrawList& list, int clip, int first, const ClipRect& inner,
                               const ClipRect& screen) {
  ClipRect r;
  if (_covers.size() >= kMaxCovers || !OpaqueRectangle(list, first, inner, &r)) return;
  if (clip >= 0) r = r.Intersect(list.clips[clip]);
  // A side at or past the screen's edge covers everything beyond it too: no pixel lies there,
  // so a backdrop as large as the screen hides what is as large as the screen.
  constexpr float kFar = 1e30f;
  r = {r.left <= screen.left ? -kFar : r.left + kMargin,
       r.bottom <= screen.bottom ? -kFar : r.bottom + kMargin,
       r.right >= screen.right ? kFar : r.right - kMargin,
       r.top >= screen.top ? kFar : r.top - kMargin};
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
    item->opaque = false;
    bool quads = count % 6 == 0;
    for (int k = first; quads && k < first + count; k += 6) quads = IsQuad(list, k);
    if (!quads) {
      // Triangles of any shape: kept or dropped whole.
      if (Hidden(list, item->clip, first, count, screen)) {
        item->indexCount = 0;
        ++dropped;
      }
      continue;
    }
    // Panels of one colour share an item: each rectangle is judged, the last drawn first.
    // A picture's pixels are looked at only once a part of it shows: one wholly hidden is
    // not decoded.
    const std::vector<ClipRect>* opaque = nullptr;
    _keep.assign(static_cast<std::size_t>(count / 6), false);
    for (int q = count / 6 - 1; q >= 0; --q) {
      const int k = first + q * 6;
      if (Hidden(list, item->clip, k, 6, screen)) {
        ++dropped;
        continue;
      }
      _keep[q] = true;
      if (!opaque) opaque = &OpaqueBoxes(item->picture);
      for (const ClipRect& inner : *opaque) AddCover(list, item->clip, k, inner, screen);
    }
    int out = first;
    for (int q = 0; q < count / 6; ++q) {
      if (!_keep[q]) continue;
      if (out != first + q * 6)
        std::copy_n(list.indices.begin() + first + q * 6, 6, list.indices.begin() + out);
      out += 6;
    }
    item->indexCount = out - first;
    // Wholly opaque, drawn at full alpha: no blending needed.
    item->opaque = opaque && opaque->size() == 1 && (*opaque)[0] == ClipRect{0, 0, 1, 1};
    for (int k = first; item->opaque && k < first + item->indexCount; ++k)
      item->opaque = list.vertices[list.indices[k]].color.a >= 1.0f;
  }
  return dropped;
}

}  // namespace engine
