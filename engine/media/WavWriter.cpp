/*
 * Writes float samples to a WAV file through libsndfile. Open creates the file, Write appends
 * frames, and Close, which the destructor also calls, finishes it. Close gives up the handle, and
 * a null _file then marks the writer as closed.
 */
#include "engine/media/WavWriter.h"

#include <sndfile.h>

namespace engine {

std::unique_ptr<WavWriter> WavWriter::Open(const std::string& file, int channels, int sampleRate,
                                           std::string* why) {
  SF_INFO info{};
  info.channels = channels;
  info.samplerate = sampleRate;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* sf = sf_open(file.c_str(), SFM_WRITE, &info);
  if (!sf) {
    if (why) *why = sf_strerror(nullptr);
    return nullptr;
  }
  std::unique_ptr<WavWriter> w(new WavWriter());
  w->_file = sf;
  w->_channels = channels;
  w->_path = file;
  return w;
}

WavWriter::~WavWriter() { Close(); }

bool WavWriter::Write(const float* interleaved, std::size_t frames) {
  if (!_file) {
    if (_error.empty()) _error = _path + ": already closed";
    return false;
  }
  const auto n = static_cast<sf_count_t>(frames);
  if (sf_writef_float(_file, interleaved, n) != n) {
    _error = _path + ": " + sf_strerror(_file);
    return false;
  }
  return true;
}

bool WavWriter::Close() {
  if (!_file) return _error.empty();
  const int rc = sf_close(_file);
  _file = nullptr;
  // An earlier write error is kept, so Close returns false after a failed Write even when closing
  // itself works.
  if (rc != 0 && _error.empty()) _error = _path + ": " + sf_error_number(rc);
  return _error.empty();
}

}  // namespace engine
