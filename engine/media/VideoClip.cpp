/*
 * Turns a video file into an asset that holds its path, size, rate and length but no pictures.
 * Loaders for five extensions lead to Load and on to FromFile, which opens a real decoder, so a
 * file that cannot be decoded fails at load and not at playback.
 */
#include "engine/media/VideoClip.h"

#include <filesystem>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/TypeBuilder.h"
#include "engine/media/VideoDecoder.h"
#include "engine/scene/SceneError.h"

namespace engine {
namespace {

[[maybe_unused]] const bool kLoadersRegistered = [] {
  for (const char* ext : {".webm", ".mp4", ".mov", ".m4v", ".ogv"})
    AssetDatabase::RegisterLoader(ext, [](const AssetRequest& r) { return VideoClip::Load(r); });
  return true;
}();

}  // namespace

ENGINE_REGISTER_TYPE(VideoClip);

std::shared_ptr<VideoClip> VideoClip::FromFile(const std::string& file) {
  std::error_code ec;
  // The error_code overloads do not throw, so a path that cannot be examined ends in a SceneError
  // too.
  if (!std::filesystem::is_regular_file(file, ec))
    throw SceneError(file +
                     (std::filesystem::exists(file, ec) ? ": not a file" : ": no such file"));
  std::string why;
  // The decoder is opened just to read its numbers and goes away on return; the clip keeps no open
  // file.
  auto decoder = VideoDecoder::Open(file, &why);
  if (!decoder) throw SceneError(file + ": cannot open video: " + why);
  auto clip = std::make_shared<VideoClip>();
  clip->file = file;
  clip->width = decoder->Width();
  clip->height = decoder->Height();
  clip->frameRate = decoder->FrameRate();
  clip->length = decoder->Length();
  clip->frameCount = decoder->FrameCount();
  return clip;
}

std::shared_ptr<Asset> VideoClip::Load(const AssetRequest& request) {
  return FromFile(request.file);
}

}  // namespace engine
