#pragma once
#include <memory>
#include <string>

#include "engine/core/World.h"

namespace engine {

class AudioRecording;
class SdlAudioDevice;
class WavWriter;

// The sound side of a run. With a device, the shared mixer plays through SDL (SDL's dummy
// driver when there is no sound card); without one, it runs on engine time. With a file,
// everything the mixer produces is written there as a WAV, drained once a frame.
class AudioOutput {
 public:
  // Null, with a one-line reason in *why, when the recording file cannot be created.
  static std::unique_ptr<AudioOutput> Start(World& world, bool withDevice,
                                            const std::string& wavFile, std::string* why);
  // Closes the device, then finishes the file.
  ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

 private:
  explicit AudioOutput(World& world);
  void Flush();

  World& _world;
  World::SystemId _system = 0;
  std::unique_ptr<SdlAudioDevice> _device;
  std::shared_ptr<AudioRecording> _recording;
  std::unique_ptr<WavWriter> _writer;
  bool _failed = false;
};

}  // namespace engine
