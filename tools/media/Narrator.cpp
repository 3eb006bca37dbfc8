/*
 * Wraps espeak-ng's callback synthesis in a blocking call. The constructor loads the data, picks
 * the voice and registers Collect; Speak then points gSpeech at its local result, and Collect
 * appends samples and word starts to it.
 */
#include "tools/media/Narrator.h"

#include <espeak-ng/speak_lib.h>

#include <stdexcept>

namespace tools {
namespace {

Narrator::Speech* gSpeech = nullptr;

int Collect(short* wav, int count, espeak_EVENT* events) {
  if (!gSpeech) return 1;
  if (wav && count > 0) gSpeech->samples.insert(gSpeech->samples.end(), wav, wav + count);
  // The library counts text positions from 1 and WordStart from 0, so 1 becomes 0.
  for (espeak_EVENT* e = events; e && e->type != espeakEVENT_LIST_TERMINATED; ++e)
    if (e->type == espeakEVENT_WORD && e->text_position > 0)
      gSpeech->words.push_back({static_cast<std::size_t>(e->text_position - 1), e->audio_position});
  return 0;
}

}  // namespace

Narrator::Narrator(const std::string& voice, int wordsPerMinute, int pitch) {
  _sampleRate =
      espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 1000, nullptr, espeakINITIALIZE_DONT_EXIT);
  if (_sampleRate <= 0) throw std::runtime_error("espeak-ng: cannot load its data");
  if (espeak_SetVoiceByName(voice.c_str()) != EE_OK)
    throw std::runtime_error("espeak-ng: no voice '" + voice + "'");
  espeak_SetParameter(espeakRATE, wordsPerMinute, 0);
  espeak_SetParameter(espeakPITCH, pitch, 0);
  espeak_SetSynthCallback(&Collect);
}

Narrator::~Narrator() { espeak_Terminate(); }

Narrator::Speech Narrator::Speak(const std::string& utf8) {
  Speech speech;
  gSpeech = &speech;
  const espeak_ERROR result = espeak_Synth(utf8.c_str(), utf8.size() + 1, 0, POS_CHARACTER, 0,
                                           espeakCHARS_UTF8 | espeakENDPAUSE, nullptr, nullptr);
  // Collect writes to a local through gSpeech, so synthesis must be over before the pointer is
  // cleared; the error is thrown only after that.
  espeak_Synchronize();
  gSpeech = nullptr;
  if (result != EE_OK) throw std::runtime_error("espeak-ng: synthesis failed");
  return speech;
}

}  // namespace tools
