#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/assets/Picture.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Image;
class VideoClip;
class VideoStream;
template <class T>
class TypeBuilder;

// Plays the picture track of a video onto a picture that an image shows.
//
// The video is `clip`, or else `url`: a path inside the content pack (an absolute path is
// taken as it is). Decoding runs on a thread of its own; at the start of every frame the player
// moves its time on by the frame's unscaled delta and shows the frame due at that time, so the
// frames shown follow engine time and a headless run shows the same frames every time.
//
// Play starts (or resumes) playback, Pause holds it, Stop rewinds and lets the decoder and its
// frames go. At the end a looping player starts over; any other stops, lets the decoder go and
// keeps its last frame. A video
// that cannot be opened is logged as an error and counts as ended.
//
// Scene bindings can call Play, Pause and Stop.
class VideoPlayer : public Component {
 public:
  std::shared_ptr<const VideoClip> clip;
  std::string url;
  bool isLooping = false;
  bool playOnAwake = true;
  Ref<Image> targetImage;  // given Texture() when playback starts

  VideoPlayer();
  ~VideoPlayer() override;

  void Play();
  void Pause();
  void Stop();
  bool IsPlaying() const { return _state == State::Playing; }
  bool IsPaused() const { return _state == State::Paused; }

  // The playback position in seconds; setting it while playing or paused shows the frame at
  // that time from the next frame on.
  double Time() const { return _time; }
  void SetTime(double seconds);
  // Index of the frame shown, -1 before the first.
  std::int64_t Frame() const { return _frame; }
  // As the file says once the video is open (0 when it does not), exact once playback has
  // reached the end.
  double Length() const;
  double FrameRate() const;
  std::int64_t FrameCount() const;

  // Whether a decoder (with its queue of frames) is held: only while playing or paused.
  bool IsDecoding() const { return _stream != nullptr; }

  // The frames, RGBA; its version moves on with each new frame. Empty once stopped.
  std::shared_ptr<const Picture> Texture() const { return _picture; }

  static void Describe(TypeBuilder<VideoPlayer>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  enum class State { Stopped, Playing, Paused };

  static void UpdateAll();
  void Register();
  void Update(double delta);
  void ShowDue();
  bool OpenStream();
  std::string Source() const;
  void ShowOnTarget();

  State _state = State::Stopped;
  double _time = 0;
  double _end = 0;  // 0 until the decoder has reached it
  bool _ended = false;
  std::int64_t _frame = -1;
  double _frameRate = 0;          // of the video that ended
  std::int64_t _frameCount = 0;
  std::unique_ptr<VideoStream> _stream;
  std::shared_ptr<Picture> _picture;
};

}  // namespace engine
