#pragma once
#include <memory>

#include "engine/core/Component.h"
#include "engine/media/Mixer.h"

namespace engine {

class AudioClip;
template <class T>
class TypeBuilder;

// Plays a clip through the shared mixer.
//
// Play starts the clip: a paused source resumes where it paused, a stopped one starts from the
// beginning (or from a time set while it was stopped), and a playing one starts over, unless
// its time was set since it started. Pause keeps the position and UnPause resumes it; Stop
// rewinds. A clip that ends without `loop` stops and rewinds. Giving the source another clip
// stops it. A disabled source, or one on an inactive object, is stopped and refuses to play.
// A source is quiet until asked: only with `playOnAwake`, which a scene sets for the sources
// that should sound as soon as they are live, does it start by itself each time it becomes
// live. `mute` and a zero volume silence the source while it goes on playing.
//
// Scene bindings can call Play, Pause, UnPause, Stop, SetVolume and SetTime; scripts read
// `isPlaying`, which follows the playback state (writing it changes nothing).
class AudioSource : public Component {
 public:
  std::shared_ptr<const AudioClip> clip;
  bool mute = false;
  bool loop = false;
  bool playOnAwake = false;
  float pitch = 1;  // playback rate; 0 holds the position

  ~AudioSource() override;

  void Play();
  void Pause();
  void UnPause();
  void Stop();
  bool IsPlaying() const;
  bool IsPaused() const;

  // A gain in 0..1; other values are limited to that range.
  float Volume() const;
  void SetVolume(float volume);
  // The playback position in seconds, limited to the clip.
  float Time() const;
  void SetTime(float seconds);
  // The clip's length in seconds, 0 without a clip.
  float ClipLength() const;

  static void Describe(TypeBuilder<AudioSource>& t);

 protected:
  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class Mixer;
  // Under the mixer's lock: copies the fields to the voice; a new clip stops it.
  void SyncVoice() const;
  // Under the mixer's lock: the voice's state back into the field scripts read.
  void ShowState() const;
  Mixer::Voice& Voice() const;

  float _volume = 1;
  mutable bool _timeSet = false;  // since playback last started
  mutable bool _isPlaying = false;
  mutable std::shared_ptr<Mixer::Voice> _voice;
};

}  // namespace engine
