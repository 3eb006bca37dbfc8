#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Mixer;

// Plays a mixer on the sound card: SDL's audio thread pulls the mix, which makes the device the
// mixer's clock while it is open. When no sound device can be opened it falls back, with a
// warning, to SDL's "dummy" driver, which pulls at the same pace and plays nothing.
class SdlAudioDevice {
 public:
  // Null, with the reason in *why, when not even the dummy driver opens.
  static std::unique_ptr<SdlAudioDevice> Open(Mixer& mixer, std::string* why);
  ~SdlAudioDevice();
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

  const std::string& Driver() const { return _driver; }

 private:
  explicit SdlAudioDevice(Mixer& mixer) : _mixer(mixer) {}
  bool OpenDevice(std::string* why);
  static void Pull(void* self, std::uint8_t* stream, int bytes);

  Mixer& _mixer;
  std::uint32_t _device = 0;  // SDL_AudioDeviceID
  std::string _driver;
};

}  // namespace engine
