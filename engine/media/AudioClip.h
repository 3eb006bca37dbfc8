#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

struct AssetRequest;

// A decoded sound (.wav, .ogg, .flac). The samples are kept at the mixer's rate, so playback
// never resamples; the rate and channel count of the file are kept for reference. Sounds with
// more than two channels are mixed down to stereo at load.
class AudioClip : public Asset {
 public:
  float length = 0;            // seconds
  int sampleRate = 0;          // of the file
  int channels = 0;            // of the file
  int frames = 0;              // sample frames at Mixer::kSampleRate
  std::vector<float> samples;  // interleaved, frames * StoredChannels()

  // 1 for a mono sound, otherwise 2.
  int StoredChannels() const { return channels == 1 ? 1 : 2; }

  // Interleaved samples at any rate; throws std::invalid_argument for impossible shapes.
  static std::shared_ptr<AudioClip> FromSamples(std::string name, const std::vector<float>& data,
                                                int channels, int sampleRate);
  // A file on disk; throws SceneError "<file>: <reason>" when it cannot be decoded.
  static std::shared_ptr<AudioClip> FromFile(const std::string& file);
  // The asset loader.
  static std::shared_ptr<Asset> Load(const AssetRequest& request);
};

}  // namespace engine
