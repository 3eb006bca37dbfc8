#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/media/VideoDecoder.h"

namespace engine {

// A video decoded on its own thread, a few frames ahead of the main thread, which asks for the
// frame due at a time. Waiting for the decoder when it falls behind keeps the choice of frame a
// function of the time alone, so headless runs are reproducible.
class VideoStream {
 public:
  static constexpr int kAhead = 4;  // frames decoded ahead

  struct Due {
    bool newFrame = false;  // `frame` holds the frame to show now
    bool ended = false;     // the track is over at that time
    double end = 0;         // its end, once known
  };

  // Opens on the calling thread, so a bad file is known at once; null with *why then.
  static std::unique_ptr<VideoStream> Open(const std::string& file, std::string* why);
  ~VideoStream();
  VideoStream(const VideoStream&) = delete;
  VideoStream& operator=(const VideoStream&) = delete;

  int Width() const { return _width; }
  int Height() const { return _height; }
  double FrameRate() const { return _frameRate; }
  double Length() const { return _length; }
  std::int64_t FrameCount() const { return _frameCount; }

  // Frames from `seconds` on; what was queued is dropped.
  void Seek(double seconds);
  // Main thread: the latest frame whose time is at or before `seconds`, if it is not the one
  // given last. Waits up to `wait` for the decoder to get that far.
  Due FrameAt(double seconds, std::chrono::milliseconds wait, VideoDecoder::Frame& frame);

 private:
  VideoStream() = default;
  void Run();

  std::unique_ptr<VideoDecoder> _decoder;  // the worker's
  std::string _file;
  int _width = 0, _height = 0;
  double _frameRate = 0, _length = 0;
  std::int64_t _frameCount = 0;

  std::mutex _mutex;
  std::condition_variable _wakeWorker;
  std::condition_variable _wakeMain;
  std::deque<VideoDecoder::Frame> _queue;
  std::uint64_t _generation = 0;  // moves on with every seek
  bool _seek = false;
  double _seekTo = 0;
  bool _eof = false;
  double _end = 0;  // end of the last frame decoded in this generation
  bool _stop = false;
  std::thread _thread;
};

}  // namespace engine
