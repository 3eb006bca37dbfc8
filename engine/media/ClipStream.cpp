/*
 * Decodes sound files to float frames at the mixer's rate and feeds streamed clips from a ring
 * filled ahead of playback. ClipReader passes file chunks through a resampler, when one is needed,
 * into _pending, and Read hands them out from there. Window serves frames from the clip's head and
 * then from the ring; a request far from the ring's frames sets _want, and the next Fill restarts
 * there. _decodeMutex covers the reader for a whole Fill, _ringMutex covers the ring only for
 * short copies, and Fill takes them in that order.
 */
#include "engine/media/ClipStream.h"

#include <fmt/format.h>
#include <sndfile.h>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
#include <libswresample/swresample.h>
}

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <thread>

#include "engine/core/Log.h"
#include "engine/media/AudioClip.h"
#include "engine/media/Mixer.h"
#include "engine/scene/SceneError.h"

namespace engine {
namespace {

constexpr int kFileChunk = 4096;              // file frames per read
constexpr int kDecodeChunk = 4096;            // mixer frames per fill
constexpr int kRingFrames = Mixer::kSampleRate;  // one second ahead
constexpr int kKeepBehind = Mixer::kSampleRate / 10;  // small steps back stay in the ring

// One thread fills every stream. It holds them all, so a stream dropped by a voice is freed
// (and its file closed) here rather than on the sound device's thread.
class Worker {
 public:
  static Worker& Shared() {
    static Worker* worker = new Worker;  // never destroyed, like the mixer
    return *worker;
  }
  void Add(std::shared_ptr<ClipStream> stream) {
    {
      std::lock_guard lock(_mutex);
      _streams.push_back(std::move(stream));
      // The thread starts with the first stream and is detached, which works because the worker it
      // points to is never destroyed.
      if (!_started) {
        _started = true;
        std::thread([this] { Run(); }).detach();
      }
    }
    _wake.notify_one();
  }
  void Wake() { _wake.notify_one(); }

 private:
  void Run() {
    std::vector<std::shared_ptr<ClipStream>> streams;
    for (;;) {
      {
        std::unique_lock lock(_mutex);
        // A count of 1 means only this list still holds the stream. Run's own copies were cleared
        // in the last round, so they do not keep a dropped stream alive.
        std::erase_if(_streams, [](const auto& s) { return s.use_count() == 1; });
        // Decoding works on a copy, so Add does not wait on _mutex while files are read.
        streams = _streams;
      }
      bool busy = false;
      // At most four chunks per stream each round, 16384 frames or about a third of a second, so
      // that one empty ring does not hold up the others.
      for (auto& s : streams)
        for (int i = 0; i < 4 && s->Fill(); ++i) busy = true;
      streams.clear();  // the last holder may now be the registry, swept next round
      if (!busy) {
        std::unique_lock lock(_mutex);
        // A notify sent while no one waits is lost, and dropping a stream sends none; the 5 ms
        // limit bounds the delay in both cases.
        _wake.wait_for(lock, std::chrono::milliseconds(5));
      }
    }
  }

  std::mutex _mutex;
  std::condition_variable _wake;
  std::vector<std::shared_ptr<ClipStream>> _streams;
  bool _started = false;
};

}  // namespace

ClipReader::ClipReader(const std::string& file) : _file(file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec))
    throw SceneError(file +
                     (std::filesystem::exists(file, ec) ? ": not a file" : ": no such file"));
  SF_INFO info{};
  _sf = sf_open(file.c_str(), SFM_READ, &info);
  // There is no handle after a failed open, so the reason is asked for with a null one.
  if (!_sf) throw SceneError(fmt::format("{}: cannot decode sound: {}", file, sf_strerror(nullptr)));
  _channels = info.channels;
  _rate = info.samplerate;
  _fileFrames = info.frames;
  if (_channels < 1 || _rate < 1) {
    // The destructor does not run when a constructor throws, so the file is closed by hand.
    sf_close(_sf);
    _sf = nullptr;
    throw SceneError(file + ": cannot decode sound: no channels");
  }
  // 44100 frames at 44100 Hz become 48000 here.
  _frames = av_rescale_rnd(_fileFrames, Mixer::kSampleRate, _rate, AV_ROUND_NEAR_INF);
  _in.resize(static_cast<std::size_t>(kFileChunk) * _channels);
  if (!ResetResampler()) {
    sf_close(_sf);
    _sf = nullptr;
    throw SceneError(fmt::format("{}: cannot convert {} channels at {} Hz", file, _channels, _rate));
  }
}

ClipReader::~ClipReader() {
  swr_free(&_swr);
  if (_sf) sf_close(_sf);
}

bool ClipReader::ResetResampler() {
  swr_free(&_swr);
  // Success with _swr left null tells Refill to copy the file's samples unchanged.
  if (_rate == Mixer::kSampleRate && _channels == StoredChannels()) return true;
  AVChannelLayout inLayout, outLayout;
  av_channel_layout_default(&inLayout, _channels);
  av_channel_layout_default(&outLayout, StoredChannels());
  int rc = swr_alloc_set_opts2(&_swr, &outLayout, AV_SAMPLE_FMT_FLT, Mixer::kSampleRate,
                               &inLayout, AV_SAMPLE_FMT_FLT, _rate, 0, nullptr);
  if (rc >= 0) rc = swr_init(_swr);
  av_channel_layout_uninit(&inLayout);
  av_channel_layout_uninit(&outLayout);
  // A context that failed to initialize must not stay, since Refill uses any non-null _swr.
  if (rc < 0) swr_free(&_swr);
  return rc >= 0;
}

// Replaces _pending, which the caller must have used up, with the next converted chunk. It can
// succeed with no frames, so Read checks again after each call.
bool ClipReader::Refill() {
  _pending.clear();
  _pendingAt = 0;
  if (_flushed) return true;
  // A file of 10000 frames is read as 4096, 4096 and 1808.
  const auto want = static_cast<sf_count_t>(std::min<std::int64_t>(kFileChunk, _fileFrames - _fileAt));
  sf_count_t got = want > 0 ? sf_readf_float(_sf, _in.data(), want) : 0;
  // The frame count came from the file itself, so a short read counts as an error and not as the
  // end.
  if (got < want) {
    _error = fmt::format("{}: the sound cannot be read past {:.2f} s{}", _file,
                         static_cast<double>(_fileAt + std::max<sf_count_t>(got, 0)) / _rate,
                         sf_error(_sf) ? fmt::format(": {}", sf_strerror(_sf)) : "");
    return false;
  }
  _fileAt += got;
  const bool last = _fileAt >= _fileFrames;
  const int out = StoredChannels();
  if (!_swr) {
    _pending.assign(_in.begin(), _in.begin() + got * _channels);
    _flushed = last;
    return true;
  }
  // 4096 frames at 44100 Hz need 4459 at 48000; the 256 more leave room for frames the resampler
  // held back from earlier input.
  const int capacity = static_cast<int>(
      av_rescale_rnd(got, Mixer::kSampleRate, _rate, AV_ROUND_UP) + 256);
  _pending.resize(static_cast<std::size_t>(capacity) * out);
  auto* dst = reinterpret_cast<std::uint8_t*>(_pending.data());
  const auto* src = reinterpret_cast<const std::uint8_t*>(_in.data());
  int made = swr_convert(_swr, &dst, capacity, got > 0 ? &src : nullptr, static_cast<int>(got));
  if (made >= 0 && last) {
    // The resampler keeps a tail of its input. After the last chunk a null input drains it, right
    // behind the frames just made.
    std::uint8_t* rest = dst + static_cast<std::size_t>(made) * out * sizeof(float);
    const int flushed = swr_convert(_swr, &rest, capacity - made, nullptr, 0);
    if (flushed > 0) made += flushed;
    _flushed = true;
  }
  if (made < 0) {
    _error = _file + ": resampling failed";
    return false;
  }
  _pending.resize(static_cast<std::size_t>(made) * out);
  return true;
}

int ClipReader::Read(float* out, int frames) {
  // An error is final: nothing clears _error, so later reads fail as well.
  if (!_error.empty()) return -1;
  const int ch = StoredChannels();
  int made = 0;
  while (made < frames) {
    const std::size_t have = (_pending.size() - _pendingAt) / ch;
    if (have == 0) {
      if (_flushed) break;
      if (!Refill()) return -1;
      continue;
    }
    const int n = static_cast<int>(std::min<std::size_t>(have, frames - made));
    std::memcpy(out + static_cast<std::size_t>(made) * ch, _pending.data() + _pendingAt,
                sizeof(float) * n * ch);
    _pendingAt += static_cast<std::size_t>(n) * ch;
    made += n;
  }
  return made;
}

bool ClipReader::Seek(std::int64_t frame) {
  const std::int64_t at = std::clamp<std::int64_t>(
      av_rescale_rnd(frame, _rate, Mixer::kSampleRate, AV_ROUND_NEAR_INF), 0, _fileFrames);
  // Frames already converted belong to the old place, and clearing _flushed lets reading go on
  // after the end was reached.
  _pending.clear();
  _pendingAt = 0;
  _flushed = false;
  if (sf_seek(_sf, at, SEEK_SET) < 0) {
    _error = fmt::format("{}: cannot seek to {:.2f} s", _file, static_cast<double>(at) / _rate);
    return false;
  }
  _fileAt = at;
  // The resampler still holds input from before the seek, which would leak into the first frames
  // after it.
  if (!ResetResampler()) {
    _error = _file + ": resampling failed";
    return false;
  }
  return true;
}

std::shared_ptr<ClipStream> ClipStream::Open(std::shared_ptr<const AudioClip> clip) {
  std::shared_ptr<ClipStream> stream(new ClipStream(std::move(clip)));
  Worker::Shared().Add(stream);
  return stream;
}

ClipStream::ClipStream(std::shared_ptr<const AudioClip> clip) : _clip(std::move(clip)) {
  _ch = _clip->StoredChannels();
  _headFrames = static_cast<std::int64_t>(_clip->head.size()) / _ch;
  _capacity = kRingFrames + kKeepBehind;
  _ring.resize(static_cast<std::size_t>(_capacity) * _ch);
  _chunk.resize(static_cast<std::size_t>(kDecodeChunk) * _ch);
  _window.resize(static_cast<std::size_t>(kWindow) * _ch);
  // A clip longer than its head starts decoding at the first frame the head does not cover.
  _want = _headFrames < _clip->frames ? _headFrames : -1;
  _start = _count = 0;
}

ClipStream::~ClipStream() = default;

bool ClipStream::Failed() const {
  std::lock_guard lock(_ringMutex);
  return _failed;
}

bool ClipStream::Copy(std::int64_t start, int count, float* out) {
  if (_failed) return false;
  // With frames 1000 to 5000 in the ring, a request at 9000 waits, being within one chunk of the
  // end, while one at 10000 restarts decoding there.
  if (start < _start || start + count > _start + _count) {
    // Not far enough yet: wait for it rather than restart, unless it is elsewhere.
    const bool coming = start >= _start && start <= _start + _count + kDecodeChunk && _want < 0;
    if (!coming && _want != start) {
      _want = start;
      Worker::Shared().Wake();
    }
    return false;
  }
  for (int i = 0; i < count; ++i) {
    // A frame's slot depends only on its number: with 52800 slots, frame 60000 is in slot 7200.
    // Dropping old frames therefore moves no samples, just _start and _count.
    const std::int64_t slot = (start + i) % _capacity;
    std::memcpy(out + static_cast<std::size_t>(i) * _ch, &_ring[slot * _ch], sizeof(float) * _ch);
  }
  const std::int64_t drop = std::max<std::int64_t>(0, start - kKeepBehind - _start);
  _start += drop;
  _count -= drop;
  return true;
}

const float* ClipStream::Window(std::int64_t start, int count, bool mayBlock) {
  count = std::clamp(count, 0, kWindow);
  float* out = _window.data();
  int done = 0;
  if (start < _headFrames) {
    const int n = static_cast<int>(std::min<std::int64_t>(count, _headFrames - start));
    std::memcpy(out, _clip->head.data() + start * _ch, sizeof(float) * n * _ch);
    done = n;
    std::lock_guard lock(_ringMutex);
    // Whatever the ring holds, what follows the head is needed next.
    if (done == count && !(_start <= _headFrames && _headFrames <= _start + _count) &&
        _want != _headFrames) {
      // When a loop wraps, the ring still holds the clip's end. Restarting while the head plays
      // gives the worker that long to get ready.
      _want = _headFrames;
      Worker::Shared().Wake();
    }
  }
  if (done < count) {
    const std::int64_t from = start + done;
    const int n = count - done;
    float* dst = out + static_cast<std::size_t>(done) * _ch;
    bool ok = false;
    for (bool more = true;;) {
      {
        // Released again before Fill, which locks this mutex itself.
        std::lock_guard lock(_ringMutex);
        ok = Copy(from, n, dst);
      }
      // Nothing left to decode may mean another thread just decoded it: one more look.
      if (ok || !mayBlock || !more) break;
      more = Fill();
    }
    if (!ok) std::fill(dst, dst + static_cast<std::size_t>(n) * _ch, 0.0f);
  }
  return out;
}

bool ClipStream::Fill() {
  std::lock_guard decode(_decodeMutex);
  std::int64_t at, room;
  {
    std::lock_guard lock(_ringMutex);
    if (_failed) return false;
    if (_want >= 0) {
      // Takes up the restart request: the old frames are given up and decoding goes on from the
      // wanted frame.
      _start = _want;
      _count = 0;
      _want = -1;
    }
    at = _start + _count;
    room = _capacity - _count;
  }
  const std::int64_t n = std::min<std::int64_t>({kDecodeChunk, room, _clip->frames - at});
  if (n <= 0) return false;
  std::string error;
  try {
    if (!_reader) {
      _reader = std::make_unique<ClipReader>(_clip->file);
      _readerAt = 0;
      if (_reader->Frames() < _clip->frames)
        error = _clip->file + ": the sound is shorter than when it was loaded";
    }
    // Chunks in sequence need no seek, so the resampler runs on across them without a break.
    if (error.empty() && _readerAt != at && !_reader->Seek(at)) error = _reader->Error();
    _readerAt = at;
    if (error.empty()) {
      const int got = _reader->Read(_chunk.data(), static_cast<int>(n));
      if (got < 0) error = _reader->Error();
      else std::fill(_chunk.begin() + got * _ch, _chunk.begin() + n * _ch, 0.0f);
      // Counts n even when Read gave fewer: the rest of the chunk was filled with silence, so the
      // ring has no gap.
      _readerAt += n;
    }
  } catch (const SceneError& e) {
    error = e.what();
  }
  std::lock_guard lock(_ringMutex);
  if (!error.empty()) {
    // Later calls return early on this flag, which is why the error is logged once.
    _failed = true;
    Log::Error(error);
    return false;
  }
  if (_want >= 0 || _start + _count != at) return true;  // moved meanwhile: decoded for nothing
  for (std::int64_t i = 0; i < n; ++i)
    std::memcpy(&_ring[((at + i) % _capacity) * _ch], &_chunk[i * _ch], sizeof(float) * _ch);
  // Raised under the same lock as the copy, so Copy does not see frames that are not yet written.
  _count += n;
  return true;
}

}  // namespace engine
