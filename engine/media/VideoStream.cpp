/*
 * Runs a decoder on a worker thread that keeps a short queue of frames ahead of the caller. Run
 * fills the queue, FrameAt takes from it, and one mutex guards the queue, the seek request, the
 * end and the stop flag; the decoder belongs to the worker and is used outside the lock. Seek only
 * records a request and raises _generation, and work begun under an older generation is thrown
 * away.
 */
#include "engine/media/VideoStream.h"

#include <algorithm>

namespace engine {
namespace {
// Engine time adds up float deltas; a frame due "now" must not be missed by rounding.
constexpr double kEpsilon = 1e-6;
}  // namespace

std::unique_ptr<VideoStream> VideoStream::Open(const std::string& file, std::string* why) {
  auto decoder = VideoDecoder::Open(file, why);
  if (!decoder) return nullptr;
  std::unique_ptr<VideoStream> s(new VideoStream());
  s->_file = file;
  s->_width = decoder->Width();
  s->_height = decoder->Height();
  s->_frameRate = decoder->FrameRate();
  s->_length = decoder->Length();
  s->_frameCount = decoder->FrameCount();
  s->_decoder = std::move(decoder);
  // Started last, since the worker reads fields set above without the lock; the raw pointer stays
  // valid because the destructor joins the thread.
  s->_thread = std::thread([raw = s.get()] { raw->Run(); });
  return s;
}

VideoStream::~VideoStream() {
  {
    std::lock_guard lock(_mutex);
    _stop = true;
  }
  _wakeWorker.notify_all();
  if (_thread.joinable()) _thread.join();
}

void VideoStream::Seek(double seconds) {
  {
    std::lock_guard lock(_mutex);
    ++_generation;
    _queue.clear();
    _seek = true;
    _seekTo = std::max(seconds, 0.0);
    _eof = false;
    _end = 0;
  }
  _wakeWorker.notify_all();
}

void VideoStream::Run() {
  std::unique_lock lock(_mutex);
  double skipBefore = 0;
  for (;;) {
    _wakeWorker.wait(lock, [&] {
      return _stop || _seek || (!_eof && _queue.size() < static_cast<std::size_t>(kAhead));
    });
    if (_stop) return;
    const std::uint64_t generation = _generation;
    if (_seek) {
      _seek = false;
      const double to = _seekTo;
      lock.unlock();
      bool ok = _decoder->Seek(to);
      if (!ok) {
        // Some files cannot seek; starting over and skipping forward always works.
        std::string why;
        if (auto fresh = VideoDecoder::Open(_file, &why)) {
          _decoder = std::move(fresh);
          ok = true;
        }
      }
      lock.lock();
      if (generation != _generation) continue;  // another seek came in meanwhile
      skipBefore = to;
      if (!ok) {
        _eof = true;
        _wakeMain.notify_all();
      }
      continue;
    }
    lock.unlock();
    VideoDecoder::Frame frame;
    const bool got = _decoder->Next(frame, skipBefore);
    lock.lock();
    if (generation != _generation) continue;  // decoded for a time that is no longer wanted
    if (!got) {
      _eof = true;
    } else {
      // Skipped frames are not queued but still move the end, so a seek to 30 s in a 10 s track
      // still learns that it ends at 10.
      _end = std::max(_end, frame.time + frame.duration);
      if (!frame.rgba.empty()) _queue.push_back(std::move(frame));
    }
    _wakeMain.notify_all();
  }
}

VideoStream::Due VideoStream::FrameAt(double seconds, std::chrono::milliseconds wait,
                                      VideoDecoder::Frame& frame) {
  const double t = seconds + kEpsilon;
  const auto deadline = std::chrono::steady_clock::now() + wait;
  std::unique_lock lock(_mutex);
  bool timedOut = false;
  for (;;) {
    bool dropped = false;
    // With frames at 0.00, 0.04 and 0.08 and a time of 0.05, the first is dropped and 0.04 handed
    // out; 0.08 stays queued, and asking again at 0.06 gives no new frame.
    while (_queue.size() >= 2 && _queue[1].time <= t) {
      _queue.pop_front();
      dropped = true;
    }
    if (dropped) _wakeWorker.notify_all();
    // Decided once a frame after `seconds` is queued or the track is over.
    const bool decided =
        !_queue.empty() ? (_queue.front().time > t || _queue.size() >= 2 || _eof) : _eof;
    if (decided || timedOut) {
      Due due;
      if (!_queue.empty() && _queue.front().time <= t) {
        frame = std::move(_queue.front());
        _queue.pop_front();
        due.newFrame = true;
        _wakeWorker.notify_all();
      }
      // The last frame stays up for its full duration: the track is over only when the queue is
      // empty and the time has reached _end.
      due.ended = _eof && _queue.empty() && t >= _end;
      due.end = _eof ? _end : 0;
      return due;
    }
    if (_wakeMain.wait_until(lock, deadline) == std::cv_status::timeout) timedOut = true;
  }
}

}  // namespace engine
