/*
 * Starts the shared mixer's output and, when a file is named, copies the mix into it. A system in
 * the late frame phase calls Flush to move recorded samples to the writer. The destructor undoes
 * the setup in an order that still lets the last samples reach the file.
 */
#include "engine/runtime/AudioOutput.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/media/AudioRecording.h"
#include "engine/media/Mixer.h"
#include "engine/media/WavWriter.h"
#include "engine/runtime/SdlAudioDevice.h"

namespace engine {

AudioOutput::AudioOutput(World& world) : _world(world) {}

std::unique_ptr<AudioOutput> AudioOutput::Start(World& world, bool withDevice,
                                                const std::string& wavFile, std::string* why) {
  Mixer& mixer = Mixer::Shared();
  std::unique_ptr<AudioOutput> out(new AudioOutput(world));
  if (!wavFile.empty()) {
    std::string reason;
    out->_writer = WavWriter::Open(wavFile, Mixer::kChannels, Mixer::kSampleRate, &reason);
    if (!out->_writer) {
      if (why) *why = fmt::format("--audio-out: cannot write '{}': {}", wavFile, reason);
      return nullptr;
    }
    // Recording begins before the mixer is set running or a device opens, so the file has the
    // sound from its start.
    out->_recording = mixer.StartRecording();
    // The raw pointer holds because the destructor removes this system before the object goes.
    out->_system = world.AddSystem(FramePhase::Late, [raw = out.get()] { raw->Flush(); });
  }
  mixer.RunEachFrame();
  if (withDevice) {
    std::string reason;
    out->_device = SdlAudioDevice::Open(mixer, &reason);
    if (!out->_device) Log::Warning(fmt::format("no sound: {}; mixing on engine time", reason));
  }
  return out;
}

AudioOutput::~AudioOutput() {
  _device.reset();
  if (!_writer) return;
  _world.RemoveSystem(_system);
  Mixer::Shared().StopRecording(_recording);
  // Picks up what was recorded since the last frame's flush; it must come before Close.
  Flush();
  if (!_writer->Close() && !_failed) Log::Error(_writer->Error());
}

void AudioOutput::Flush() {
  const std::vector<float> samples = _recording->Take();
  if (samples.empty() || _failed) return;
  // Samples are interleaved, so the count is divided down to frames: with two channels, 960 floats
  // are 480 frames.
  if (!_writer->Write(samples.data(), samples.size() / Mixer::kChannels)) {
    _failed = true;  // said once; the run goes on
    Log::Error(_writer->Error());
  }
}

}  // namespace engine
