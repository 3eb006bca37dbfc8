#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace engine {

struct AssetRequest;

// A sound (.wav, .ogg, .flac) at the mixer's rate, so playback never resamples; the rate and
// channel count of the file are kept for reference. Sounds with more than two channels are mixed
// down to stereo. A short sound is decoded whole into `samples`; a long one (narration, music)
// keeps only its first moments in `head` and is streamed from `file` as it plays.
class AudioClip : public Asset {
 public:
  static constexpr double kStreamAboveSeconds = 10;

  float length = 0;            // seconds
  int sampleRate = 0;          // of the file
  int channels = 0;            // of the file
  int frames = 0;              // sample frames at Mixer::kSampleRate
  std::vector<float> samples;  // interleaved, frames * StoredChannels(); empty when streamed
  std::string file;            // streamed from, else empty
  std::vector<float> head;     // a streamed clip's first frames, interleaved

  bool Streamed() const { return !file.empty(); }

  // 1 for a mono sound, otherwise 2.
  int StoredChannels() const { return channels == 1 ? 1 : 2; }

  // Interleaved samples at any rate; throws std::invalid_argument for impossible shapes.
  static std::shared_ptr<AudioClip> FromSamples(std::string name, const std::vector<float>& data,
                                                int channels, int sampleRate);
  // A file on disk, streamed when longer than `streamAboveSeconds`; throws SceneError
  // "<file>: <reason>" when it cannot be decoded (a streamed file is read at both ends).
  static std::shared_ptr<AudioClip> FromFile(const std::string& file,
                                             double streamAboveSeconds = kStreamAboveSeconds);
  // A file decoded whole, however long.
  static std::shared_ptr<AudioClip> Decode(const std::string& file);
  // Decodes a streamed clip's file end to end, a little at a time; false, with the reason, when
  // it does not read through. A clip decoded whole has been read already.
  bool ReadsThrough(std::string* why) const;
  // The asset loader.
  static std::shared_ptr<Asset> Load(const AssetRequest& request);
};

}  // namespace engine
