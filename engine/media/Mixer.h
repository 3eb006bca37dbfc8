#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/media/FrameHook.h"

namespace engine {

class AudioClip;
class AudioRecording;
class AudioSource;
class ClipStream;

// Sums the playing voices into float stereo at 48 kHz and moves their positions on.
//
// There is one mixer per process (Shared), which every AudioSource plays through, whichever
// world is running. Its clock is one of two:
//  - a sound device, which calls Render from its own thread at the device's pace;
//  - engine time, when no device is attached (headless runs, tests): each frame renders exactly
//    the samples of that frame's unscaled delta, so a run sounds the same every time.
// Either way, at the start of each frame (the Input phase) sources copy their fields to their
// voices, so a change made during a frame is heard from the next one.
//
// The mix is the plain sum of the voices: nothing is compressed or limited, so levels stay
// as the sources set them. A sum past full scale is clipped to -1..1, as any device would,
// and the first time that happens the log says so, since it means the sources playing
// together are too loud.
class Mixer {
 public:
  static constexpr int kSampleRate = 48000;
  static constexpr int kChannels = 2;

  // The playback state of one source. Read and written only under Lock().
  struct Voice {
    enum class State { Stopped, Playing, Paused };
    std::shared_ptr<const AudioClip> clip;
    State state = State::Stopped;
    double position = 0;  // sample frames into the clip
    float gain = 1;
    float pitch = 1;
    bool mute = false;
    bool loop = false;
    std::shared_ptr<ClipStream> stream;  // a streamed clip's read-ahead, made when it plays
  };

  Mixer();
  ~Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  static Mixer& Shared();

  std::shared_ptr<Voice> AddVoice();
  void RemoveVoice(const std::shared_ptr<Voice>& voice);
  [[nodiscard]] std::unique_lock<std::mutex> Lock() const { return std::unique_lock(_mutex); }

  // Writes `frames` frames of the mix (interleaved stereo, limited to -1..1) and advances the
  // voices; a non-looping voice that runs out stops and rewinds. Any thread.
  void Render(float* out, int frames);
  std::int64_t RenderedFrames() const;
  // Samples of the mix that were past full scale and clipped, and the loudest of them.
  std::int64_t ClippedSamples() const;
  float LoudestClipped() const;

  // Everything rendered from now until StopRecording. Also starts the frame clock.
  std::shared_ptr<AudioRecording> StartRecording();
  void StopRecording(const std::shared_ptr<AudioRecording>& recording);

  // A device that renders on its own sets this while it is open; frames then only sync sources.
  void SetDeviceClocked(bool deviceClocked);
  bool IsDeviceClocked() const;

  // Main thread, once per frame: syncs the attached sources and, on engine time, renders the
  // frame's share of samples. RunEachFrame installs it into the current world.
  void Update(float unscaledDelta);
  void RunEachFrame();

  // Main thread: sources whose fields Update copies to their voices.
  void Attach(AudioSource& source);
  void Detach(AudioSource& source);

 private:
  static void MixVoice(Voice& voice, float* out, int frames);
  // `mayBlock`: off the device's thread, so missing frames are decoded there and then.
  static void MixStreamed(Voice& voice, float* out, int frames, bool mayBlock);

  mutable std::mutex _mutex;
  std::vector<std::shared_ptr<Voice>> _voices;
  std::vector<std::shared_ptr<AudioRecording>> _recordings;
  std::int64_t _rendered = 0;
  std::int64_t _clipped = 0;
  float _loudestClipped = 0;
  std::atomic<bool> _deviceClocked{false};

  // Main thread only.
  std::vector<AudioSource*> _sources;
  double _clock = 0;  // engine seconds rendered on the engine clock
  std::int64_t _clockFrames = 0;
  std::vector<float> _scratch;
  bool _clippingReported = false;
  FrameHook _hook;
};

}  // namespace engine
