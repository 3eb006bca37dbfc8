#pragma once
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct sf_private_tag;
struct SwrContext;

namespace engine {

class AudioClip;

// Decodes a sound file in order, at the mixer's rate, mono or stereo as the clip stores it.
class ClipReader {
 public:
  // Throws SceneError "<file>: <reason>" when the file does not open as a sound.
  explicit ClipReader(const std::string& file);
  ~ClipReader();
  ClipReader(const ClipReader&) = delete;
  ClipReader& operator=(const ClipReader&) = delete;

  int FileChannels() const { return _channels; }
  int FileRate() const { return _rate; }
  std::int64_t FileFrames() const { return _fileFrames; }
  // Frames at the mixer's rate.
  std::int64_t Frames() const { return _frames; }
  int StoredChannels() const { return _channels == 1 ? 1 : 2; }

  // Up to `frames` frames into `out`; fewer only at the end. -1 when the file cannot be read
  // (Error says why).
  int Read(float* out, int frames);
  // The next Read starts at this frame (at the mixer's rate).
  bool Seek(std::int64_t frame);
  const std::string& Error() const { return _error; }

 private:
  bool Refill();
  bool ResetResampler();

  std::string _file, _error;
  sf_private_tag* _sf = nullptr;
  SwrContext* _swr = nullptr;
  int _channels = 0, _rate = 0;
  std::int64_t _fileFrames = 0, _frames = 0;
  std::int64_t _fileAt = 0;  // next frame of the file to read
  bool _flushed = false;
  std::vector<float> _in, _pending;
  std::size_t _pendingAt = 0;
};

// One voice's read-ahead of a streamed clip. A worker thread decodes into a ring ahead of the
// frames the mixer asks for, so the mixer's thread never waits on the file; the clip's
// decoded head covers the start and loop points while the worker seeks.
class ClipStream {
 public:
  // No file is touched here: the worker opens it.
  static std::shared_ptr<ClipStream> Open(std::shared_ptr<const AudioClip> clip);
  ~ClipStream();

  const AudioClip* Clip() const { return _clip.get(); }

  // Frames [start, start + count) of the clip, interleaved, count <= kWindow. Frames not decoded
  // yet are silent, unless `mayBlock`, which decodes them on the calling thread. After a read
  // error the stream is silent and the error is logged once.
  const float* Window(std::int64_t start, int count, bool mayBlock);
  bool Failed() const;

  static constexpr int kWindow = 2048;

  // Worker: decodes one chunk if there is room; false when there was nothing to do.
  bool Fill();

 private:
  explicit ClipStream(std::shared_ptr<const AudioClip> clip);
  bool Copy(std::int64_t start, int count, float* out);  // under _ringMutex

  std::shared_ptr<const AudioClip> _clip;
  int _ch = 1;
  std::int64_t _headFrames = 0;

  std::mutex _decodeMutex;  // the reader
  std::unique_ptr<ClipReader> _reader;
  std::int64_t _readerAt = 0;
  std::vector<float> _chunk;

  mutable std::mutex _ringMutex;
  std::vector<float> _ring;
  std::int64_t _capacity = 0;
  std::int64_t _start = 0, _count = 0;  // frames of the clip held in the ring
  std::int64_t _want = 0;               // a frame to restart decoding at, or -1
  bool _failed = false;

  std::vector<float> _window;  // the mixer's thread only
};

}  // namespace engine
