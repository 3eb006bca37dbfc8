/*
 * Moves the clock of each playing player on once per frame and puts the frame due at that time
 * into its picture. Register adds the player to a shared list and installs one hook, through which
 * UpdateAll calls Update and then ShowDue. Play opens a VideoStream or resumes a paused one, and
 * the stream exists only while the player is playing or paused. _ended tells a player that ran out
 * from one that was stopped: the next Play rewinds it, unless SetTime has cleared the mark, in
 * which case Play starts from the chosen time.
 */
#include "engine/media/VideoPlayer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeBuilder.h"
#include "engine/media/FrameHook.h"
#include "engine/media/VideoClip.h"
#include "engine/media/VideoStream.h"
#include "engine/scene/SceneError.h"
#include "engine/ui/Image.h"

namespace engine {
namespace {

using namespace std::chrono_literals;

// Headless, the frame loop waits for the decoder however long it takes, so frames follow
// engine time exactly; in a window a slow decoder shows late frames rather than stall.
constexpr auto kHeadlessWait = 10s;
constexpr auto kWindowWait = 20ms;

std::vector<VideoPlayer*>& Players() {
  // Allocated once and never freed, so that a player destroyed during static destruction can still
  // erase itself.
  static auto* players = new std::vector<VideoPlayer*>;
  return *players;
}

}  // namespace

void VideoPlayer::Describe(TypeBuilder<VideoPlayer>& t) {
  t.Field("clip", &VideoPlayer::clip);
  t.Field("url", &VideoPlayer::url);
  t.Field("isLooping", &VideoPlayer::isLooping);
  t.Field("playOnAwake", &VideoPlayer::playOnAwake);
  t.Field("targetImage", &VideoPlayer::targetImage);
  t.Operation("Play", &VideoPlayer::Play);
  t.Operation("Pause", &VideoPlayer::Pause);
  t.Operation("Stop", &VideoPlayer::Stop);
}
ENGINE_REGISTER_TYPE(VideoPlayer);

VideoPlayer::VideoPlayer() : _picture(std::make_shared<Picture>()) {}

VideoPlayer::~VideoPlayer() { std::erase(Players(), this); }

// OnEnable and Play both call this, so the list is searched first; a player listed twice would
// advance by double the delta.
void VideoPlayer::Register() {
  static auto* hook = new FrameHook(FramePhase::Input, &VideoPlayer::UpdateAll);
  auto& players = Players();
  if (std::find(players.begin(), players.end(), this) == players.end()) players.push_back(this);
  hook->Install();
}

void VideoPlayer::UpdateAll() {
  const double delta = engine::Time::UnscaledDeltaTime();
  for (VideoPlayer* p : Players()) p->Update(delta);
}

void VideoPlayer::OnEnable() {
  Register();
  if (playOnAwake && (clip || !url.empty())) Play();
}

void VideoPlayer::OnDisable() { Stop(); }

std::string VideoPlayer::Source() const {
  if (clip) return clip->file;
  if (url.empty() || url.front() == '/') return url;
  const std::string inPack = AssetDatabase::Normalize(url);  // throws SceneError
  const std::string root = AssetDatabase::Root();
  return root.empty() ? inPack : root + "/" + inPack;
}

bool VideoPlayer::OpenStream() {
  std::string file, why;
  try {
    file = Source();
  } catch (const SceneError& e) {
    Log::Error(fmt::format("{}: VideoPlayer: {}", Owner().Path(), e.what()));
    return false;
  }
  if (file.empty()) {
    // A clip the scene could not load was reported then; here it only counts as ended.
    Log::Warning(fmt::format("{}: VideoPlayer: no clip or url to play", Owner().Path()));
    return false;
  }
  _stream = VideoStream::Open(file, &why);
  if (!_stream) {
    Log::Error(fmt::format("{}: cannot play video: {} ({})", file, why, Owner().Path()));
    return false;
  }
  _end = 0;
  return true;
}

void VideoPlayer::Play() {
  if (!IsActiveAndEnabled()) {
    Log::Warning(fmt::format("{}: a disabled video player cannot play", Owner().Path()));
    return;
  }
  Register();
  if (_state == State::Playing) return;
  if (_state == State::Paused) {
    _state = State::Playing;
    return;
  }
  if (_ended) {
    _time = 0;
    _ended = false;
  }
  if (_stream) {
    _stream->Seek(_time);
  } else {
    if (!OpenStream()) {
      _ended = true;  // nothing to wait for
      return;
    }
    // A fresh stream starts at 0, so a seek is needed only when SetTime chose a position
    // beforehand.
    if (_time > 0) _stream->Seek(_time);
  }
  _state = State::Playing;
  ShowOnTarget();
}

void VideoPlayer::Pause() {
  if (_state == State::Playing) _state = State::Paused;
}

void VideoPlayer::Stop() {
  _state = State::Stopped;
  _time = 0;
  _ended = false;
  _frame = -1;
  _end = 0;
  _stream.reset();
  // A stopped player holds no frames: the picture is empty, as before the first.
  _picture->width = _picture->height = 0;
  // clear() would keep the capacity; swapping with an empty vector gives the pixel memory back.
  std::vector<std::uint8_t>().swap(_picture->rgba);
  ++_picture->version;
}

void VideoPlayer::SetTime(double seconds) {
  _time = std::isfinite(seconds) ? std::max(seconds, 0.0) : 0.0;
  _ended = false;
  if (_stream && _state != State::Stopped) _stream->Seek(_time);
}

double VideoPlayer::Length() const {
  if (_end > 0) return _end;  // seen, so exact
  if (_stream && _stream->Length() > 0) return _stream->Length();
  return clip ? clip->length : 0.0;
}

double VideoPlayer::FrameRate() const {
  // Once the end has released the stream, the values saved by ShowDue answer instead, which also
  // covers a url with no clip.
  if (_stream) return _stream->FrameRate();
  if (_ended) return _frameRate;
  return clip ? clip->frameRate : 0.0;
}

std::int64_t VideoPlayer::FrameCount() const {
  if (_stream) return _stream->FrameCount();
  if (_ended) return _frameCount;
  return clip ? clip->frameCount : 0;
}

void VideoPlayer::Update(double delta) {
  if (_state == State::Stopped || !_stream) return;
  if (_state == State::Playing) _time += delta;
  // Runs while paused too, with the time standing still, so a SetTime made during a pause shows
  // its frame.
  ShowDue();
}

void VideoPlayer::ShowDue() {
  const auto wait = Application::IsHeadless() ? std::chrono::milliseconds(kHeadlessWait)
                                              : std::chrono::milliseconds(kWindowWait);
  VideoDecoder::Frame frame;
  // The second pass serves a looping wrap: after the seek, the first frame of the new round is
  // fetched in the same update. The bound keeps a very short video from looping here forever.
  for (int pass = 0; pass < 2; ++pass) {
    const VideoStream::Due due = _stream->FrameAt(_time, wait, frame);
    if (due.newFrame) {
      _picture->width = frame.width;
      _picture->height = frame.height;
      _picture->rgba = std::move(frame.rgba);
      ++_picture->version;
      _frame = frame.index;
      ShowOnTarget();
    }
    if (!due.ended || _state != State::Playing) return;
    _end = due.end;
    // _end is 0 when not one frame was decoded since the last seek; stopping then avoids seeking
    // over and over, and an fmod by zero.
    if (!isLooping || _end <= 0) {
      _state = State::Stopped;
      _ended = true;
      _time = _end;
      _frameRate = _stream->FrameRate();
      _frameCount = _stream->FrameCount();
      _stream.reset();  // the decoder and its queued frames; the last frame stays shown
      return;
    }
    // Keeps the overshoot: with _end 10 and _time 10.02, playback goes on at 0.02.
    _time = std::fmod(_time, _end);
    _stream->Seek(_time);
  }
}

void VideoPlayer::ShowOnTarget() {
  // The same picture object is refilled for each frame, so the image needs it set only once, or
  // again after something else replaced it.
  if (Image* image = targetImage.Get(); image && image->sprite != _picture)
    image->SetPicture(_picture);
}

}  // namespace engine
