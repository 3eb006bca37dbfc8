/*
 * Mixes the playing voices into stereo blocks and drives that from the frame when no device does.
 * Each Update copies the sources' fields to their voices, renders the samples the engine clock
 * owes, then shows the resulting states to the sources. Render holds the mutex for the whole block
 * and sends each voice to MixVoice, for samples in memory, or MixStreamed, for a ClipStream. The
 * mutex is not recursive, so Update lets go of it before calling Render.
 */
#include "engine/media/Mixer.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/media/AudioClip.h"
#include "engine/media/AudioRecording.h"
#include "engine/media/AudioSource.h"
#include "engine/media/ClipStream.h"

namespace engine {
namespace {
constexpr int kChunk = 1024;
}

Mixer::Mixer() : _hook(FramePhase::Input, [this] { Update(engine::Time::UnscaledDeltaTime()); }) {}

Mixer::~Mixer() = default;

Mixer& Mixer::Shared() {
  // Never destroyed: a device thread or a late source may still reach it at exit.
  static Mixer* mixer = new Mixer;
  return *mixer;
}

std::shared_ptr<Mixer::Voice> Mixer::AddVoice() {
  auto voice = std::make_shared<Voice>();
  std::lock_guard lock(_mutex);
  _voices.push_back(voice);
  return voice;
}

void Mixer::RemoveVoice(const std::shared_ptr<Voice>& voice) {
  std::lock_guard lock(_mutex);
  std::erase(_voices, voice);
}

std::int64_t Mixer::RenderedFrames() const {
  std::lock_guard lock(_mutex);
  return _rendered;
}

std::int64_t Mixer::ClippedSamples() const {
  std::lock_guard lock(_mutex);
  return _clipped;
}

float Mixer::LoudestClipped() const {
  std::lock_guard lock(_mutex);
  return _loudestClipped;
}

void Mixer::Render(float* out, int frames) {
  std::fill(out, out + static_cast<std::size_t>(frames) * kChannels, 0.0f);
  const bool mayBlock = !_deviceClocked;
  std::lock_guard lock(_mutex);
  for (auto& voice : _voices) {
    if (voice->state != Voice::State::Playing) continue;
    if (voice->clip && voice->clip->Streamed())
      MixStreamed(*voice, out, frames, mayBlock);
    else
      MixVoice(*voice, out, frames);
  }
  // Clipping waits until all voices are summed: 0.8 + 0.7 is counted and cut to 1, while 1.2 - 0.5
  // passes as 0.7.
  for (int i = 0; i < frames * kChannels; ++i) {
    const float loudness = std::fabs(out[i]);
    if (loudness <= 1.0f) continue;
    ++_clipped;
    _loudestClipped = std::max(_loudestClipped, loudness);
    out[i] = std::clamp(out[i], -1.0f, 1.0f);
  }
  // Recordings get the mix after clipping, the same samples the caller gets.
  for (auto& r : _recordings) r->Append(out, static_cast<std::size_t>(frames));
  _rendered += frames;
}

void Mixer::MixVoice(Voice& v, float* out, int frames) {
  const AudioClip* clip = v.clip.get();
  if (!clip || clip->frames <= 0) {
    v.state = Voice::State::Stopped;
    v.position = 0;
    return;
  }
  const std::int64_t length = clip->frames;
  const float* src = clip->samples.data();
  const bool mono = clip->StoredChannels() == 1;
  // A silent voice skips just the adding; its position still moves, so it is in the right place
  // when heard again.
  const bool audible = !v.mute && v.gain > 0;
  const float g = v.gain;
  auto finish = [&] {
    v.state = Voice::State::Stopped;
    v.position = 0;
  };

  // At normal pitch whole frames are added without interpolation, and any fraction in the position
  // is dropped.
  if (v.pitch == 1.0f) {
    std::int64_t pos = static_cast<std::int64_t>(v.position);
    int done = 0;
    while (done < frames) {
      if (pos >= length) {
        if (!v.loop) return finish();
        pos = 0;
      }
      // Each run ends at the clip's end or the block's. Looping 1000 frames from 900 into a block
      // of 1024 gives runs of 100 and 924.
      const int n = static_cast<int>(std::min<std::int64_t>(frames - done, length - pos));
      if (audible) {
        float* o = out + static_cast<std::size_t>(done) * 2;
        if (mono) {
          const float* s = src + pos;
          for (int i = 0; i < n; ++i) {
            const float x = g * s[i];
            o[2 * i] += x;
            o[2 * i + 1] += x;
          }
        } else {
          const float* s = src + pos * 2;
          for (int i = 0; i < 2 * n; ++i) o[i] += g * s[i];
        }
      }
      pos += n;
      done += n;
    }
    // A clip that ends exactly with the block stops now, not one block later.
    if (pos >= length && !v.loop) return finish();
    v.position = static_cast<double>(pos >= length ? 0 : pos);
    return;
  }

  // Another pitch reads between samples.
  const double step = std::max(0.0f, v.pitch);
  double pos = v.position;
  for (int i = 0; i < frames; ++i) {
    if (pos >= static_cast<double>(length)) {
      if (!v.loop) return finish();
      // The overshoot is kept, and a step longer than the clip works too: 2500 in a clip of 1000
      // frames becomes 500.
      pos = std::fmod(pos, static_cast<double>(length));
    }
    const auto i0 = static_cast<std::int64_t>(pos);
    // The last frame blends into the first when looping; otherwise it has no neighbour and is
    // held.
    const std::int64_t i1 = i0 + 1 < length ? i0 + 1 : (v.loop ? 0 : i0);
    // Position 10.25 mixes three quarters of frame 10 with one quarter of frame 11.
    const float t = static_cast<float>(pos - static_cast<double>(i0));
    if (audible) {
      if (mono) {
        const float x = g * (src[i0] + t * (src[i1] - src[i0]));
        out[2 * i] += x;
        out[2 * i + 1] += x;
      } else {
        for (int c = 0; c < 2; ++c)
          out[2 * i + c] += g * (src[2 * i0 + c] + t * (src[2 * i1 + c] - src[2 * i0 + c]));
      }
    }
    pos += step;
  }
  if (pos >= static_cast<double>(length)) {
    if (!v.loop) return finish();
    pos = std::fmod(pos, static_cast<double>(length));
  }
  v.position = pos;
}

void Mixer::MixStreamed(Voice& v, float* out, int frames, bool mayBlock) {
  const AudioClip& clip = *v.clip;
  const std::int64_t length = clip.frames;
  if (length <= 0) {
    v.state = Voice::State::Stopped;
    v.position = 0;
    return;
  }
  // SyncVoice drops the stream when the clip changes, so a new one is opened at the next render.
  if (!v.stream || v.stream->Clip() != &clip) v.stream = ClipStream::Open(v.clip);
  const bool mono = clip.StoredChannels() == 1;
  const bool audible = !v.mute && v.gain > 0;
  const float g = v.gain;
  const double step = std::max(0.0f, v.pitch);
  const auto len = static_cast<double>(length);
  double pos = v.position;
  int done = 0;
  // Past the end a looping voice wraps round and any other stops; false once it has stopped.
  const auto wrap = [&] {
    if (pos < len) return true;
    if (!v.loop) {
      v.state = Voice::State::Stopped;
      v.position = 0;
      return false;
    }
    pos = std::fmod(pos, len);
    return true;
  };
  while (done < frames) {
    if (!wrap()) return;
    // A run of output whose reads stay inside the clip and one window.
    int m = frames - done;
    if (step > 0) {
      // Two frames of the window are kept back for the fraction of the position and the neighbour
      // used in blending. At pitch 2 a run is at most 1023 frames.
      m = static_cast<int>(std::min<double>(m, std::floor((ClipStream::kWindow - 2) / step)));
      // With 10 frames left and a step of 3, four reads fit: 0, 3, 6 and 9.
      m = static_cast<int>(std::min<double>(m, std::ceil((len - pos) / step)));
    }
    // A step above 2046 rounds the run down to 0, and without this the loop would never advance.
    m = std::max(m, 1);
    const auto first = static_cast<std::int64_t>(pos);
    const std::int64_t last =
        std::min(static_cast<std::int64_t>(pos + (m - 1) * step) + 1, length - 1);
    const int count = static_cast<int>(last - first + 1);
    // Called for a silent voice too, so the stream keeps up with its position.
    const float* w = v.stream->Window(first, count, mayBlock);
    if (audible) {
      float* o = out + static_cast<std::size_t>(done) * 2;
      for (int i = 0; i < m; ++i) {
        const double p = pos + i * step - static_cast<double>(first);
        // Guards against rounding that would put the read past the window's last frame.
        const int j0 = std::min(static_cast<int>(p), count - 1);
        const float t = static_cast<float>(p - j0);
        const float* a = w + (mono ? j0 : 2 * j0);
        // The last frame leans towards the first when looping, as a decoded clip does.
        const float* b = j0 + 1 < count                          ? a + (mono ? 1 : 2)
                         : first + j0 + 1 >= length && v.loop ? clip.head.data()
                                                                 : a;
        if (mono) {
          const float x = g * (a[0] + t * (b[0] - a[0]));
          o[2 * i] += x;
          o[2 * i + 1] += x;
        } else {
          for (int c = 0; c < 2; ++c) o[2 * i + c] += g * (a[c] + t * (b[c] - a[c]));
        }
      }
    }
    // Moves on even where the window was silent for lack of decoded frames, so a late stream loses
    // sound but keeps time.
    pos += m * step;
    done += m;
  }
  if (wrap()) v.position = pos;
}

std::shared_ptr<AudioRecording> Mixer::StartRecording() {
  auto recording = std::make_shared<AudioRecording>();
  {
    std::lock_guard lock(_mutex);
    _recordings.push_back(recording);
  }
  RunEachFrame();
  return recording;
}

void Mixer::StopRecording(const std::shared_ptr<AudioRecording>& recording) {
  std::lock_guard lock(_mutex);
  std::erase(_recordings, recording);
}

void Mixer::SetDeviceClocked(bool deviceClocked) { _deviceClocked = deviceClocked; }

bool Mixer::IsDeviceClocked() const { return _deviceClocked; }

void Mixer::Update(float unscaledDelta) {
  {
    auto lock = Lock();
    for (AudioSource* s : _sources) s->SyncVoice();
  }
  // The engine clock stands still while a device renders, so there is no backlog to catch up on
  // afterwards.
  if (!_deviceClocked) {
    _clock += unscaledDelta;
    // Rounds the running total and not each delta, so errors do not add up: two frames of 0.01001
    // s render 480 and then 481 samples per channel.
    const std::int64_t target = std::llround(_clock * kSampleRate);
    _scratch.resize(static_cast<std::size_t>(kChunk) * kChannels);
    // Long frames are split to fit _scratch: 2500 becomes 1024, 1024 and 452.
    while (_clockFrames < target) {
      const int n = static_cast<int>(std::min<std::int64_t>(kChunk, target - _clockFrames));
      Render(_scratch.data(), n);  // a silent device: heard only by recordings
      _clockFrames += n;
    }
  }
  float loudest = 0;
  {
    auto lock = Lock();
    // Rendering may have ended some clips, so the states are copied back after it.
    for (AudioSource* s : _sources) s->ShowState();
    if (_clipped > 0 && !_clippingReported) loudest = _loudestClipped;
  }
  // Logged here, on the main thread, rather than from a device's thread; once, as a hint.
  if (loudest > 0) {
    _clippingReported = true;
    Log::Warning(fmt::format(
        "mixer: the mix went past full scale (up to {:.2f}) and was clipped: the sources "
        "playing together are too loud",
        loudest));
  }
}

void Mixer::RunEachFrame() { _hook.Install(); }

void Mixer::Attach(AudioSource& source) {
  // Attaching twice keeps a single entry.
  if (std::find(_sources.begin(), _sources.end(), &source) == _sources.end())
    _sources.push_back(&source);
  RunEachFrame();
}

void Mixer::Detach(AudioSource& source) { std::erase(_sources, &source); }

}  // namespace engine
