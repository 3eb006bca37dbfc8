/*
 * Decodes a picture's file on demand and lets the pixels go again. Picture forwards to its source
 * when it has one and otherwise serves its own `rgba`. PictureSource takes `_decoding` first and
 * holds it while the decoder runs, but `_mutex` only to look at or replace the result, so Held and
 * Release need not wait for a decoding.
 */
#include "engine/assets/Picture.h"

#include "engine/core/Log.h"
#include "engine/scene/SceneError.h"

namespace engine {

PictureSource::PictureSource(std::string bytes, std::string file, Decoder decoder)
    : _bytes(std::move(bytes)), _file(std::move(file)), _decoder(std::move(decoder)) {}

std::shared_ptr<const PixelData> PictureSource::Decode() const {
  std::lock_guard decoding(_decoding);
  {
    std::lock_guard lock(_mutex);
    // Checked after the wait for `_decoding`, so a second caller takes the first one's result; a
    // remembered failure is not tried again.
    if (_pixels || _failed) return _pixels;
  }
  std::shared_ptr<const PixelData> pixels;
  try {
    _decodes.fetch_add(1, std::memory_order_relaxed);
    pixels = std::make_shared<const PixelData>(_decoder(_bytes, _file));
  } catch (const SceneError& e) {
    Log::Error(fmt::format("{}; not drawn", e.what()));
  }
  std::lock_guard lock(_mutex);
  _failed = !pixels;
  _pixels = pixels;
  return pixels;
}

std::shared_ptr<const PixelData> PictureSource::Held() const {
  std::lock_guard lock(_mutex);
  return _pixels;
}

void PictureSource::Release() const {
  // Declared before the lock and so destroyed after it: the pixels are freed with the mutex
  // already released.
  std::shared_ptr<const PixelData> gone;
  std::lock_guard lock(_mutex);
  gone.swap(_pixels);
}

PixelView Picture::Pixels() const {
  if (source) {
    auto pixels = source->Decode();
    if (!pixels || pixels->rgba.empty()) return {};
    // The view shares ownership, so its bare pointer outlives a Release.
    return {pixels->rgba.data(), pixels->width, pixels->height, pixels};
  }
  const std::size_t bytes = static_cast<std::size_t>(width > 0 ? width : 0) *
                            static_cast<std::size_t>(height > 0 ? height : 0) * 4;
  // A 2 x 3 picture needs 24 bytes; a shorter buffer, or a size of zero or less, gives an empty
  // view.
  if (bytes == 0 || rgba.size() < bytes) return {};
  return {rgba.data(), width, height, nullptr};
}

bool Picture::HoldsPixels() const { return !source || source->Held() != nullptr; }

void Picture::ReleasePixels() const {
  if (source) source->Release();
}

}  // namespace engine
