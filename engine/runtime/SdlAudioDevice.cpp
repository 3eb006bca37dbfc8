/*
 * Opens SDL's audio output and lets it pull the mix. Open tries the usual driver, then the dummy
 * one, and starts playback last. From then on Pull runs on SDL's audio thread until the destructor
 * closes the device, so the mixer must outlive this object.
 */
#include "engine/runtime/SdlAudioDevice.h"

#include <SDL.h>
#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/media/Mixer.h"

namespace engine {

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(Mixer& mixer, std::string* why) {
  std::unique_ptr<SdlAudioDevice> d(new SdlAudioDevice(mixer));
  std::string reason;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    reason = SDL_GetError();
  } else if (!d->OpenDevice(&reason)) {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  if (!d->_device) {
    Log::Warning(fmt::format("no sound device ({}); sound goes to SDL's dummy driver", reason));
    // Override priority beats an SDL_AUDIODRIVER environment variable. The hint is reset right
    // after the init, so later inits choose their driver as usual.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    const int rc = SDL_InitSubSystem(SDL_INIT_AUDIO);
    SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (rc != 0) {
      if (why) *why = SDL_GetError();
      return nullptr;
    }
    if (!d->OpenDevice(why)) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return nullptr;
    }
  }
  const char* driver = SDL_GetCurrentAudioDriver();
  d->_driver = driver ? driver : "";
  // SDL opens devices paused, so Pull cannot run before the mixer knows that a device clocks it.
  mixer.SetDeviceClocked(true);
  SDL_PauseAudioDevice(d->_device, 0);
  return d;
}

bool SdlAudioDevice::OpenDevice(std::string* why) {
  SDL_AudioSpec want{};
  want.freq = Mixer::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = Mixer::kChannels;
  want.samples = 1024;  // about 21 ms: short enough for clicks, long enough for a busy machine
  want.callback = &SdlAudioDevice::Pull;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the card wants.
  _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!_device && why) *why = SDL_GetError();
  return _device != 0;
}

SdlAudioDevice::~SdlAudioDevice() {
  // Zero means Open failed, and Open has already given back the subsystem.
  if (!_device) return;
  SDL_CloseAudioDevice(_device);  // waits for the callback to finish
  _mixer.SetDeviceClocked(false);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Pull(void* self, std::uint8_t* stream, int bytes) {
  auto* d = static_cast<SdlAudioDevice*>(self);
  // With two channels a frame is 8 bytes, so 8192 bytes are 1024 frames.
  const int frames = bytes / static_cast<int>(sizeof(float) * Mixer::kChannels);
  d->_mixer.Render(reinterpret_cast<float*>(stream), frames);
}

}  // namespace engine
