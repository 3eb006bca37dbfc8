/*
 * Gathers rendered stereo samples under one mutex, so readers see whole appended blocks; taking
 * the samples empties the store but leaves the running total unchanged.
 */
#include "engine/media/AudioRecording.h"

namespace engine {

void AudioRecording::Append(const float* stereo, std::size_t frames) {
  std::lock_guard lock(_mutex);
  _samples.insert(_samples.end(), stereo, stereo + frames * 2);
  _total += static_cast<std::int64_t>(frames);
}

std::vector<float> AudioRecording::Take() {
  std::lock_guard lock(_mutex);
  std::vector<float> out;
  // Swapping hands over the buffer without copying, which keeps the appending thread's wait short.
  out.swap(_samples);
  return out;
}

std::vector<float> AudioRecording::Samples() const {
  std::lock_guard lock(_mutex);
  return _samples;
}

std::int64_t AudioRecording::Frames() const {
  std::lock_guard lock(_mutex);
  return static_cast<std::int64_t>(_samples.size() / 2);
}

std::int64_t AudioRecording::TotalFrames() const {
  std::lock_guard lock(_mutex);
  return _total;
}

}  // namespace engine
