#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

// Decoded pixels: straight RGBA8 rows, top row first.
struct PixelData {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

// A picture's file kept encoded, decoded whenever its pixels are needed and let go again, so
// a picture no screen shows holds only its file's bytes. Pictures of the same bytes share
// one source (and so one decoding, one texture). Thread-safe.
class PictureSource {
 public:
  // Throws SceneError "<file>: <reason>".
  using Decoder = std::function<PixelData(const std::string& bytes, const std::string& file)>;
  PictureSource(std::string bytes, std::string file, Decoder decoder);

  // Decodes unless held; null once decoding has failed (said once in the log).
  std::shared_ptr<const PixelData> Decode() const;
  // The pixels if held now, without decoding.
  std::shared_ptr<const PixelData> Held() const;
  // Lets the held pixels go; holders of a Decode() result keep theirs.
  void Release() const;
  // Whether a renderer holds a texture of it; counted by the textures' users.
  bool Uploaded() const { return _uploaded.load(std::memory_order_relaxed) > 0; }
  void AddUploaded(int delta) const { _uploaded.fetch_add(delta, std::memory_order_relaxed); }
  // How many times it has been decoded.
  int Decodes() const { return _decodes.load(std::memory_order_relaxed); }
  const std::string& Bytes() const { return _bytes; }
  const std::string& File() const { return _file; }

 private:
  const std::string _bytes;
  const std::string _file;
  const Decoder _decoder;
  mutable std::mutex _decoding;  // held while decoding, so a picture is decoded once at a time
  mutable std::mutex _mutex;     // guards the two below, never held long
  mutable std::shared_ptr<const PixelData> _pixels;
  mutable bool _failed = false;
  mutable std::atomic<int> _decodes{0};
  mutable std::atomic<int> _uploaded{0};
};

// What to draw a picture from: its pixels and their size, kept alive by `keep`.
struct PixelView {
  const std::uint8_t* rgba = nullptr;
  int width = 0;
  int height = 0;
  std::shared_ptr<const void> keep;
  explicit operator bool() const { return rgba != nullptr; }
};

// A picture at width x height pixels. A picture made in memory (video frames, text, tests)
// holds straight RGBA8 rows in `rgba`; one loaded from the pack has a `source` instead and
// is decoded only when drawn. A dynamic picture is written on the main thread and bumps
// `version`, so the renderer knows when to upload it again.
class Picture : public Asset {
 public:
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;  // width * height * 4; empty for a picture with a source
  std::uint64_t version = 0;
  // Pixels per canvas pixel: a drawing rasterised for a smaller screen keeps its design size
  // (width / scale) with fewer pixels.
  float scale = 1;
  std::shared_ptr<const PictureSource> source;

  // The pixels, decoded now if they must be; empty when there are none (a dynamic picture
  // not written yet, a file that fails to decode).
  PixelView Pixels() const;
  // Whether its pixels are in memory now (always, for a picture made in memory).
  bool HoldsPixels() const;
  // Lets decoded pixels go (no effect on a picture made in memory).
  void ReleasePixels() const;
};

}  // namespace engine
