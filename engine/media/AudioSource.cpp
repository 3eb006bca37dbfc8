/*
 * Turns a source's fields and play requests into the state of one mixer voice. Play, Pause,
 * UnPause and Stop get the voice, take the mixer's lock, copy the fields with SyncVoice, change
 * the state and mirror it with ShowState. Voice must come before the lock, since it may call
 * AddVoice, which takes the same non-recursive mutex. The queries make no voice: a source without
 * one reads as stopped at 0 seconds.
 */
#include "engine/media/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeBuilder.h"
#include "engine/media/AudioClip.h"

namespace engine {

using State = Mixer::Voice::State;

void AudioSource::Describe(TypeBuilder<AudioSource>& t) {
  t.Field("clip", &AudioSource::clip);
  t.Field("volume", &AudioSource::_volume);
  t.Field("mute", &AudioSource::mute);
  t.Field("loop", &AudioSource::loop);
  t.Field("playOnAwake", &AudioSource::playOnAwake);
  t.Field("pitch", &AudioSource::pitch);
  t.Field("isPlaying", &AudioSource::_isPlaying);
  t.Operation("Play", &AudioSource::Play);
  t.Operation("Pause", &AudioSource::Pause);
  t.Operation("UnPause", &AudioSource::UnPause);
  t.Operation("Stop", &AudioSource::Stop);
  t.Operation("SetVolume", &AudioSource::SetVolume);
  t.Operation("SetTime", &AudioSource::SetTime);
}
ENGINE_REGISTER_TYPE(AudioSource);

AudioSource::~AudioSource() {
  // Voice creates the voice and attaches the source in one step, so without a voice there is
  // nothing to undo. Otherwise the mixer would keep a raw pointer to a destroyed source.
  if (!_voice) return;
  Mixer& mixer = Mixer::Shared();
  mixer.Detach(*this);
  mixer.RemoveVoice(_voice);
}

Mixer::Voice& AudioSource::Voice() const {
  Mixer& mixer = Mixer::Shared();
  if (!_voice) {
    _voice = mixer.AddVoice();
    mixer.Attach(const_cast<AudioSource&>(*this));
  }
  // Asked for on each use, because the current world may have changed since the voice was made.
  mixer.RunEachFrame();
  return *_voice;
}

void AudioSource::SyncVoice() const {
  Mixer::Voice& v = *_voice;
  v.gain = Volume();
  v.mute = mute;
  v.loop = loop;
  // A pitch of -2 becomes 0, which holds the position; NaN or infinity becomes 1.
  v.pitch = std::isfinite(pitch) ? std::max(pitch, 0.0f) : 1.0f;
  if (v.clip != clip) {
    v.clip = clip;
    v.stream.reset();  // freed by the stream worker, which holds it too
    v.state = State::Stopped;
    v.position = 0;
    _timeSet = false;
  }
}

void AudioSource::ShowState() const {
  _isPlaying = _voice && _voice->state == State::Playing;
}

// The `volume` field is bound straight to _volume, past SetVolume's limit, so the value is brought
// into 0..1 here.
void AudioSource::OnCreate() { _volume = Volume(); }

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  // Stop would create a voice just to stop it.
  if (!_voice) return;
  Stop();
}

void AudioSource::Play() {
  if (!IsActiveAndEnabled()) {
    Log::Warning(fmt::format("{}: a disabled audio source cannot play", Owner().Path()));
    return;
  }
  if (!clip) {
    Log::Warning(fmt::format("{}: the audio source has no clip to play", Owner().Path()));
    return;
  }
  Mixer::Voice& v = Voice();
  auto lock = Mixer::Shared().Lock();
  SyncVoice();
  // After SetTime on a playing source, Play goes on from the current position; otherwise it
  // rewinds. Paused and stopped voices keep their position here.
  if (v.state == State::Playing && !_timeSet) v.position = 0;
  v.state = State::Playing;
  _timeSet = false;
  ShowState();
}

void AudioSource::Pause() {
  Mixer::Voice& v = Voice();
  auto lock = Mixer::Shared().Lock();
  SyncVoice();
  if (v.state == State::Playing) v.state = State::Paused;
  ShowState();
}

void AudioSource::UnPause() {
  if (!IsActiveAndEnabled()) return;
  Mixer::Voice& v = Voice();
  auto lock = Mixer::Shared().Lock();
  SyncVoice();
  if (v.state == State::Paused) v.state = State::Playing;
  ShowState();
}

void AudioSource::Stop() {
  Mixer::Voice& v = Voice();
  auto lock = Mixer::Shared().Lock();
  SyncVoice();
  v.state = State::Stopped;
  v.position = 0;
  _timeSet = false;
  ShowState();
}

bool AudioSource::IsPlaying() const {
  if (!_voice) return false;
  auto lock = Mixer::Shared().Lock();
  SyncVoice();
  return _voice->state == State::Playing;
}

bool AudioSource::IsPaused() const {
  if (!_voice) return false;
  auto lock = Mixer::Shared().Lock();
  SyncVoice();
  return _voice->state == State::Paused;
}

float AudioSource::Volume() const {
  if (!(_volume > 0)) return 0;  // NaN too
  return std::min(_volume, 1.0f);
}

void AudioSource::SetVolume(float volume) {
  _volume = volume;
  _volume = Volume();
}

float AudioSource::Time() const {
  if (!_voice) return 0;
  auto lock = Mixer::Shared().Lock();
  SyncVoice();
  return _voice->clip ? static_cast<float>(_voice->position / Mixer::kSampleRate) : 0.0f;
}

void AudioSource::SetTime(float seconds) {
  if (!clip) return;
  Mixer::Voice& v = Voice();
  auto lock = Mixer::Shared().Lock();
  SyncVoice();
  // Computed in double, since a float holds every whole frame only up to 16,777,216, about 350 s.
  // 1.5 s gives frame 72000; a time past the end gives the frame count, where a playing voice
  // wraps or stops at the next render.
  const double frame =
      std::round(static_cast<double>(std::isfinite(seconds) ? seconds : 0) * Mixer::kSampleRate);
  v.position = std::clamp(frame, 0.0, static_cast<double>(v.clip->frames));
  _timeSet = true;
}

float AudioSource::ClipLength() const { return clip ? clip->length : 0.0f; }

}  // namespace engine
