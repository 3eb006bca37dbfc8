#pragma once
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace engine {

// What a mixer produced while recording: interleaved stereo float at Mixer::kSampleRate.
// The mixer appends from whichever thread renders; readers take from any thread.
class AudioRecording {
 public:
  void Append(const float* stereo, std::size_t frames);
  // Everything held so far, which is then forgotten (a file writer drains it this way).
  std::vector<float> Take();
  std::vector<float> Samples() const;
  std::int64_t Frames() const;       // held now
  std::int64_t TotalFrames() const;  // ever appended

 private:
  mutable std::mutex _mutex;
  std::vector<float> _samples;
  std::int64_t _total = 0;
};

}  // namespace engine
