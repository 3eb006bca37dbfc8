#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tools {

// Speaks text through the espeak-ng library, collecting the samples and the start of every
// word. espeak-ng is process-wide, so one Narrator at a time.
class Narrator {
 public:
  struct WordStart {
    std::size_t position = 0;  // spoken character, 0-based
    int ms = 0;                // from the start of the clip
  };
  struct Speech {
    std::vector<std::int16_t> samples;  // mono
    std::vector<WordStart> words;
  };

  // Throws std::runtime_error naming what failed (the data, the voice).
  Narrator(const std::string& voice, int wordsPerMinute, int pitch);
  ~Narrator();
  Narrator(const Narrator&) = delete;
  Narrator& operator=(const Narrator&) = delete;

  int SampleRate() const { return _sampleRate; }
  Speech Speak(const std::string& utf8);

 private:
  int _sampleRate = 0;
};

}  // namespace tools
