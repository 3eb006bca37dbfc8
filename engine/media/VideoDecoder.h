#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct SwsContext;

namespace engine {

// Reads the picture track of a video file (.webm, .mp4, anything FFmpeg opens) frame by frame
// as RGBA. Not thread-safe: one thread at a time.
class VideoDecoder {
 public:
  struct Frame {
    std::int64_t index = 0;  // from the frame's time and the frame rate
    double time = 0;         // seconds from the start
    double duration = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4, top row first; empty when skipped
  };

  // Null, with the reason in *why, when the file has no decodable picture track.
  static std::unique_ptr<VideoDecoder> Open(const std::string& file, std::string* why);
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  int Width() const { return _width; }
  int Height() const { return _height; }
  double FrameRate() const { return _frameRate; }          // 0 when unknown
  double Length() const { return _length; }                // seconds, from the container; 0 unknown
  std::int64_t FrameCount() const { return _frameCount; }  // 0 when the container does not say

  // The next frame in order; false at the end of the track or on a broken packet (Error()).
  // A frame that ends before `skipBefore` keeps its time but is not converted.
  bool Next(Frame& out, double skipBefore = 0);
  // Back to the key frame at or before `seconds`; Next then goes on from there.
  bool Seek(double seconds);
  const std::string& Error() const { return _error; }

 private:
  VideoDecoder() = default;
  bool Receive(Frame& out, double skipBefore, bool* got);

  std::string _file;
  AVFormatContext* _format = nullptr;
  AVCodecContext* _codec = nullptr;
  AVPacket* _packet = nullptr;
  AVFrame* _frame = nullptr;
  SwsContext* _sws = nullptr;
  std::uint8_t* _scaled[4] = {};
  int _scaledStride[4] = {};
  int _stream = -1;
  int _width = 0;
  int _height = 0;
  double _frameRate = 0;
  double _length = 0;
  double _timeBase = 0;
  std::int64_t _startPts = 0;
  std::int64_t _frameCount = 0;
  std::int64_t _sequence = 0;  // frames given out since the last seek, for unknown rates
  bool _draining = false;
  std::string _error;
};

}  // namespace engine
