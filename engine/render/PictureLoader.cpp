/*
 * Makes Picture assets from PNG and SVG files without keeping decoded pixels. A load reads the
 * bytes, takes the size from them and attaches a source that holds the bytes and a decoder for
 * later. Sources are looked up in a process-wide table, so files with equal bytes and scale share
 * one while any picture still holds it.
 */
#include "engine/render/PictureLoader.h"

#include <atomic>
#include <cmath>
#include <map>
#include <mutex>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/TypeBuilder.h"
#include "engine/render/PngFile.h"
#include "engine/render/SvgFile.h"

namespace engine {

ENGINE_REGISTER_TYPE(Picture);

namespace {
// Loads run on pool workers too.
std::atomic<float> gDrawScale{1.0f};
std::atomic<bool> gDecodeOnLoad{false};
// Registers the loaders during static initialisation; the comma expression only supplies a value
// to store.
[[maybe_unused]] const bool kRegistered = (PictureLoader::Register(), true);

// Sources by what they decode, so files with the same bytes share their pixels.
struct SourceKey {
  // Equal hashes do not prove equal bytes, so the table is a multimap and the lookup compares the
  // bytes as well.
  std::size_t hash;
  float scale;  // 0 for a PNG
  auto operator<=>(const SourceKey&) const = default;
};
std::mutex gSourcesMutex;
// Weak, so the table does not keep a source alive.
std::multimap<SourceKey, std::weak_ptr<const PictureSource>> gSources;

std::shared_ptr<const PictureSource> SharedSource(std::string bytes, const std::string& file,
                                                  float scale, PictureSource::Decoder decoder) {
  // A trial decode whose pixels are dropped. It runs before the lock is taken, so other loads are
  // not held up by it.
  if (gDecodeOnLoad.load()) decoder(bytes, file);  // throws for a file that cannot be drawn
  const SourceKey key{std::hash<std::string>{}(bytes), scale};
  std::lock_guard lock(gSourcesMutex);
  auto [first, last] = gSources.equal_range(key);
  for (auto it = first; it != last;) {
    auto source = it->second.lock();
    // Expired entries are cleared only under the key being looked up.
    if (!source) {
      it = gSources.erase(it);
      continue;
    }
    if (source->Bytes() == bytes) return source;
    ++it;
  }
  auto source = std::make_shared<const PictureSource>(std::move(bytes), file, std::move(decoder));
  gSources.emplace(key, source);
  return source;
}

PixelData Take(Picture&& picture) {
  return {picture.width, picture.height, std::move(picture.rgba)};
}

}  // namespace

void PictureLoader::Register() {
  AssetDatabase::RegisterLoader(".png", &PictureLoader::LoadPng);
  AssetDatabase::RegisterLoader(".svg", &PictureLoader::LoadSvg);
}

// The file is checked and sized now; its pixels are made when it is first drawn.
std::shared_ptr<Asset> PictureLoader::LoadPng(const AssetRequest& request) {
  std::string bytes = AssetDatabase::ReadFile(request.file);
  auto picture = std::make_shared<Picture>();
  // The size has to be read before the bytes are moved into the source.
  std::tie(picture->width, picture->height) = PngFile::Size(bytes, request.file);
  picture->source =
      SharedSource(std::move(bytes), request.file, 0, [](const std::string& b, const std::string& f) {
        return Take(std::move(*PngFile::Decode(b, f)));
      });
  return picture;
}

std::shared_ptr<Asset> PictureLoader::LoadSvg(const AssetRequest& request) {
  std::string bytes = AssetDatabase::ReadFile(request.file);
  // Read once, so the size, the stored scale, the sharing key and the decoder agree even if the
  // draw scale changes during the load.
  const float scale = DrawScale();
  auto picture = std::make_shared<Picture>();
  std::tie(picture->width, picture->height) = SvgFile::Size(bytes, request.file, scale);
  picture->scale = scale;
  picture->source = SharedSource(std::move(bytes), request.file, scale,
                                 [scale](const std::string& b, const std::string& f) {
                                   return Take(std::move(*SvgFile::Decode(b, f, scale)));
                                 });
  return picture;
}

void PictureLoader::SetDrawScale(float scale) {
  // Zero, negative, NaN and infinite scales become 1, so a drawing's key never equals the 0 used
  // for PNGs.
  gDrawScale.store(scale > 0 && std::isfinite(scale) ? scale : 1.0f);
}

float PictureLoader::DrawScale() { return gDrawScale.load(); }

void PictureLoader::SetDecodeOnLoad(bool decode) { gDecodeOnLoad.store(decode); }

}  // namespace engine
