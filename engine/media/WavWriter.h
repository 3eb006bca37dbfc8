#pragma once
#include <cstddef>
#include <memory>
#include <string>

typedef struct sf_private_tag SNDFILE;

namespace engine {

// Writes float samples to a WAV file (32-bit float, so a recording keeps the mix exactly).
class WavWriter {
 public:
  // Null, with the reason in *why, when the file cannot be created.
  static std::unique_ptr<WavWriter> Open(const std::string& file, int channels, int sampleRate,
                                         std::string* why);
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // Interleaved frames; false (and the reason in Error()) when the disk refused them.
  bool Write(const float* interleaved, std::size_t frames);
  // Finishes the header; later writes fail. The destructor closes too.
  bool Close();
  const std::string& Error() const { return _error; }

 private:
  WavWriter() = default;
  SNDFILE* _file = nullptr;
  int _channels = 0;
  std::string _path;
  std::string _error;
};

}  // namespace engine
