#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/assets/Picture.h"
#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace engine {

// Decodes on the task pool the pack pictures a frame shows or is about to: those on the
// screen or within a screen of it (the next page of a carousel). A picture coming into view
// is then uploaded without waiting for its decoding, and the pictures a new screen shows at
// once are decoded side by side. Pixels decoded ahead and not drawn are let go once the
// picture has been out of reach for a while.
class PicturePrefetch {
 public:
  // Main thread, once a frame, with the frame's whole list (before culling); positions are
  // screen pixels on a screen of `screen` size.
  void Ahead(const DrawList& list, Vec2 screen);
  // Pictures decoded ahead and held, not yet drawn.
  int HeldCount() const;
  // How many decodings it has asked the pool for.
  int Posted() const { return _posted; }

  static constexpr std::uint64_t kKeepFrames = 120;

 private:
  struct Near {
    std::weak_ptr<const PictureSource> source;
    std::uint64_t lastSeen = 0;
    std::shared_ptr<std::atomic<bool>> decoding;
  };
  std::unordered_map<const PictureSource*, Near> _near;
  std::uint64_t _frame = 0;
  int _posted = 0;
};

}  // namespace engine
