#include "engine/render/PicturePrefetch.h"

#include <algorithm>

#include "engine/core/TaskPool.h"

namespace engine {

void PicturePrefetch::Ahead(const DrawList& list, Vec2 screen) {
  ++_frame;
  // The screen and a screen's width or height around it.
  const float left = -screen.x, right = 2 * screen.x, bottom = -screen.y, top = 2 * screen.y;
  for (const DrawItem& item : list.items) {
    const Picture* picture = item.picture.get();
    if (!picture || !picture->source || item.indexCount <= 0) continue;
    float x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (int k = item.firstIndex; k < item.firstIndex + item.indexCount; ++k) {
      const Vec2 p = list.vertices[list.indices[k]].position;
      x0 = std::min(x0, p.x);
      x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y);
      y1 = std::max(y1, p.y);
    }
    if (x1 < left || x0 > right || y1 < bottom || y0 > top) continue;
    const bool onScreen = x1 > 0 && x0 < screen.x && y1 > 0 && y0 < screen.y;
    auto [it, fresh] = _near.try_emplace(picture->source.get());
    Near& n = it->second;
    // The same address may come back for a new source once the old one is gone.
    if (!fresh && n.source.lock() != picture->source) fresh = true;
    if (fresh) {
      n.source = picture->source;
      n.decoding.reset();
    }
    n.lastSeen = _frame;
    // On the screen it is decoded when drawn; ahead of that only when it first shows, so
    // a new screen's pictures decode side by side. One an opaque panel hides stays undecoded.
    if (onScreen && !fresh) continue;
    if ((n.decoding && n.decoding->load()) || picture->source->Uploaded() ||
        picture->source->Held())
      continue;
    n.decoding = std::make_shared<std::atomic<bool>>(true);
    ++_posted;
    std::weak_ptr<const PictureSource> weak = picture->source;
    TaskPool::Shared().Post([weak, decoding = n.decoding] {
      // Not decoded if nothing wants it any more or it is uploaded meanwhile; one uploaded
      // while it decoded needs no pixels held.
      if (auto s = weak.lock(); s && !s->Uploaded()) {
        s->Decode();
        if (s->Uploaded()) s->Release();
      }
      decoding->store(false);
    });
  }
  for (auto it = _near.begin(); it != _near.end();) {
    auto source = it->second.source.lock();
    if (!source) {
      it = _near.erase(it);
    } else if (_frame - it->second.lastSeen > kKeepFrames) {
      // Out of reach: pixels decoded ahead and never drawn go.
      if (!source->Uploaded()) source->Release();
      it = _near.erase(it);
    } else {
      ++it;
    }
  }
}

int PicturePrefetch::HeldCount() const {
  int held = 0;
  for (const auto& [key, n] : _near)
    if (auto s = n.source.lock(); s && !s->Uploaded() && s->Held()) ++held;
  return held;
}

}  // namespace engine
