#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Asset.h"

namespace engine {

struct AssetRequest;

// A video file of the pack (.webm, .mp4), checked at load; players decode it as they play.
class VideoClip : public Asset {
 public:
  std::string file;  // on disk
  int width = 0;
  int height = 0;
  double frameRate = 0;         // 0 when the file does not say
  double length = 0;            // seconds; 0 when the file does not say
  std::int64_t frameCount = 0;  // 0 when the file does not say

  // Throws SceneError "<file>: <reason>" when the file has no picture track that decodes.
  static std::shared_ptr<VideoClip> FromFile(const std::string& file);
  // The asset loader.
  static std::shared_ptr<Asset> Load(const AssetRequest& request);
};

}  // namespace engine
